// Spawn collision handling against a world's bodies: always spawning, refusing a blocked spot, and adjusting to a
// free one nearby; and each world placing against its own bodies.
#include "PhysicsTestFixture.h"


// A character-sized pawn capsule (radius 34, half height 88) with the "Pawn" profile.
class APhysicsTestPawnCapsule : public AActor
{
    GENERATED_BODY(APhysicsTestPawnCapsule, AActor)

public:
    APhysicsTestPawnCapsule()
    {
        Capsule = CreateDefaultSubobject<UCapsuleComponent>(FName("Capsule"));
        Capsule->InitCapsuleSize(34.0f, 88.0f);
        Capsule->SetCollisionProfileName(FCollisionProfile::Pawn_ProfileName());
        SetRootComponent(Capsule.Get());
    }

    TObjectPtr<UCapsuleComponent> Capsule;
};

// The same capsule on an actor whose collision is off from the start.
class APhysicsTestGhostCapsule : public APhysicsTestPawnCapsule
{
    GENERATED_BODY(APhysicsTestGhostCapsule, APhysicsTestPawnCapsule)

public:
    APhysicsTestGhostCapsule() { SetActorEnableCollision(false); }
};

// A capsule that only overlaps: it blocks on nothing.
class APhysicsTestTriggerCapsule : public APhysicsTestPawnCapsule
{
    GENERATED_BODY(APhysicsTestTriggerCapsule, APhysicsTestPawnCapsule)

public:
    APhysicsTestTriggerCapsule() { Capsule->SetCollisionProfileName(FCollisionProfile::OverlapAll_ProfileName()); }
};

namespace
{
using enum ESpawnActorCollisionHandlingMethod;

struct FSpawnCase
{
    const char* Name;
    UClass* Class;
    ESpawnActorCollisionHandlingMethod Handling;
    FVector Asked;
    bool bSpawns;
    // Where it spawned, when it did.
    FVector Expected;
};
}

TEST(PhysicsSpawnPlacement, EachHandlingMethodTreatsABlockedSpotItsOwnWay)
{
    UClass* const Pawn = APhysicsTestPawnCapsule::StaticClass();
    // A pawn stands on the floor at the origin (its bottom at z 0). Two capsules of radius 34 touch 68 apart; the
    // first ring of candidates lies 2.1 radii (71.4 cm) out, starting toward +X.
    const FSpawnCase Cases[] = {
        {"always, on the pawn", Pawn, AlwaysSpawn, {0, 0, 88}, true, {0, 0, 88}},
        {"not when colliding, on the pawn", Pawn, DontSpawnIfColliding, {0, 0, 88}, false, {}},
        {"not when colliding, 67 cm off", Pawn, DontSpawnIfColliding, {67, 0, 88}, false, {}},
        {"not when colliding, touching the pawn", Pawn, DontSpawnIfColliding, {68, 0, 88}, true, {68, 0, 88}},
        {"not when colliding, 1 cm into the floor", Pawn, DontSpawnIfColliding, {500, 0, 87}, false, {}},
        {"not when colliding, standing on the floor", Pawn, DontSpawnIfColliding, {500, 0, 88}, true, {500, 0, 88}},
        {"adjusted, off the pawn", Pawn, AdjustIfPossibleButAlwaysSpawn, {0, 0, 88}, true, {71.4, 0, 88}},
        {"adjusted, already free", Pawn, AdjustIfPossibleButAlwaysSpawn, {500, 0, 88}, true, {500, 0, 88}},
        {"with its collision off", APhysicsTestGhostCapsule::StaticClass(), DontSpawnIfColliding, {0, 0, 88}, true,
         {0, 0, 88}},
        {"blocking on nothing", APhysicsTestTriggerCapsule::StaticClass(), DontSpawnIfColliding, {0, 0, 88}, true,
         {0, 0, 88}},
    };
    for (const FSpawnCase& Case : Cases)
    {
        FPhysicsTestWorld Test;
        Test.AddFloor();
        Test.SpawnAlways<APhysicsTestPawnCapsule>(FVector(0, 0, 88));
        FActorSpawnParameters Parameters;
        Parameters.SpawnCollisionHandlingOverride = Case.Handling;
        const FTransform Transform(FRotator::ZeroRotator, Case.Asked);
        const AActor* Actor = Test.World->SpawnActor(Case.Class, &Transform, Parameters);
        ASSERT_EQ(Actor != nullptr, Case.bSpawns) << Case.Name;
        if (Actor != nullptr)
        {
            ExpectNear(Actor->GetActorLocation(), Case.Expected, Case.Name);
        }
    }
}

TEST(PhysicsSpawnPlacement, AdjustedSpawnsShareOutACrowdedPointAndSpawnAnywayWhenNothingIsFree)
{
    FPhysicsTestWorld Test;
    Test.AddFloor();
    FActorSpawnParameters Parameters;
    Parameters.SpawnCollisionHandlingOverride = AdjustIfPossibleButAlwaysSpawn;
    // Five bots asked onto one point end up apart from each other.
    TArray<AActor*> Bots;
    for (int32 Index = 0; Index < 5; ++Index)
    {
        Bots.Add(Test.Spawn<APhysicsTestPawnCapsule>(FVector(0, 0, 88), FRotator::ZeroRotator, Parameters));
        ASSERT_NE(Bots.Last(), nullptr);
    }
    for (int32 First = 0; First < Bots.Num(); ++First)
    {
        for (int32 Second = First + 1; Second < Bots.Num(); ++Second)
        {
            EXPECT_GE(FVector::Dist(Bots[First]->GetActorLocation(), Bots[Second]->GetActorLocation()), 68.0)
                << First << " and " << Second;
        }
    }

    // Inside a block far larger than every ring, it spawns where it was asked.
    Test.AddBox(FVector(0, 5000, 100), FVector(1000, 1000, 100));
    const AActor* Buried =
        Test.Spawn<APhysicsTestPawnCapsule>(FVector(0, 5000, 100), FRotator::ZeroRotator, Parameters);
    ASSERT_NE(Buried, nullptr);
    EXPECT_EQ(Buried->GetActorLocation(), FVector(0, 5000, 100));
}

TEST(PhysicsSpawnPlacement, TwoWorldsInOneProcessEachPlaceSpawnsAgainstTheirOwnBodiesOnly)
{
    FActorSpawnParameters Parameters;
    Parameters.SpawnCollisionHandlingOverride = DontSpawnIfColliding;
    const auto Spawns = [&Parameters](FPhysicsTestWorld& Test, const FVector& At) {
        return Test.Spawn<APhysicsTestPawnCapsule>(At, FRotator::ZeroRotator, Parameters) != nullptr;
    };
    const FVector FirstSpot(0, 0, 88);
    const FVector SecondSpot(500, 0, 88);
    FPhysicsTestWorld First;
    First.SpawnAlways<APhysicsTestPawnCapsule>(FirstSpot);
    {
        FPhysicsTestWorld Second(FURL(), FName("SecondPhysicsWorld"));
        Second.SpawnAlways<APhysicsTestPawnCapsule>(SecondSpot);
        EXPECT_NE(First.World->GetCollisionScene(), Second.World->GetCollisionScene());
        EXPECT_FALSE(Spawns(First, FirstSpot));
        EXPECT_TRUE(Spawns(First, SecondSpot + FVector(0, 200, 0)));
        EXPECT_FALSE(Spawns(Second, SecondSpot));
        EXPECT_TRUE(Spawns(Second, FirstSpot));
    }
    EXPECT_FALSE(Spawns(First, FirstSpot)) << "the first world keeps its own scene when the second goes";

    // A world without bodies refuses nothing: there is nothing to collide with.
    FPhysicsTestWorld Empty;
    EXPECT_EQ(Empty.World->GetCollisionScene(), nullptr);
    EXPECT_TRUE(Spawns(Empty, FirstSpot));
}
