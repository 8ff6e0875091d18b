// Saved moves and prediction data: recording a move, its flags, combining, a game's own move, and replaying.
#include "MovementTestFixture.h"

#include "World/DefaultSubobjectClass.h"

#include <gtest/gtest.h>

// A game's movement with one more wish that travels in the first custom flag, the way the game's sprint does.
class UMovementSprintingMovement : public UCharacterMovementComponent
{
    GENERATED_BODY(UMovementSprintingMovement, UCharacterMovementComponent)

public:
    bool bWantsToSprint = false;

    // The base class takes the flags it knows, then the sprint bit is read. It is assigned in both
    // directions, so a clear bit ends an earlier sprint.
    void UpdateFromCompressedFlags(uint8 Flags) override
    {
        Super::UpdateFromCompressedFlags(Flags);
        bWantsToSprint = (Flags & FSavedMove_Character::FLAG_Custom_0) != 0;
    }
    // Only declared here, because the body creates a FMovementSprintPredictionData, which is
    // defined further down.
    FNetworkPredictionData_Client_Character* GetPredictionData_Client() const override;

    // Runs a saved move through the step the way a replay does: its wishes, its acceleration, its time.
    void ReplayMove(FSavedMove_Character& Move)
    {
        // Comes before PerformMovement, since the step reads its wishes from the character and its
        // movement, not from the move.
        Move.PrepMoveFor(GetCharacterOwner());
        Acceleration = Move.Acceleration;
        // A move stores its acceleration but not the input's strength, so the strength is worked
        // out again: 1024 against a maximum of 2048 gives 0.5. The maximum must not be zero.
        AnalogInputModifier = static_cast<float>(Move.Acceleration.Size() / GetMaxAcceleration());
        PerformMovement(Move.DeltaTime);
    }
};

// Each override calls the base class first and then handles the sprint wish, so the wish is
// recorded, sent and reset together with the base move's own. Missing it in one of them would let
// it get lost or linger.
class FMovementSprintSavedMove : public FSavedMove_Character
{
public:
    bool bSavedWantsToSprint = false;

    // A move object may be filled again after this, so the sprint wish has to go too, or it would
    // leak into the next recording.
    void Clear() override
    {
        FSavedMove_Character::Clear();
        bSavedWantsToSprint = false;
    }
    void SetMoveFor(ACharacter* Character, float InDeltaTime, const FVector& NewAccel) override
    {
        FSavedMove_Character::SetMoveFor(Character, InDeltaTime, NewAccel);
        // Unchecked cast: these moves may record only characters whose movement is a
        // UMovementSprintingMovement.
        const auto* Movement = static_cast<UMovementSprintingMovement*>(Character->GetCharacterMovement());
        bSavedWantsToSprint = Movement->bWantsToSprint;
    }
    uint8 GetCompressedFlags() const override
    {
        // Adds its bit to those of the base class and leaves them intact: jump and crouch make
        // 0x03, and with sprint 0x13.
        return FSavedMove_Character::GetCompressedFlags() | (bSavedWantsToSprint ? FLAG_Custom_0 : 0);
    }
};

// Decides which type of move a movement records. Code that asks for a new move through the base
// pointer gets the sprinting kind without knowing about it.
class FMovementSprintPredictionData : public FNetworkPredictionData_Client_Character
{
public:
    FSavedMovePtr AllocateNewMove() override { return MakeShared<FMovementSprintSavedMove>(); }
};

// Creates the data on the first call and returns the same object from then on. The component owns
// it, so callers must not delete the pointer. The method is const, so this works only with a
// mutable ClientPredictionData.
FNetworkPredictionData_Client_Character* UMovementSprintingMovement::GetPredictionData_Client() const
{
    if (!ClientPredictionData)
    {
        ClientPredictionData = std::make_unique<FMovementSprintPredictionData>();
    }
    return ClientPredictionData.get();
}

class AMovementSprintingCharacter : public ACharacter
{
    GENERATED_BODY(AMovementSprintingCharacter, ACharacter)
};

// Makes the character build the sprinting movement in place of the default one. The casts in
// SprintingMovement and SetMoveFor depend on it.
OVERRIDE_DEFAULT_SUBOBJECT_CLASS(AMovementSprintingCharacter, ACharacter::CharacterMovementComponentName,
                                 UMovementSprintingMovement);

namespace
{
// The cast is unchecked, so pass only characters created with the sprinting movement.
UMovementSprintingMovement* SprintingMovement(ACharacter* Character)
{
    return static_cast<UMovementSprintingMovement*>(Character->GetCharacterMovement());
}
}

TEST(MovementPrediction, CompressedFlagsCarryTheWishes)
{
    struct FCase
    {
        bool bJump;
        bool bCrouch;
        bool bSprint;
        uint8 Flags;
    };
    // Jump is 0x01, crouch 0x02 and sprint 0x10. The fifth case drops two wishes the fourth had
    // set, so stale bits on either side would show.
    const FCase Cases[] = {{false, false, false, 0x00}, {true, false, false, 0x01}, {false, true, false, 0x02},
                           {true, true, false, 0x03},   {false, false, true, 0x10}, {true, true, true, 0x13}};
    FMovementTestWorld Test;
    AMovementSprintingCharacter* Client = Test.Spawn<AMovementSprintingCharacter>(FVector(0, 0, 120));
    // An ordinary second character in the same world; the flags are handed over directly, without
    // a network.
    AMovementSprintingCharacter* Server = Test.Spawn<AMovementSprintingCharacter>(FVector(500, 0, 120));
    FSavedMovePtr Move = SprintingMovement(Client)->GetPredictionData_Client()->AllocateNewMove();
    for (const FCase& Case : Cases)
    {
        // No step runs in this loop, so nothing uses up the press before it is recorded.
        Client->bPressedJump = Case.bJump;
        Client->GetCharacterMovement()->bWantsToCrouch = Case.bCrouch;
        SprintingMovement(Client)->bWantsToSprint = Case.bSprint;
        // One move serves every case and is cleared before each recording.
        Move->Clear();
        Move->SetMoveFor(Client, 1.0f / 60.0f, FVector::ZeroVector);
        EXPECT_EQ(Move->GetCompressedFlags(), Case.Flags);

        // Called through the base type, so the sprint bit arrives only if the virtual override is
        // reached.
        Server->GetCharacterMovement()->UpdateFromCompressedFlags(Move->GetCompressedFlags());
        EXPECT_EQ(Server->bPressedJump, Case.bJump);
        EXPECT_EQ(Server->GetCharacterMovement()->bWantsToCrouch, Case.bCrouch);
        EXPECT_EQ(SprintingMovement(Server)->bWantsToSprint, Case.bSprint);
    }
}

TEST(MovementPrediction, PredictionDataIsMadeOnceAndMakesTheGamesMoves)
{
    FMovementTestWorld Test;
    ACharacter* Plain = Test.Spawn<ACharacter>(FVector(0, 0, 120));
    AMovementSprintingCharacter* Game = Test.Spawn<AMovementSprintingCharacter>(FVector(500, 0, 120));
    FNetworkPredictionData_Client_Character* PlainData = Plain->GetCharacterMovement()->GetPredictionData_Client();
    ASSERT_NE(PlainData, nullptr);
    EXPECT_EQ(Plain->GetCharacterMovement()->GetPredictionData_Client(), PlainData);
    FSavedMovePtr PlainMove = PlainData->AllocateNewMove();
    ASSERT_TRUE(PlainMove.IsValid());
    // A movement without the override must make plain moves, so the cast has to fail.
    EXPECT_EQ(dynamic_cast<FMovementSprintSavedMove*>(PlainMove.Get()), nullptr);

    FSavedMovePtr GameMove = Game->GetCharacterMovement()->GetPredictionData_Client()->AllocateNewMove();
    EXPECT_NE(dynamic_cast<FMovementSprintSavedMove*>(GameMove.Get()), nullptr);
    // GameMove keeps the first move alive, so its address cannot be used again and a different
    // address means a separate object.
    EXPECT_NE(GameMove.Get(), Game->GetCharacterMovement()->GetPredictionData_Client()->AllocateNewMove().Get())
        << "every move is a new one";
}

TEST(MovementPrediction, AMoveRecordsItsStartAndPutsItsWishesBack)
{
    FMovementTestWorld Test;
    ACharacter* Character = Test.SpawnCharacter(FVector(0, 0, 120));
    // Lets the character settle first, so that the mode recorded as the start is walking.
    Test.Step(5);
    UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
    Movement->Velocity = FVector(120, 0, 0);
    Character->bPressedJump = true;
    Movement->bWantsToCrouch = true;

    FSavedMove_Character Move;
    // A duration unlike the usual 1/60 s shows that the move keeps the value passed in.
    Move.SetMoveFor(Character, 0.02f, FVector(2048, 0, 0));
    EXPECT_FLOAT_EQ(Move.DeltaTime, 0.02f);
    EXPECT_EQ(Move.Acceleration, FVector(2048, 0, 0));
    EXPECT_EQ(Move.StartLocation, Character->GetActorLocation());
    EXPECT_EQ(Move.StartVelocity, FVector(120, 0, 0));
    EXPECT_EQ(Move.StartMovementMode, MOVE_Walking);
    EXPECT_TRUE(Move.bPressedJump);
    EXPECT_TRUE(Move.bWantsToCrouch);

    // Both wishes are wiped first, so finding them set afterwards can only be the work of
    // PrepMoveFor.
    Character->bPressedJump = false;
    Movement->bWantsToCrouch = false;
    Move.PrepMoveFor(Character);
    EXPECT_TRUE(Character->bPressedJump);
    EXPECT_TRUE(Movement->bWantsToCrouch);

    // Clearing must remove the wishes as well as the numbers; a leftover one would show in the
    // flags.
    Move.Clear();
    EXPECT_EQ(Move.GetCompressedFlags(), 0);
    EXPECT_FLOAT_EQ(Move.DeltaTime, 0.0f);
    EXPECT_TRUE(Move.Acceleration.IsZero());
}

TEST(MovementPrediction, MovesCombineOnlyWithTheSameInputWithinTheTimeLimit)
{
    struct FCase
    {
        const char* Name;
        FVector NextAcceleration;
        bool bNextJumps;
        float NextDeltaTime;
        bool bCombines;
    };
    // Each case that must not combine differs from the first move in one respect only, so it shows
    // which check refused it.
    const FCase Cases[] = {
        {"the same input", {2048, 0, 0}, false, 0.02f, true},
        {"another acceleration", {0, 2048, 0}, false, 0.02f, false},
        {"another wish", {2048, 0, 0}, true, 0.02f, false},
        {"too long together", {2048, 0, 0}, false, 0.2f, false},
    };
    FMovementTestWorld Test;
    ACharacter* Character = Test.SpawnCharacter(FVector(0, 0, 120));
    Test.Step(5);
    FSavedMove_Character First;
    // Recorded before the loop, with no jump pressed; every case is compared with this same move.
    First.SetMoveFor(Character, 0.02f, FVector(2048, 0, 0));
    for (const FCase& Case : Cases)
    {
        // Has to be set before SetMoveFor, which reads the wish from the character.
        Character->bPressedJump = Case.bNextJumps;
        FSavedMovePtr Next = MakeShared<FSavedMove_Character>();
        Next->SetMoveFor(Character, Case.NextDeltaTime, Case.NextAcceleration);
        // The limit is for both moves together: 0.02 + 0.02 = 0.04 s is within 0.125 s, while 0.02
        // + 0.2 = 0.22 s is not.
        EXPECT_EQ(First.CanCombineWith(Next, Character, 0.125f), Case.bCombines) << Case.Name;
    }
}

// A move depends on nothing but the character's state and the move: replayed from the same start, it ends in the
// same place with the same velocity.
TEST(MovementPrediction, AReplayedMoveEndsWhereTheMoveEnded)
{
    FMovementTestWorld Test;
    // A 30 cm step in the path, low enough to climb, so the route is more than a run over flat
    // floor.
    Test.AddBlockAhead(150, 30);
    AMovementSprintingCharacter* Character = Test.SpawnCharacter<AMovementSprintingCharacter>(FVector(0, 0, 120));
    UMovementSprintingMovement* Movement = SprintingMovement(Character);
    // Gets the character moving first, so the replay has to restore a velocity as well as a place.
    Test.StepWithInput(Character, FVector(1, 0.2, 0), 20);

    const FVector StartLocation = Character->GetActorLocation();
    const FVector StartVelocity = Movement->Velocity;
    FSavedMovePtr Move = Movement->GetPredictionData_Client()->AllocateNewMove();
    // The raw input is about 1.02 long. Clamping it to 1 keeps the acceleration within the
    // maximum, and so the strength ReplayMove derives from it within 1.
    const FVector Input = FVector(1, 0.2, 0).GetClampedToMaxSize(1.0);
    Move->SetMoveFor(Character, 1.0f / 60.0f, Input * Movement->GetMaxAcceleration());
    // The same move runs 12 times, 0.2 s in all, which gives small differences time to add up.
    for (int32 Frame = 0; Frame < 12; ++Frame)
    {
        Movement->ReplayMove(*Move);
    }
    const FVector EndLocation = Character->GetActorLocation();
    const FVector EndVelocity = Movement->Velocity;
    // A character that had not moved would pass the comparison below without proving anything.
    ASSERT_GT(EndLocation.X - StartLocation.X, 50.0);

    // Put back without a sweep, so nothing on the way can stop it short of the start.
    Character->SetActorLocation(StartLocation, false, nullptr, ETeleportType::TeleportPhysics);
    Movement->Velocity = StartVelocity;
    for (int32 Frame = 0; Frame < 12; ++Frame)
    {
        Movement->ReplayMove(*Move);
    }
    // Compared exactly: the same start and the same moves must give the same result to the last
    // bit.
    EXPECT_EQ(Character->GetActorLocation(), EndLocation);
    EXPECT_EQ(Movement->Velocity, EndVelocity);
}

// A launch waits for the next step and is part of that step's saved move: a correction that names the move before
// it launches again in the replay, and the replay ends where the prediction did.
TEST(MovementPrediction, ACorrectionBeforeALaunchReplaysTheLaunch)
{
    FMovementTestWorld Test;
    ACharacter* Character = Test.SpawnCharacter(FVector(0, 0, 120));
    // As an autonomous proxy the character predicts its own movement and keeps its moves, which
    // the next lines take from SavedMoves.
    Character->SetRole(ROLE_AutonomousProxy);
    UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
    Test.StepWithInput(Character, FVector(1, 0, 0), 20);
    // Holds its own shared reference, so the move can still be read below even if the list has
    // dropped it by then.
    const FSavedMovePtr BeforeLaunch = Movement->GetPredictionData_Client()->SavedMoves.Last();

    // The sideways 900 is added to the walking velocity, while 400 replaces the vertical part.
    Character->LaunchCharacter(FVector(0, 900, 400), false, true);
    Test.StepWithInput(Character, FVector(1, 0, 0), 12);
    const FVector PredictedLocation = Character->GetActorLocation();
    const FVector PredictedVelocity = Movement->Velocity;
    // 900 cm/s for 12 frames is about 180 cm, so anything beyond 100 must come from the launch.
    ASSERT_GT(PredictedLocation.Y, 100.0) << "the launch carried the character";

    // The correction repeats what the move itself had saved, so it brings in no error of its own.
    // Any difference afterwards would come from replaying the 12 moves that follow it, the first
    // of which holds the launch.
    Movement->ClientAdjustPosition(BeforeLaunch->TimeStamp, BeforeLaunch->SavedLocation, BeforeLaunch->SavedVelocity,
                                   MOVE_Walking);
    EXPECT_TRUE(Character->GetActorLocation().Equals(PredictedLocation, 1e-6));
    EXPECT_TRUE(Movement->Velocity.Equals(PredictedVelocity, 1e-6));
    // The replay must use the launch up, or the next step would launch the character a second
    // time.
    EXPECT_FALSE(Movement->HasPendingLaunch());
}
