// The camera actor: a camera component as its root.
#include "World/CameraActor.h"

#include "World/CameraComponent.h"

ACameraActor::ACameraActor()
{
    CameraComponent = CreateDefaultSubobject<UCameraComponent>(FName("CameraComponent"));
    SetRootComponent(CameraComponent.Get());
}
