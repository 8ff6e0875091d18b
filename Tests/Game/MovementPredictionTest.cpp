// The game's saved moves: the sprint and slide wishes recorded, packed, unpacked on the server and replayed.
#include "HCMovementPrediction.h"
#include "MovementTestFixture.h"
#include "World/World.h"

#include <algorithm>

namespace
{
// Checks the path of the sprint and slide wishes from the player's keys into a saved move, from
// there into flag bits, and back into a movement component, either on the server or in a replay.
// The early tests take one stage each on hand-made moves. The last two run whole sprints and
// slides, and compare a second character or a replay with the first prediction.
class FMovementPredictionTest : public FMovementTestWorld
{
protected:
    FHCSavedMove RecordMove()
    {
        FHCSavedMove Move;
        // Reads the wishes from the player's movement at the moment of the call, so tests set them
        // first. The move is one frame long and accelerates along +X.
        Move.SetMoveFor(Player, Frame, FVector(2048.0, 0.0, 0.0));
        return Move;
    }
};

struct FWishes
{
    bool bSprint;
    bool bSlide;
};
// Neighbouring rows differ in at least one wish, so a wish left over from the row before shows up
// as a failure.
const FWishes AllWishes[] = {{false, false}, {true, false}, {false, true}, {true, true}};
}

TEST_F(FMovementPredictionTest, PacksTheWishesIntoTheCustomFlags)
{
    for (const FWishes& Wishes : AllWishes)
    {
        FHCSavedMove Move;
        // A jump in every case shows that the custom bits are added to the engine's own flags and
        // do not replace them.
        Move.bPressedJump = true;
        Move.bSavedWantsToSprint = Wishes.bSprint;
        Move.bSavedWantsToSlide = Wishes.bSlide;
        // Sprint is bit 0x10 and slide is bit 0x20, so both together add 0x30 to the jump flag.
        const uint8 Expected = FSavedMove_Character::FLAG_JumpPressed | (Wishes.bSprint ? 0x10 : 0) |
                               (Wishes.bSlide ? 0x20 : 0);
        EXPECT_EQ(Move.GetCompressedFlags(), Expected) << Wishes.bSprint << Wishes.bSlide;
    }
}

TEST_F(FMovementPredictionTest, TheServerTakesTheWishesFromTheFlags)
{
    for (const FWishes& Wishes : AllWishes)
    {
        // The crouch flag is always present, to check that the engine's flags are still read along
        // with the custom ones.
        const uint8 Flags =
            FSavedMove_Character::FLAG_WantsToCrouch | (Wishes.bSprint ? 0x10 : 0) | (Wishes.bSlide ? 0x20 : 0);
        Movement->UpdateFromCompressedFlags(Flags);
        EXPECT_EQ(Movement->bWantsToSprint, Wishes.bSprint) << int(Flags);
        EXPECT_EQ(Movement->bWantsToSlide, Wishes.bSlide) << int(Flags);
        EXPECT_TRUE(Movement->bWantsToCrouch) << int(Flags);
    }
}

TEST_F(FMovementPredictionTest, RecordsReplaysAndClearsTheWishes)
{
    Player->SetSprinting(true);
    // Holding crouch sets two wishes, slide and crouch, and the move must record both.
    Player->SetCrouchHeld(true);
    FHCSavedMove Move = RecordMove();
    EXPECT_TRUE(Move.bSavedWantsToSprint);
    EXPECT_TRUE(Move.bSavedWantsToSlide);
    EXPECT_TRUE(Move.bWantsToCrouch);

    // The live wishes are turned off so that only the recorded move can bring them back in
    // PrepMoveFor.
    Player->SetSprinting(false);
    Player->SetCrouchHeld(false);
    Move.PrepMoveFor(Player);
    EXPECT_TRUE(Movement->bWantsToSprint);
    EXPECT_TRUE(Movement->bWantsToSlide);

    Move.Clear();
    EXPECT_FALSE(Move.bSavedWantsToSprint);
    EXPECT_FALSE(Move.bSavedWantsToSlide);
    EXPECT_EQ(Move.GetCompressedFlags(), 0);
}

TEST_F(FMovementPredictionTest, CombinesOnlyMovesWithTheSameWishes)
{
    for (const FWishes& Wishes : AllWishes)
    {
        // Recorded with both wishes off, so only the first row of AllWishes gives a matching pair.
        const FHCSavedMove First = RecordMove();
        Movement->bWantsToSprint = Wishes.bSprint;
        Movement->bWantsToSlide = Wishes.bSlide;
        const FSavedMovePtr Next = MakeShared<FHCSavedMove>(RecordMove());
        const bool bSame = !Wishes.bSprint && !Wishes.bSlide;
        // Two moves of 1/60 s stay well under the limit of 0.125 s, so the length is no reason to
        // refuse and the wishes decide.
        EXPECT_EQ(First.CanCombineWith(Next, Player, 0.125f), bSame) << Wishes.bSprint << Wishes.bSlide;
        // Back to no wishes, because the next pass records its first move from this state.
        Movement->bWantsToSprint = false;
        Movement->bWantsToSlide = false;
    }
}

TEST_F(FMovementPredictionTest, ThePredictionDataIsKeptAndMakesTheGamesMoves)
{
    FNetworkPredictionData_Client_Character* Data = Movement->GetPredictionData_Client();
    ASSERT_NE(dynamic_cast<FHCPredictionData*>(Data), nullptr);
    // A second call must return the same object; a new one would lose the moves saved so far.
    EXPECT_EQ(Movement->GetPredictionData_Client(), Data);
    const FSavedMovePtr Move = Data->AllocateNewMove();
    EXPECT_NE(dynamic_cast<FHCSavedMove*>(Move.get()), nullptr);
}

TEST_F(FMovementPredictionTest, AnotherMovementClassKeepsItsOwnWishes)
{
    FActorSpawnParameters Parameters;
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    // A plain character has no game movement component, so the move finds no wishes to read or
    // write.
    ACharacter* Plain =
        TestWorld.World->SpawnActor<ACharacter>(FVector(500.0, 0.0, 90.0), FRotator::ZeroRotator, Parameters);
    Plain->bPressedJump = true;
    FHCSavedMove Move;
    // Set beforehand, so that a write to the wish by SetMoveFor would show.
    Move.bSavedWantsToSprint = true;
    Move.SetMoveFor(Plain, Frame, FVector::ZeroVector);
    EXPECT_TRUE(Move.bSavedWantsToSprint);
    EXPECT_TRUE(Move.bPressedJump);
    // Changed after recording, so that the jump reaching the character proves the engine's part of
    // the move is still applied.
    Move.bPressedJump = false;
    Move.PrepMoveFor(Plain);
    EXPECT_FALSE(Plain->bPressedJump);
}

// A server copy driven only by the packed flags of the client's moves runs the same sprint and slide.
TEST_F(FMovementPredictionTest, AServerCopyFedTheFlagsMovesLikeTheClient)
{
    // Placed 3000 away so the two characters do not touch; the comparison below subtracts this
    // offset.
    AHCPlayerCharacter* Server = TestWorld.SpawnTestPlayer(FVector(0.0, 3000.0, 90.0));
    UHCMovementComponent* ServerMovement = Server->GetHCMovement();
    const FVector Offset = Server->GetActorLocation() - Player->GetActorLocation();

    struct FPhase
    {
        bool bSprint;
        bool bCrouch;
        int32 Frames;
    };
    // Sprint to full speed, slide until it decays into a crouch, stand up and walk, then hold both
    // keys again. Walking reaches at most 450, under the 630 a slide needs, so the last phase only
    // crouches.
    const FPhase Phases[] = {{true, false, 120}, {true, true, 90}, {false, false, 30}, {true, true, 20}};
    bool bSlid = false;
    for (const FPhase& Phase : Phases)
    {
        Player->SetSprinting(Phase.bSprint);
        Player->SetCrouchHeld(Phase.bCrouch);
        for (int32 Index = 0; Index < Phase.Frames; ++Index)
        {
            // Flags are taken after the keys are set and before the step, so both characters use
            // the same wishes in the same frame. Nothing else tells the server copy about the
            // keys.
            ServerMovement->UpdateFromCompressedFlags(RecordMove().GetCompressedFlags());
            Player->ApplyMoveInput(FVector2D(0.0, 1.0));
            Server->ApplyMoveInput(FVector2D(0.0, 1.0));
            TestWorld.Step();
            ASSERT_EQ(ServerMovement->IsSliding(), Movement->IsSliding()) << Index;
            // Guards against a run in which the two agree only because neither of them slid.
            bSlid = bSlid || Movement->IsSliding();
            ASSERT_EQ(Server->bIsCrouched, Player->bIsCrouched) << Index;
            ASSERT_TRUE(ServerMovement->Velocity.Equals(Movement->Velocity, 1e-6)) << Index;
            ASSERT_TRUE((Server->GetActorLocation() - Offset).Equals(Player->GetActorLocation(), 1e-6)) << Index;
        }
    }
    EXPECT_TRUE(bSlid);
}

// A correction that names a move during a slide replays the later moves from the slide state that move ended in,
// even once the slide is over on the client: the replay ends where the prediction did.
TEST_F(FMovementPredictionTest, ACorrectionDuringASlideReplaysTheSameSlide)
{
    // As an autonomous proxy the player predicts its moves and saves them for replay.
    Player->SetRole(ROLE_AutonomousProxy);
    Player->SetSprinting(true);
    for (int32 Index = 0; Index < 90; ++Index)
    {
        Player->ApplyMoveInput(FVector2D(0.0, 1.0));
        TestWorld.Step();
    }
    Player->SetCrouchHeld(true);
    // The move named is the fifth of the slide.
    float SlideMoveTimeStamp = 0.0f;
    int32 SlidingMoves = 0;
    // Runs until a slide has started and ended again, or gives up after 180 frames.
    for (int32 Index = 0; Index < 180 && (SlidingMoves == 0 || Movement->IsSliding()); ++Index)
    {
        Player->ApplyMoveInput(FVector2D(0.0, 1.0));
        TestWorld.Step();
        // The count goes up only while sliding, because the left side is tested first.
        if (Movement->IsSliding() && ++SlidingMoves == 5)
        {
            SlideMoveTimeStamp = Movement->GetPredictionData_Client()->CurrentTimeStamp;
        }
    }
    ASSERT_NE(SlideMoveTimeStamp, 0.0f) << "a slide ran";
    ASSERT_FALSE(Movement->IsSliding()) << "and ended";
    // Ten more moves after the slide make the replay cross its end and go on into the crouch.
    for (int32 Index = 0; Index < 10; ++Index)
    {
        Player->ApplyMoveInput(FVector2D(0.0, 1.0));
        TestWorld.Step();
    }

    const TArray<FSavedMovePtr>& Moves = Movement->GetPredictionData_Client()->SavedMoves;
    const auto Named = std::find_if(Moves.begin(), Moves.end(), [SlideMoveTimeStamp](const FSavedMovePtr& Move) {
        // Exact comparison works because the time was copied from the prediction data and not
        // calculated again.
        return Move->TimeStamp == SlideMoveTimeStamp;
    });
    ASSERT_NE(Named, Moves.end());
    // Copied before the correction, which may remove moves from the list and leave the iterator
    // invalid.
    const FVector CorrectedLocation = (*Named)->SavedLocation;
    const FVector CorrectedVelocity = (*Named)->SavedVelocity;
    const FVector PredictedLocation = Player->GetActorLocation();
    const FVector PredictedVelocity = Movement->Velocity;
    const float PredictedSinceSlide = Movement->SinceSlideSeconds;

    // The correction repeats what the client had predicted, so any difference afterwards comes
    // from the replay. It carries no slide flag or clock; the replay has to take those from the
    // saved move. No step follows, so the checks see the result of this call alone.
    Movement->ClientAdjustPosition(SlideMoveTimeStamp, CorrectedLocation, CorrectedVelocity, MOVE_Walking);

    EXPECT_TRUE(Player->GetActorLocation().Equals(PredictedLocation, 1e-3));
    EXPECT_TRUE(Movement->Velocity.Equals(PredictedVelocity, 1e-3));
    EXPECT_FALSE(Movement->IsSliding());
    EXPECT_NEAR(Movement->SinceSlideSeconds, PredictedSinceSlide, 1e-4);
}
