// Character movement: the tick and its step, movement modes, jumping, launching and the hooks' base versions.
#include "Movement/CharacterMovementComponent.h"

#include "Core/MathUtility.h"
#include "Movement/Character.h"
#include "Physics/CapsuleComponent.h"

namespace
{
// Negative is down, in cm/s²; GravityScale multiplies it, so a scale of 0.5 gives -490.
constexpr float DefaultGravityZ = -980.0f;
}

UCharacterMovementComponent::UCharacterMovementComponent()
{
    CharacterOwner = Cast<ACharacter>(GetOwner());
    // CharacterOwner must be set before this line, because the query parameters take it as the
    // actor to ignore.
    QueryParams = FCollisionQueryParams(FName("CharacterMovement"), false, CharacterOwner.Get());
}

void UCharacterMovementComponent::SetUpdatedComponent(USceneComponent* NewUpdatedComponent)
{
    Super::SetUpdatedComponent(NewUpdatedComponent);
    // The cast gives null for anything but a capsule; HasValidData then fails and no step runs.
    UpdatedCapsule = Cast<UCapsuleComponent>(NewUpdatedComponent);
}

bool UCharacterMovementComponent::HasValidData() const
{
    return CharacterOwner.Get() != nullptr && UpdatedCapsule.Get() != nullptr;
}

// ---- The step

void UCharacterMovementComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                                FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    // Consumed ahead of the early returns, so input from a tick that runs no step does not pile up
    // for a later one.
    const FVector InputVector = ConsumeInputVector();
    // Written as a negated "greater than" so that a NaN DeltaTime is refused too; "less or equal"
    // would let it through.
    if (!HasValidData() || !(DeltaTime > MinTickTime) || !FMath::IsFinite(DeltaTime))
    {
        return;
    }
    if (CharacterOwner->GetController() == nullptr && !bRunPhysicsWithNoController)
    {
        return;
    }
    if (IsDrivenByRemoteMoves())
    {
        return;
    }
    // Walking and falling move in the ground plane; the input's length (at most 1) scales the top speed. The
    // acceleration is quantised as a move carries it, so that a server replays exactly what the client ran.
    const FVector PlanarInput = FVector(InputVector.X, InputVector.Y, 0.0).GetClampedToMaxSize(1.0);
    const float MaxAccel = GetMaxAcceleration();
    SetMoveInput(QuantizeMoveAcceleration(PlanarInput * MaxAccel), MaxAccel);
    // ReplicateMoveToServer runs PerformMovement itself, so this branch has to return or the
    // character would step twice in one tick.
    if (CharacterOwner->GetLocalRole() == ROLE_AutonomousProxy)
    {
        ReplicateMoveToServer(DeltaTime);
        return;
    }
    PerformMovement(DeltaTime);
}

void UCharacterMovementComponent::SetMoveInput(const FVector& QuantizedAcceleration, float MaxAccel)
{
    Acceleration = QuantizedAcceleration;
    // Derived from the quantised acceleration, not the raw input, so a replay that has only the
    // acceleration gets the same value. An acceleration of 1024 under a maximum of 2048 gives 0.5;
    // a maximum of zero gives 0 instead of a division by zero.
    AnalogInputModifier =
        MaxAccel > 0.0f ? FMath::Min(1.0f, static_cast<float>(QuantizedAcceleration.Size() / MaxAccel)) : 0.0f;
}

bool UCharacterMovementComponent::IsDrivenByRemoteMoves() const
{
    const ACharacter* Character = CharacterOwner.Get();
    // A pawn controlled on the server's own machine fails the last test and keeps stepping by its
    // own tick.
    return Character != nullptr && Character->GetLocalRole() == ROLE_Authority &&
           Character->GetRemoteRole() == ROLE_AutonomousProxy && Character->GetController() != nullptr &&
           !Character->IsLocallyControlled();
}

void UCharacterMovementComponent::ReplicateMoveToServer(float DeltaSeconds)
{
    FNetworkPredictionData_Client_Character* Data = GetPredictionData_Client();
    ACharacter* Character = CharacterOwner.Get();
    FSavedMovePtr Move = Data->AllocateNewMove();
    // Handed over before the step runs, because PerformMovement uses up state that a replay must
    // start from, such as a pressed jump or a pending launch.
    Move->SetMoveFor(Character, DeltaSeconds, Acceleration);
    // The clock advances before the stamp is taken, so a move carries the time at its end. Stamps
    // therefore rise along SavedMoves, which ClientAckGoodMove relies on.
    Data->CurrentTimeStamp += DeltaSeconds;
    Move->TimeStamp = Data->CurrentTimeStamp;
    PerformMovement(DeltaSeconds);
    Move->PostUpdate(Character);
    Data->SavedMoves.Add(Move);
    // The oldest move goes even if it was never acknowledged; a later correction then replays only
    // the moves that are left.
    if (Data->SavedMoves.Num() > FNetworkPredictionData_Client_Character::MaxSavedMoves)
    {
        Data->SavedMoves.RemoveAt(0);
    }
}

void UCharacterMovementComponent::ClientAckGoodMove(float TimeStamp)
{
    TArray<FSavedMovePtr>& Moves = GetPredictionData_Client()->SavedMoves;
    int32 Acknowledged = 0;
    // Stops at the first newer move. With stamps 0.1, 0.2 and 0.3, a TimeStamp of 0.2 removes two;
    // a repeated or late acknowledgement removes none.
    while (Acknowledged < Moves.Num() && Moves[Acknowledged]->TimeStamp <= TimeStamp)
    {
        ++Acknowledged;
    }
    Moves.RemoveAt(0, Acknowledged);
}

void UCharacterMovementComponent::ClientAdjustPosition(float TimeStamp, const FVector& NewLocation,
                                                       const FVector& NewVelocity, EMovementMode NewMode)
{
    ACharacter* Character = CharacterOwner.Get();
    if (!HasValidData())
    {
        return;
    }
    // Comes first so that Later holds just the moves the server's result does not include;
    // otherwise they would be applied twice.
    ClientAckGoodMove(TimeStamp);
    const FRotator Facing = Character->GetActorRotation();
    const TArray<FSavedMovePtr>& Later = GetPredictionData_Client()->SavedMoves;
    // The server's place is that of the capsule the first later move started with: crouched or standing.
    if (!Later.IsEmpty())
    {
        SetCrouchedInPlace(Later[0]->bStartCrouched);
    }
    // Placed without a sweep, which could stop at an obstacle on the way and leave the capsule
    // short of the server's place.
    Character->SetActorLocation(NewLocation, false, nullptr, ETeleportType::TeleportPhysics);
    Velocity = NewVelocity;
    // Follows the new location and velocity because entering walking searches for the floor at the
    // capsule's place and clears Velocity.Z.
    SetMovementMode(NewMode);
    // The replay overwrites the input of the present step, so it is kept here and put back
    // afterwards, as is the facing.
    const FVector CurrentAcceleration = Acceleration;
    const float CurrentModifier = AnalogInputModifier;
    if (!Later.IsEmpty())
    {
        Later[0]->RestoreStartStateFor(Character);
    }
    // Only the first move had its start state restored; from there on, each move starts from what
    // the one before it left behind.
    for (const FSavedMovePtr& Move : Later)
    {
        Move->PrepMoveFor(Character);
        SetMoveInput(Move->Acceleration, GetMaxAcceleration());
        PerformMovement(Move->DeltaTime);
        Move->PostUpdate(Character);
    }
    Character->SetActorRotation(Facing);
    Acceleration = CurrentAcceleration;
    AnalogInputModifier = CurrentModifier;
}

void UCharacterMovementComponent::ServerReplayMove(float DeltaSeconds, const FVector& MoveAcceleration,
                                                   uint8 CompressedFlags, const FRotator& Facing)
{
    ACharacter* Character = CharacterOwner.Get();
    if (!HasValidData() || !(DeltaSeconds > MinTickTime) || !FMath::IsFinite(DeltaSeconds))
    {
        return;
    }
    UpdateFromCompressedFlags(CompressedFlags);
    // Only the yaw is taken, which keeps the character upright whatever pitch or roll arrives.
    Character->SetActorRotation(FRotator(0.0, Facing.Yaw, 0.0));
    // A client cannot accelerate harder than the movement allows.
    const float MaxAccel = GetMaxAcceleration();
    // The clamp can leave components that quantising would not produce, hence the second pass. An
    // acceleration of 3000 along X under a maximum of 2048 is cut to about 2048.
    SetMoveInput(QuantizeMoveAcceleration(QuantizeMoveAcceleration(MoveAcceleration).GetClampedToMaxSize(MaxAccel)),
                 MaxAccel);
    PerformMovement(DeltaSeconds);
}

void UCharacterMovementComponent::PerformMovement(float DeltaSeconds)
{
    if (!HasValidData())
    {
        return;
    }
    if (!IsCollisionEnabled() || MovementMode == MOVE_None)
    {
        // A character that cannot move drops its launch too.
        Velocity = FVector::ZeroVector;
        SetPendingLaunch(false, FVector::ZeroVector);
    }
    else
    {
        // The press is cleared only when the jump happens. A refused one stays set, so a jump
        // pressed in the air fires in the first step that allows it, unless StopJumping comes
        // first.
        if (CharacterOwner->bPressedJump && DoJump())
        {
            CharacterOwner->bPressedJump = false;
        }
        UpdateCharacterStateBeforeMovement(DeltaSeconds);
        // Comes after the jump and replaces the whole velocity, so a launch pending in the same
        // step wins over the jump.
        HandlePendingLaunch();
        StartNewPhysics(DeltaSeconds, 0);
    }
    UpdateComponentVelocity();
    LastUpdateVelocity = Velocity;
}

void UCharacterMovementComponent::StartNewPhysics(float DeltaSeconds, int32 Iterations)
{
    // The iteration count is passed on to the mode's physics, so this limit also bounds calls that
    // come back here after a mode change within one step.
    if (DeltaSeconds < MinTickTime || Iterations >= MaxSimulationIterations || !HasValidData())
    {
        return;
    }
    switch (MovementMode)
    {
    case MOVE_Walking:
        PhysWalking(DeltaSeconds, Iterations);
        break;
    case MOVE_Falling:
        PhysFalling(DeltaSeconds, Iterations);
        break;
    case MOVE_None:
        break;
    }
}

float UCharacterMovementComponent::GetSimulationTimeStep(float RemainingTime, int32 Iterations) const
{
    // Once the iterations are used up, the whole rest is returned however long it is. Otherwise,
    // with a maximum of 0.05, a step of 0.12 s runs as 0.05, 0.035 and 0.035 rather than 0.05,
    // 0.05 and 0.02.
    if (RemainingTime <= MaxSimulationTimeStep || Iterations >= MaxSimulationIterations)
    {
        return RemainingTime;
    }
    // Halving keeps the last substep from being a sliver.
    return FMath::Min(MaxSimulationTimeStep, RemainingTime * 0.5f);
}

// ---- Modes

void UCharacterMovementComponent::SetMovementMode(EMovementMode NewMovementMode)
{
    // Asking for the current mode again neither searches for the floor nor clears Velocity.Z.
    if (NewMovementMode == MovementMode)
    {
        return;
    }
    MovementMode = NewMovementMode;
    switch (NewMovementMode)
    {
    case MOVE_Walking:
        Velocity.Z = 0.0;
        if (HasValidData())
        {
            // The height adjustment works from CurrentFloor, so the floor has to be found first.
            FindFloor(UpdatedCapsule->GetComponentLocation(), CurrentFloor);
            AdjustFloorHeight();
        }
        break;
    case MOVE_Falling:
        CurrentFloor.Clear();
        break;
    case MOVE_None:
        CurrentFloor.Clear();
        StopMovementImmediately();
        break;
    }
}

bool UCharacterMovementComponent::IsMovingOnGround() const
{
    return MovementMode == MOVE_Walking && UpdatedComponent.Get() != nullptr;
}

bool UCharacterMovementComponent::IsFalling() const
{
    return MovementMode == MOVE_Falling && UpdatedComponent.Get() != nullptr;
}

bool UCharacterMovementComponent::IsCrouching() const
{
    const ACharacter* Character = CharacterOwner.Get();
    return Character != nullptr && Character->bIsCrouched;
}

float UCharacterMovementComponent::GetGravityZ() const
{
    return DefaultGravityZ * GravityScale;
}

void UCharacterMovementComponent::StopMovementImmediately()
{
    Super::StopMovementImmediately();
    // Cleared as well, so readers of the last step's velocity do not see motion from before the
    // stop.
    LastUpdateVelocity = FVector::ZeroVector;
}

// ---- Jumping and launching

bool UCharacterMovementComponent::DoJump()
{
    if (!CharacterOwner->CanJump())
    {
        return false;
    }
    // The larger value wins: from rest the default gives 420, while a character already rising at
    // 500 keeps its 500.
    Velocity.Z = FMath::Max(Velocity.Z, static_cast<double>(JumpZVelocity));
    SetMovementMode(MOVE_Falling);
    return true;
}

void UCharacterMovementComponent::Launch(const FVector& LaunchVelocity)
{
    if (MovementMode == MOVE_None)
    {
        return;
    }
    // Only stored, so a second launch before the next step replaces the first instead of adding to
    // it.
    SetPendingLaunch(true, LaunchVelocity);
}

void UCharacterMovementComponent::SetPendingLaunch(bool bPending, const FVector& LaunchVelocity)
{
    bPendingLaunch = bPending;
    PendingLaunchVelocity = bPending ? LaunchVelocity : FVector::ZeroVector;
}

void UCharacterMovementComponent::HandlePendingLaunch()
{
    if (!bPendingLaunch)
    {
        return;
    }
    Velocity = PendingLaunchVelocity;
    // Cleared as soon as it is taken, so one launch throws the character once.
    SetPendingLaunch(false, FVector::ZeroVector);
    SetMovementMode(MOVE_Falling);
}

// ---- Hooks

float UCharacterMovementComponent::GetMaxSpeed() const
{
    switch (MovementMode)
    {
    case MOVE_Walking:
        // IsCrouching tells the capsule's actual state, not the wish, so the speed stays low while
        // the character waits for room to stand up.
        return IsCrouching() ? MaxWalkSpeedCrouched : MaxWalkSpeed;
    case MOVE_Falling:
        return MaxWalkSpeed;
    case MOVE_None:
        break;
    }
    return 0.0f;
}

float UCharacterMovementComponent::GetMaxAcceleration() const
{
    return MaxAcceleration;
}

void UCharacterMovementComponent::UpdateFromCompressedFlags(uint8 Flags)
{
    if (ACharacter* Character = CharacterOwner.Get())
    {
        // Both wishes are overwritten, so a bit that is not set withdraws a wish left from an
        // earlier move.
        Character->bPressedJump = (Flags & FSavedMove_Character::FLAG_JumpPressed) != 0;
        bWantsToCrouch = (Flags & FSavedMove_Character::FLAG_WantsToCrouch) != 0;
    }
}

FNetworkPredictionData_Client_Character* UCharacterMovementComponent::GetPredictionData_Client() const
{
    // Const callers can trigger the creation, hence the mutable member. The component keeps
    // ownership, so the returned pointer must not be deleted or kept beyond its life.
    if (!ClientPredictionData)
    {
        ClientPredictionData = std::make_unique<FNetworkPredictionData_Client_Character>();
    }
    return ClientPredictionData.get();
}
