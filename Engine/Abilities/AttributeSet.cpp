// The attribute set's owner and its ability system.
#include "Abilities/AttributeSet.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Object/Casts.h"
#include "World/Actor.h"

AActor* UAttributeSet::GetOwningActor() const
{
    return Cast<AActor>(GetOuter());
}

UAbilitySystemComponent* UAttributeSet::GetOwningAbilitySystemComponent() const
{
    return UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(GetOwningActor());
}
