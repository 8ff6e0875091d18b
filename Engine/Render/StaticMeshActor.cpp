// Static mesh actors: their mesh component as the root, with the "BlockAll" profile.
#include "Render/StaticMeshActor.h"

#include "Physics/CollisionProfile.h"
#include "Render/StaticMeshComponent.h"

AStaticMeshActor::AStaticMeshActor()
{
    StaticMeshComponent = CreateDefaultSubobject<UStaticMeshComponent>(FName("StaticMeshComponent"));
    StaticMeshComponent->SetCollisionProfileName(FCollisionProfile::BlockAll_ProfileName());
    SetRootComponent(StaticMeshComponent.Get());
}
