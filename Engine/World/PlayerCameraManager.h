// APlayerCameraManager: a player's view: which actor it looks through, the view it took, and the view limits.
#pragma once

#include "Core/Rotator.h"
#include "Core/Vector.h"
#include "World/Actor.h"
#include "World/CameraTypes.h"

class APlayerController;

class APlayerCameraManager : public AActor
{
    GENERATED_BODY(APlayerCameraManager, AActor)

public:
    float DefaultFOV = 90.0f;
    // Pitch limits of the view, in degrees.
    float ViewPitchMin = -89.9f;
    float ViewPitchMax = 89.9f;

    // Called by the player controller that spawned it; the controller is the first view target.
    void InitializeFor(APlayerController* PlayerController);
    APlayerController* GetOwningPlayerController() const { return PCOwner.Get(); }

    // A target that is gone falls back to the controller's pawn, then to the controller.
    void SetViewTarget(AActor* NewTarget);
    AActor* GetViewTarget() const;

    // Takes the view from the view target (its camera component's, or its eyes').
    void UpdateCamera(float DeltaTime);
    const FMinimalViewInfo& GetCameraCacheView() const { return CameraCache; }
    FVector GetCameraLocation() const { return CameraCache.Location; }
    FRotator GetCameraRotation() const { return CameraCache.Rotation; }
    float GetFOVAngle() const { return CameraCache.FOV; }

    // Adds the delta (then clears it) and limits the view: pitch within [ViewPitchMin, ViewPitchMax], every axis
    // kept in [0, 360).
    virtual void ProcessViewRotation(float DeltaTime, FRotator& OutViewRotation, FRotator& OutDeltaRotation);

private:
    TObjectPtr<APlayerController> PCOwner;
    TObjectPtr<AActor> ViewTarget;
    FMinimalViewInfo CameraCache;
};
