// UCameraComponent: a point of view on an actor; it can turn with its pawn's control rotation.
#pragma once

#include "World/CameraTypes.h"
#include "World/SceneComponent.h"

class UCameraComponent : public USceneComponent
{
    GENERATED_BODY(UCameraComponent, USceneComponent)

public:
    // Horizontal field of view in degrees.
    float FieldOfView = 90.0f;
    // While the owning pawn is controlled by a local player controller, the camera takes the pawn's view
    // rotation each time a view is taken from it.
    bool bUsePawnControlRotation = false;

    virtual void GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView);
};
