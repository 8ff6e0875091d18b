// UCharacterMovementComponent: how a character walks, falls, jumps and crouches, one step per tick.
#pragma once

#include "Collision/CollisionQueryParams.h"
#include "Collision/CollisionShape.h"
#include "Collision/HitResult.h"
#include "Core/Box.h"
#include "Core/CoreTypes.h"
#include "Core/SharedPointer.h"
#include "Core/Vector.h"
#include "Movement/CharacterMovementTypes.h"
#include "Movement/CharacterPrediction.h"
#include "Object/ObjectPtr.h"
#include "World/PawnMovementComponent.h"

class ACharacter;
class UCapsuleComponent;

// The movement of an ACharacter, moving its capsule (the updated component). Each tick it takes the pawn's
// pending input and runs one step, PerformMovement, which reads nothing but this component, its character and
// the world: the wishes (jump, crouch), the input acceleration and the state they start from. Units are cm and s.
//
// A step: the jump, if one is pressed and allowed; UpdateCharacterStateBeforeMovement (crouching and standing
// up); then the physics of the movement mode, in substeps of at most MaxSimulationTimeStep:
// - walking: find the floor (within MaxStepHeight + MaxFloorDist below; none means falling), keep the capsule
//   between MinFloorDist and MaxFloorDist above it, CalcVelocity with GroundFriction and
//   BrakingDecelerationWalking, move along the floor, step up onto what is at most MaxStepHeight high, slide
//   along the rest; the velocity becomes what the move achieved;
// - falling: CalcVelocity of the horizontal velocity with the input scaled by AirControl, gravity, then a move
//   that slides along what it meets and lands on a walkable floor.
// A character without a controller runs no step (unless bRunPhysicsWithNoController); one whose collision is
// off stays where it is, with a zero velocity.
class UCharacterMovementComponent : public UPawnMovementComponent
{
    GENERATED_BODY(UCharacterMovementComponent, UPawnMovementComponent)

public:
    UCharacterMovementComponent();

    // ---- Settings

    float GravityScale = 1.0f;
    float MaxAcceleration = 2048.0f;
    float MaxWalkSpeed = 600.0f;
    float MaxWalkSpeedCrouched = 300.0f;
    float BrakingDecelerationWalking = 2048.0f;
    float BrakingDecelerationFalling = 0.0f;
    // Scales the ground friction while braking.
    float BrakingFrictionFactor = 2.0f;
    float GroundFriction = 8.0f;
    float FallingLateralFriction = 0.0f;
    float JumpZVelocity = 420.0f;
    // The share of the input acceleration that steers in the air.
    float AirControl = 0.05f;
    float MaxStepHeight = 45.0f;
    // The least Z of a walkable floor's unit normal (about 44.8 degrees of slope).
    float WalkableFloorZ = 0.71f;
    bool bCanCrouch = false;
    // The capsule's unscaled half height while crouched.
    float CrouchedHalfHeight = 40.0f;
    bool bRunPhysicsWithNoController = false;
    float MaxSimulationTimeStep = 0.05f;
    int32 MaxSimulationIterations = 8;

    // Walking keeps the capsule's bottom between these heights above the floor (it aims at their middle).
    static constexpr double MinFloorDist = 1.9;
    static constexpr double MaxFloorDist = 2.4;

    // ---- State

    // The wish to crouch, which the next step carries out (ACharacter::Crouch and UnCrouch set it).
    bool bWantsToCrouch = false;
    // The floor under the character, found by the last walking step.
    FFindFloorResult CurrentFloor;

    ACharacter* GetCharacterOwner() const { return CharacterOwner.Get(); }
    EMovementMode GetMovementMode() const { return MovementMode; }
    // Entering walking finds the floor and settles onto it; entering none stops the character.
    void SetMovementMode(EMovementMode NewMovementMode);
    bool IsMovingOnGround() const;
    bool IsFalling() const;
    bool IsCrouching() const;
    // The input acceleration of the current step.
    FVector GetCurrentAcceleration() const { return Acceleration; }
    // The length of the current step's input (0 to 1), which scales the top speed.
    float GetAnalogInputModifier() const { return AnalogInputModifier; }
    // The velocity at the end of the last step.
    FVector GetLastUpdateVelocity() const { return LastUpdateVelocity; }
    float GetGravityZ() const;

    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
    void SetUpdatedComponent(USceneComponent* NewUpdatedComponent) override;
    void StopMovementImmediately() override;

    // Makes LaunchVelocity the velocity of the next step, which throws the character into the air
    // (ACharacter::LaunchCharacter). The launch waits in the step's state, so a saved move carries it and a
    // replay launches again. Ignored while the movement mode is none.
    void Launch(const FVector& LaunchVelocity);
    bool HasPendingLaunch() const { return bPendingLaunch; }
    const FVector& GetPendingLaunchVelocity() const { return PendingLaunchVelocity; }
    // Puts a pending launch in place (or none): a saved move's state before it is replayed.
    void SetPendingLaunch(bool bPending, const FVector& LaunchVelocity);

    // ---- Network prediction (the net driver calls these)

    // On a client, its own character's TickComponent keeps every step as a saved move (the prediction data's
    // SavedMoves) until the server acknowledges it. The server acknowledged every move up to TimeStamp.
    void ClientAckGoodMove(float TimeStamp);
    // The server's result of the move at TimeStamp differs: takes the server's place, velocity and mode, drops
    // the moves up to it, puts back the crouch and the game's state the first later move started from, and
    // replays every later saved move through PerformMovement.
    void ClientAdjustPosition(float TimeStamp, const FVector& NewLocation, const FVector& NewVelocity,
                              EMovementMode NewMode);
    // On the server: one move of the owning client, run through the same step the client ran.
    void ServerReplayMove(float DeltaSeconds, const FVector& MoveAcceleration, uint8 CompressedFlags,
                          const FRotator& Facing);
    // A server's copy of a remote player's character steps only by that player's moves, never by its own tick.
    bool IsDrivenByRemoteMoves() const;

    // ---- Hooks, in the order a step calls them

    // Scales the step's input (clamped to length 1) into its acceleration.
    virtual float GetMaxAcceleration() const;
    // Before the mode's physics: crouches or stands up as bWantsToCrouch asks. A game's override does its own
    // work and then calls this.
    virtual void UpdateCharacterStateBeforeMovement(float DeltaSeconds);
    // Updates Velocity for DeltaTime from Acceleration. With acceleration and not above the top speed, the
    // velocity turns toward the acceleration's direction by min(DeltaTime × Friction, 1) of the way, gains
    // Acceleration × DeltaTime and is clamped to the top speed. Without acceleration, or above the top speed, it
    // brakes by Friction × BrakingFrictionFactor × its size + BrakingDeceleration, never past zero; braked from
    // above the top speed while accelerating along it, it stops at the top speed, and it never speeds up past
    // it. The top speed is GetMaxSpeed() scaled by the input's length. bFluid adds Friction as drag.
    virtual void CalcVelocity(float DeltaTime, float Friction, bool bFluid, float BrakingDeceleration);
    // The top speed of the current mode, before the input's length scales it.
    virtual float GetMaxSpeed() const;
    // On the machine that receives a move: takes the wishes packed into its compressed flags.
    virtual void UpdateFromCompressedFlags(uint8 Flags);
    // Made on first use and kept; a game with its own saved move overrides it to make its own.
    virtual FNetworkPredictionData_Client_Character* GetPredictionData_Client() const;

    // ---- Crouching (the step calls them; game code sets bWantsToCrouch through the character)

    bool CanCrouchInCurrentState() const;
    // Shrinks the capsule to CrouchedHalfHeight with its bottom in place.
    virtual void Crouch();
    // Restores the class's standing capsule with its bottom in place, when there is room for it.
    virtual void UnCrouch();
    // Gives the capsule its crouched or standing size about its centre, with no room test and no move: the state
    // a correction's place was taken in, before the later moves are replayed from it.
    void SetCrouchedInPlace(bool bCrouched);

    // ---- Floors

    // Sweeps the capsule down from CapsuleLocation by MaxStepHeight + MaxFloorDist.
    void FindFloor(const FVector& CapsuleLocation, FFindFloorResult& OutFloorResult) const;
    // Whether the capsule can stand on what Hit met: a surface whose normal is walkable, or the edge of one (the
    // contact normal of a capsule on an edge leans, so the surface just past the edge decides).
    bool IsWalkableFloor(const FHitResult& Hit) const;
    // Whether the contact normal itself is walkable.
    bool IsWalkable(const FHitResult& Hit) const;

protected:
    // Steps and substeps shorter than this (s) are not simulated.
    static constexpr float MinTickTime = 1e-6f;

    // Takes a quantised acceleration as the step's input, and the input length it stands for under MaxAccel.
    void SetMoveInput(const FVector& QuantizedAcceleration, float MaxAccel);
    // On a client's own character: records the step as a saved move, runs it, and keeps the move.
    void ReplicateMoveToServer(float DeltaSeconds);

    // The movement step. Acceleration and AnalogInputModifier are this step's input.
    virtual void PerformMovement(float DeltaSeconds);
    // Runs the current mode's physics for the rest of the step.
    void StartNewPhysics(float DeltaSeconds, int32 Iterations);
    void PhysWalking(float DeltaSeconds, int32 Iterations);
    void PhysFalling(float DeltaSeconds, int32 Iterations);
    // The length of the next substep.
    float GetSimulationTimeStep(float RemainingTime, int32 Iterations) const;

    // ---- Velocity

    // Slows Velocity by Friction × Velocity + BrakingDeceleration for DeltaTime, never past zero.
    void ApplyVelocityBraking(float DeltaTime, float Friction, float BrakingDeceleration);
    // The input acceleration in the ground plane, scaled by AirControl.
    FVector GetFallingLateralAcceleration() const;

    // ---- Walking

    // Moves by the velocity for DeltaSeconds along the current floor, stepping up and sliding.
    void MoveAlongFloor(const FVector& InVelocity, float DeltaSeconds);
    // A horizontal Delta turned to run along a walkable ramp, keeping its horizontal part.
    FVector ComputeGroundMovementDelta(const FVector& Delta, const FHitResult& RampHit) const;
    bool CanStepUp(const FHitResult& Hit) const;
    // Up by MaxStepHeight, along Delta, down onto what is there; undone (false) unless that is a walkable floor
    // at most MaxStepHeight above the old one.
    bool StepUp(const FVector& Delta, const FHitResult& Hit);
    // Brings the capsule back between MinFloorDist and MaxFloorDist above CurrentFloor.
    void AdjustFloorHeight();

    // ---- Falling

    bool IsValidLandingSpot(const FVector& CapsuleLocation, const FHitResult& Hit) const;
    // Tells the character, turns to walking and goes on walking for the rest of the step.
    void ProcessLanded(const FHitResult& Hit, float RemainingTime, int32 Iterations);
    bool DoJump();
    // Takes a pending launch, if any, as the velocity and falls.
    void HandlePendingLaunch();

    // ---- Moving the capsule

    // A swept move that, when it starts inside something, first moves out and then tries once more.
    bool SafeMoveUpdatedComponent(const FVector& Delta, FHitResult& OutHit);
    // Moves the capsule out of what Hit says it starts inside (teleporting to the nearest free spot found).
    bool ResolvePenetration(const FHitResult& Hit);
    // Slides the rest of a blocked move (Time of it) along the surface; returns the share of Delta applied.
    float SlideAlongSurface(const FVector& Delta, float Time, const FVector& Normal, FHitResult& Hit);
    // Turns a slide that met a second surface along both (a crease) or along the second.
    void TwoWallAdjust(FVector& Delta, const FHitResult& Hit, const FVector& OldHitNormal) const;
    FVector ComputeSlideVector(const FVector& Delta, float Time, const FVector& Normal) const;
    // A surface normal for sliding: on the ground, walls and ceilings that cannot be walked slide horizontally.
    FVector GetSlideNormal(const FHitResult& Hit) const;

    // ---- Collision queries of the capsule (its own channel and responses, ignoring its actor)

    bool HasValidData() const;
    bool IsCollisionEnabled() const;
    FCollisionShape GetCapsuleShape() const;
    const FCollisionQueryParams& GetQueryParams() const { return QueryParams; }
    bool SweepCapsule(FHitResult& OutHit, const FVector& Start, const FVector& End, const FCollisionShape& Shape) const;
    bool IsCapsuleBlockedAt(const FVector& Location, const FCollisionShape& Shape) const;
    bool LineTrace(FHitResult& OutHit, const FVector& Start, const FVector& End) const;

    EMovementMode MovementMode = MOVE_Walking;
    FVector Acceleration = FVector::ZeroVector;
    float AnalogInputModifier = 0.0f;
    FVector LastUpdateVelocity = FVector::ZeroVector;
    bool bPendingLaunch = false;
    FVector PendingLaunchVelocity = FVector::ZeroVector;
    TObjectPtr<ACharacter> CharacterOwner;
    TObjectPtr<UCapsuleComponent> UpdatedCapsule;
    mutable TUniquePtr<FNetworkPredictionData_Client_Character> ClientPredictionData;
    // The capsule's queries ignore its own character, which is fixed at construction: built once, not per query.
    FCollisionQueryParams QueryParams;

private:
    // The last floor sweep and everything its answer depended on. A walking step finds the floor where the last
    // step left the capsule; when nothing the sweep could meet has changed since, the answer is the same, bit for
    // bit, and is taken instead of sweeping again.
    struct FFloorSweepMemory
    {
        bool bValid = false;
        uint64 SceneSerial = 0;
        uint64 Revision = 0;
        FVector Location;
        FCollisionShape Shape;
        double SweepDistance = 0.0;
        float WalkableFloorZ = 0.0f;
        ECollisionChannel ObjectType = ECC_WorldStatic;
        FCollisionResponseContainer Responses;
        // What the sweep and its edge probe could meet.
        FBox Region;
        FFindFloorResult Result;
    };
    // The sweep itself, for FindFloor.
    void SweepForFloor(const FVector& CapsuleLocation, const FCollisionShape& Shape, double SweepDistance,
                       FFindFloorResult& OutFloorResult) const;
    mutable FFloorSweepMemory LastFloorSweep;
};
