// ACameraActor: an actor that is only a camera, placed to be a player's view target.
#pragma once

#include "World/Actor.h"

class UCameraComponent;

class ACameraActor : public AActor
{
    GENERATED_BODY(ACameraActor, AActor)

public:
    ACameraActor();

    UCameraComponent* GetCameraComponent() const { return CameraComponent.Get(); }

private:
    // The root: the actor's place is the camera's.
    TObjectPtr<UCameraComponent> CameraComponent;
};
