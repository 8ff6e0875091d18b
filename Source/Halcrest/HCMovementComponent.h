// UHCMovementComponent: character movement with sprinting, crouching at a lower speed and a decaying slide.
#pragma once

#include "Movement/CharacterMovementComponent.h"

// Speeds and timings of sprinting and sliding (cm, s); same fields and order as the core rules' tuning.
USTRUCT(BlueprintType)
struct FHCMovementTuning
{
    GENERATED_BODY()

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Movement")
    float WalkSpeed = 450.0f;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Movement")
    float SprintSpeed = 700.0f;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Movement")
    float CrouchSpeed = 220.0f;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Movement")
    float SlideStartSpeed = 850.0f;
    // Speed lost per second while sliding.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Movement")
    float SlideDecel = 520.0f;
    // Below this horizontal speed a slide ends.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Movement")
    float SlideEndSpeed = 300.0f;
    // Seconds after a slide ends before the next may start.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Movement")
    float SlideCooldown = 0.8f;
    // Least cosine between facing and acceleration that still sprints.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Movement")
    float SprintMinForwardDot = 0.5f;
};

// The wishes (bWantsToSprint, bWantsToSlide) travel with every predicted move; the slide state is derived from
// them on each machine, in UpdateCharacterStateBeforeMovement.
UCLASS(config = Engine)
class UHCMovementComponent : public UCharacterMovementComponent
{
    GENERATED_BODY(UHCMovementComponent, UCharacterMovementComponent)

public:
    UHCMovementComponent();

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Movement")
    FHCMovementTuning Tuning;

    // The sprint key is held.
    bool bWantsToSprint = false;
    // The crouch key is held.
    bool bWantsToSlide = false;
    // A slide is running.
    bool bSliding = false;
    // Seconds since the last slide started or ended; large at first so the first slide is never held back.
    float SinceSlideSeconds = 100.0f;

    // Sprint wish held, walking, not sliding or crouched, and accelerating forward enough.
    UFUNCTION(BlueprintCallable, BlueprintPure, Category = "Movement")
    bool IsSprinting() const;
    UFUNCTION(BlueprintCallable, BlueprintPure, Category = "Movement")
    bool IsSliding() const { return bSliding; }

    float GetMaxSpeed() const override;
    void CalcVelocity(float DeltaTime, float Friction, bool bFluid, float BrakingDeceleration) override;
    float GetMaxAcceleration() const override;
    void UpdateCharacterStateBeforeMovement(float DeltaSeconds) override;
    void UpdateFromCompressedFlags(uint8 Flags) override;
    FNetworkPredictionData_Client_Character* GetPredictionData_Client() const override;

    // Copies the tuning's walking and crouched speeds into the engine's top walking speeds.
    void ApplyTuningSpeeds();
    // Launches a slide along the horizontal velocity at SlideStartSpeed and crouches.
    void StartSlide();
    // Ends the slide state (the character stays crouched until the crouch key is released).
    void EndSlide();

private:
    // Runs or ends the current slide, or starts one, before the engine's own state update.
    void UpdateSlide(float DeltaSeconds);
};
