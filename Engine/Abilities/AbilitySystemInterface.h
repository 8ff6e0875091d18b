// The interface an actor implements to hand out its ability-system component.
#pragma once

class UAbilitySystemComponent;

class IAbilitySystemInterface
{
public:
    virtual ~IAbilitySystemInterface() = default;
    virtual UAbilitySystemComponent* GetAbilitySystemComponent() const = 0;
};
