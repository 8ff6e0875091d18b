// Saved character moves: recording, replaying the wishes and a pending launch, combining and the compressed flags.
#include "Movement/CharacterPrediction.h"

#include "Core/MathUtility.h"
#include "Movement/Character.h"
#include "Movement/CharacterMovementComponent.h"
#include "World/Controller.h"

#include <cmath>

namespace
{
// Accelerations closer than this (cm/s²) count as the same input.
constexpr double CombineAccelerationTolerance = 0.01;
}

// Rounds X and Y to whole numbers and drops Z, so 2048.6 becomes 2049 and -9000 becomes -8191. The
// finite check comes before the clamp, so an infinity or NaN gives 0 on its axis, not the limit.
FVector QuantizeMoveAcceleration(const FVector& Acceleration)
{
    auto Axis = [](double Value) {
        return FMath::IsFinite(Value) ? FMath::Clamp(std::round(Value), -static_cast<double>(MaxMoveAccelerationAxis),
                                                     static_cast<double>(MaxMoveAccelerationAxis))
                                      : 0.0;
    };
    return FVector(Axis(Acceleration.X), Axis(Acceleration.Y), 0.0);
}

void FSavedMove_Character::Clear()
{
    TimeStamp = 0.0f;
    DeltaTime = 0.0f;
    Acceleration = FVector::ZeroVector;
    ControlRotation = FRotator::ZeroRotator;
    Facing = FRotator::ZeroRotator;
    bPressedJump = false;
    bWantsToCrouch = false;
    bPendingLaunch = false;
    PendingLaunchVelocity = FVector::ZeroVector;
    StartLocation = FVector::ZeroVector;
    StartVelocity = FVector::ZeroVector;
    StartMovementMode = MOVE_None;
    bStartCrouched = false;
    SavedLocation = FVector::ZeroVector;
    SavedVelocity = FVector::ZeroVector;
}

// Must run before the step, since location, velocity, mode and crouch are read as the state it
// starts from. NewAccel is stored as given, without quantising. TimeStamp and the Saved fields are
// left alone, and a null Character still records duration and acceleration.
void FSavedMove_Character::SetMoveFor(ACharacter* Character, float InDeltaTime, const FVector& NewAccel)
{
    DeltaTime = InDeltaTime;
    Acceleration = NewAccel;
    if (Character == nullptr)
    {
        return;
    }
    bPressedJump = Character->bPressedJump;
    bStartCrouched = Character->bIsCrouched;
    StartLocation = Character->GetActorLocation();
    Facing = Character->GetActorRotation();
    if (const AController* Controller = Character->GetController())
    {
        ControlRotation = Controller->GetControlRotation();
    }
    if (const UCharacterMovementComponent* Movement = Character->GetCharacterMovement())
    {
        bWantsToCrouch = Movement->bWantsToCrouch;
        bPendingLaunch = Movement->HasPendingLaunch();
        PendingLaunchVelocity = Movement->GetPendingLaunchVelocity();
        StartVelocity = Movement->Velocity;
        StartMovementMode = Movement->GetMovementMode();
    }
}

// Only wishes, facing and launch go back. Location, velocity, acceleration and control rotation
// are not applied here, so the replaying code has to supply what it needs of them.
void FSavedMove_Character::PrepMoveFor(ACharacter* Character)
{
    if (Character == nullptr)
    {
        return;
    }
    Character->bPressedJump = bPressedJump;
    Character->SetActorRotation(Facing);
    if (UCharacterMovementComponent* Movement = Character->GetCharacterMovement())
    {
        Movement->bWantsToCrouch = bWantsToCrouch;
        // Passed on also when the flag is false, so the move's own record is handed over whether
        // or not it had a launch.
        Movement->SetPendingLaunch(bPendingLaunch, PendingLaunchVelocity);
    }
}

void FSavedMove_Character::PostUpdate(ACharacter* Character)
{
    if (Character == nullptr)
    {
        return;
    }
    SavedLocation = Character->GetActorLocation();
    if (const UCharacterMovementComponent* Movement = Character->GetCharacterMovement())
    {
        SavedVelocity = Movement->Velocity;
    }
}

// A launch in this move is no obstacle, as it belongs to the start of the joined step; one in
// NewMove would be brought forward to that start. With MaxDelta 0.125, steps of 0.05 and 0.05 fit,
// while 0.1 and 0.05 do not. A null NewMove never combines.
bool FSavedMove_Character::CanCombineWith(const FSavedMovePtr& NewMove, ACharacter* Character, float MaxDelta) const
{
    (void)Character;
    const FSavedMove_Character* Next = NewMove.Get();
    return Next != nullptr && GetCompressedFlags() == Next->GetCompressedFlags() &&
           StartMovementMode == Next->StartMovementMode && !Next->bPendingLaunch &&
           Acceleration.Equals(Next->Acceleration, CombineAccelerationTolerance) &&
           DeltaTime + Next->DeltaTime <= MaxDelta;
}

// Jump and crouch together give 0x03. CanCombineWith compares this byte through the virtual call,
// so wishes a subclass adds here also keep differing moves apart.
uint8 FSavedMove_Character::GetCompressedFlags() const
{
    uint8 Flags = 0;
    if (bPressedJump)
    {
        Flags |= FLAG_JumpPressed;
    }
    if (bWantsToCrouch)
    {
        Flags |= FLAG_WantsToCrouch;
    }
    return Flags;
}

// The move is returned with its default values and is not put into SavedMoves here.
FSavedMovePtr FNetworkPredictionData_Client_Character::AllocateNewMove()
{
    return MakeShared<FSavedMove_Character>();
}
