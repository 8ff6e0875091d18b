// Saved character moves and the client's prediction data: what a predicting client keeps of each move.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Rotator.h"
#include "Core/SharedPointer.h"
#include "Core/Vector.h"
#include "Movement/CharacterMovementTypes.h"

class ACharacter;
class FSavedMove_Character;

using FSavedMovePtr = TSharedPtr<FSavedMove_Character>;

// The acceleration of a step as the wire carries it: whole cm/s² in the ground plane, each axis within
// +-MaxMoveAccelerationAxis. Both the predicting client and the server simulate with this value.
inline constexpr int32 MaxMoveAccelerationAxis = 8191;
FVector QuantizeMoveAcceleration(const FVector& Acceleration);

// One movement step as the client made it: its inputs (time stamp, duration, acceleration, the wishes packed into
// the compressed flags, the control rotation and the facing the step turned the character to, a pending launch),
// the state it started from (crouched or not among it) and the place it ended at. A game that sends more wishes subclasses it, and its
// prediction data allocates the subclass.
class FSavedMove_Character
{
public:
    // The wishes a move carries in one byte. The custom flags are the game's.
    enum ECompressedFlags : uint8
    {
        FLAG_JumpPressed = 0x01,
        FLAG_WantsToCrouch = 0x02,
        FLAG_Custom_0 = 0x10,
        FLAG_Custom_1 = 0x20,
    };

    virtual ~FSavedMove_Character() = default;

    // Back to an empty move.
    virtual void Clear();
    // Records the move Character is about to make: its inputs and the state it starts from.
    virtual void SetMoveFor(ACharacter* Character, float InDeltaTime, const FVector& NewAccel);
    // Puts the move's wishes and facing back on Character before the move is replayed.
    virtual void PrepMoveFor(ACharacter* Character);
    // Puts back on Character the game's own movement state the move started from (the place, velocity and mode
    // come from the server): a correction's replay starts from the first move after the corrected one. The
    // engine's move keeps no such state.
    virtual void RestoreStartStateFor(ACharacter* Character) { (void)Character; }
    // Records where the move left Character.
    virtual void PostUpdate(ACharacter* Character);
    // Whether NewMove, made right after this one, can be sent as part of it: the same wishes, nearly the same
    // acceleration, the same starting mode, no launch in NewMove, and no more than MaxDelta seconds together.
    virtual bool CanCombineWith(const FSavedMovePtr& NewMove, ACharacter* Character, float MaxDelta) const;
    virtual uint8 GetCompressedFlags() const;

    // The client's clock at the end of the move (its prediction data counts it).
    float TimeStamp = 0.0f;
    float DeltaTime = 0.0f;
    // The input acceleration of the move (the movement's maximum acceleration times the clamped input), quantised.
    FVector Acceleration = FVector::ZeroVector;
    FRotator ControlRotation = FRotator::ZeroRotator;
    FRotator Facing = FRotator::ZeroRotator;
    bool bPressedJump = false;
    bool bWantsToCrouch = false;
    // A launch waiting for the move's step.
    bool bPendingLaunch = false;
    FVector PendingLaunchVelocity = FVector::ZeroVector;
    FVector StartLocation = FVector::ZeroVector;
    FVector StartVelocity = FVector::ZeroVector;
    EMovementMode StartMovementMode = MOVE_None;
    bool bStartCrouched = false;
    FVector SavedLocation = FVector::ZeroVector;
    FVector SavedVelocity = FVector::ZeroVector;
};

// What the predicting client keeps for a character's movement. A game with its own saved move returns it from
// AllocateNewMove.
class FNetworkPredictionData_Client_Character
{
public:
    virtual ~FNetworkPredictionData_Client_Character() = default;

    virtual FSavedMovePtr AllocateNewMove();

    // The longest stretch of time that moves may be combined into, and the longest a server replays one move for.
    float MaxMoveDeltaTime = 0.125f;

    // The moves made and not yet acknowledged by the server, oldest first; at most MaxSavedMoves.
    TArray<FSavedMovePtr> SavedMoves;
    // The client's move clock: the sum of its moves' durations.
    float CurrentTimeStamp = 0.0f;
    static constexpr int32 MaxSavedMoves = 96;
};
