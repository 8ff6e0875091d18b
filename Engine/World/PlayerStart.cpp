// Player starts and target points: actors with a place of their own.
#include "World/PlayerStart.h"

#include "World/SceneComponent.h"

APlayerStart::APlayerStart()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName("Root")));
}

ATargetPoint::ATargetPoint()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName("Root")));
}
