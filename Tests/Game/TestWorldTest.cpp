// The scenarios' test world: its floor, frame step, test player, boxes, and teardown however a scenario ends.
#include "Collision/HitResult.h"
#include "Core/CoreGlobals.h"
#include "HCMovementComponent.h"
#include "HCPlayerCharacter.h"
#include "HCTestController.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"
#include "Physics/BoxComponent.h"
#include "Physics/CapsuleComponent.h"
#include "World/Engine.h"
#include "World/GameInstance.h"
#include "World/LocalPlayer.h"
#include "World/World.h"

#include <gtest/gtest.h>

namespace
{
// An actor's location is the centre of its capsule, so taking off the half height gives the
// capsule's lowest point. That equals the height above the floor only because the floor's top is
// at Z 0.
double HeightAboveFloor(const AHCPlayerCharacter* Player)
{
    return Player->GetActorLocation().Z - Player->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
}
}

TEST(FHCTestWorldTest, StepsWholeFramesOfOneSixtiethOfASecond)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    // The frame counter is global and keeps counting from one test world to the next, so only the
    // difference is checked.
    const uint64 StartFrame = GFrameCounter;
    const double StartTime = TestWorld.World->GetTimeSeconds();
    TestWorld.Step(3);
    EXPECT_EQ(GFrameCounter, StartFrame + 3);
    EXPECT_NEAR(TestWorld.World->GetTimeSeconds() - StartTime, 3.0 / 60.0, 1e-6);
}

TEST(FHCTestWorldTest, TheFloorTopIsAtZeroOutToOneKilometre)
{
    const FHCTestWorld TestWorld = MakeTestWorld();
    // 99900 cm is one metre inside the kilometre, which keeps the traces clear of the floor's very
    // edge.
    const FVector Corners[] = {FVector(0.0, 0.0, 0.0), FVector(99900.0, 99900.0, 0.0),
                               FVector(-99900.0, 99900.0, 0.0), FVector(-99900.0, -99900.0, 0.0)};
    for (const FVector& Corner : Corners)
    {
        FHitResult Hit;
        // The trace runs from one metre above to one metre below, so it meets the top face. It is
        // asserted because the hit's fields mean nothing after a miss.
        ASSERT_TRUE(TestWorld.World->LineTraceSingleByChannel(Hit, Corner + FVector(0.0, 0.0, 100.0),
                                                              Corner - FVector(0.0, 0.0, 100.0), ECC_Visibility))
            << *Corner.ToString();
        EXPECT_NEAR(Hit.ImpactPoint.Z, 0.0, 1e-6) << *Corner.ToString();
        // The name shows that the floor itself was hit and not something standing on it.
        EXPECT_EQ(Hit.GetComponent()->GetName(), FString("Floor"));
    }
}

TEST(FHCTestWorldTest, ATestPlayerStandsOnTheFloorPossessedInTheSquad)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    const AHCPlayerCharacter* Player = TestWorld.SpawnTestPlayer(FVector(0.0, 0.0, 90.0));
    EXPECT_TRUE(Player->GetHCMovement()->IsMovingOnGround());
    // A walking capsule hovers slightly above the ground instead of touching it; the accepted gap
    // is 1.9 to 2.4 cm.
    EXPECT_NEAR(HeightAboveFloor(Player), 2.15, 0.25);
    ASSERT_NE(Cast<AHCTestController>(Player->GetController()), nullptr);
    EXPECT_EQ(Player->GetController()->GetClass()->GetName(), TestControllerClassName());
    // The literal pins the name itself. The check above would still pass if the class and the
    // helper were renamed together.
    EXPECT_EQ(TestControllerClassName(), FString("HCTestController"));
    EXPECT_EQ(Player->GetVitals()->TeamId, 1);
}

TEST(FHCTestWorldTest, APlayerWalkingForTwoSecondsStaysOnTheFloor)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    // Starts ten metres from the floor's edge at X 100000, so the walk also proves that the outer
    // part of the floor carries a player.
    AHCPlayerCharacter* Player = TestWorld.SpawnTestPlayer(FVector(99000.0, 0.0, 90.0));
    for (int32 Frame = 0; Frame < 120; ++Frame)
    {
        // The input is given again before each of the 120 steps, which make two seconds. Forward
        // is +X here.
        Player->ApplyMoveInput(FVector2D(0.0, 1.0));
        TestWorld.Step();
    }
    // At least five metres were covered, so the ground checks below are not passed by a player who
    // never moved.
    EXPECT_GT(Player->GetActorLocation().X, 99500.0);
    EXPECT_TRUE(Player->GetHCMovement()->IsMovingOnGround());
    EXPECT_NEAR(HeightAboveFloor(Player), 2.15, 0.25);
}

TEST(FHCTestWorldTest, MakesUnregisteredBoxesWithTheirOuterAndName)
{
    const FHCTestWorld TestWorld = MakeTestWorld();
    AActor* Holder = TestWorld.World->SpawnActor<AActor>(FVector::ZeroVector, FRotator::ZeroRotator);
    const UBoxComponent* Box = NewTestBox(Holder, FName("Wall"));
    ASSERT_NE(Box, nullptr);
    EXPECT_EQ(Box->GetOuter(), Holder);
    EXPECT_EQ(Box->GetName(), FString("Wall"));
    // The box comes back unregistered, so the caller can set it up before registering it.
    EXPECT_FALSE(Box->IsRegistered());
}

TEST(FHCTestWorldTest, EachWorldIsFreshAndGoneBeforeTheNext)
{
    // Other world contexts may exist already, so the counts are compared with this baseline and
    // not with fixed numbers.
    const int32 ContextsBefore = GEngine->GetNumWorldContexts();
    // Weak pointers do not keep their objects alive, so they can tell after the scope whether the
    // world and its game instance were really destroyed.
    TWeakObjectPtr<UWorld> First;
    TWeakObjectPtr<UGameInstance> FirstGameInstance;
    {
        const FHCTestWorld TestWorld = MakeTestWorld();
        First = TestWorld.World;
        FirstGameInstance = TestWorld.GameInstance;
        EXPECT_EQ(TestWorld.World->GetName(), FString("HCTestWorld"));
        EXPECT_EQ(GEngine->GetNumWorldContexts(), ContextsBefore + 1);
    }
    // Leaving the scope without DestroyTestWorld still tears the world down.
    EXPECT_FALSE(First.IsValid());
    EXPECT_FALSE(FirstGameInstance.IsValid());
    EXPECT_EQ(GEngine->GetNumWorldContexts(), ContextsBefore);

    const FHCTestWorld Second = MakeTestWorld();
    // The second world takes the same name as the first, which has to be gone by then.
    EXPECT_EQ(Second.World->GetName(), FString("HCTestWorld"));
    EXPECT_TRUE(Second.World->HasBegunPlay());
}

TEST(FHCTestWorldTest, DestroyTestWorldFreesTheLocalPlayerAndRunsOnce)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    TestWorld.LocalPlayer = NewObject<ULocalPlayer>(GEngine);
    TestWorld.GameInstance->AddLocalPlayer(TestWorld.LocalPlayer, INDEX_NONE);
    // Teardown sets the struct's own pointer to null, so a weak copy is taken beforehand to see
    // whether the player object itself was freed.
    const TWeakObjectPtr<ULocalPlayer> LocalPlayer = TestWorld.LocalPlayer;

    TestWorld.DestroyTestWorld();
    EXPECT_EQ(TestWorld.World, nullptr);
    EXPECT_EQ(TestWorld.GameInstance, nullptr);
    EXPECT_EQ(TestWorld.LocalPlayer, nullptr);
    EXPECT_FALSE(LocalPlayer.IsValid());
    // The second call finds only null pointers and must do nothing. Leaving the scope tears the
    // world down too, so repeated teardown is a normal case.
    TestWorld.DestroyTestWorld();
}
