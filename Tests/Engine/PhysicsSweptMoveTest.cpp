// Moves of components with collision: swept moves stopping at blocks, starts in penetration, teleports seen by
// the next query, and children following their parent's moves.
#include "PhysicsTestFixture.h"

TEST(PhysicsSweptMove, ASweptMoveStopsAtTheFirstBlockAndReportsIt)
{
    FPhysicsTestWorld Test;
    AActor* Wall = Test.AddWall();
    APhysicsTestMover* Mover = Test.SpawnAlways<APhysicsTestMover>(FVector(0, 0, 100));
    struct FCase
    {
        const char* Name;
        FVector Target;
        bool bMoved;
        FVector Reached;
        bool bBlocked;
        double Time;
    };
    // One after the other: into the wall (radius 40, face at 980), on into it, along it, and away from it.
    const FCase Cases[] = {
        {"into the wall", {2000, 0, 100}, true, {940, 0, 100}, true, 0.47},
        {"on into the wall from touching it", {1000, 0, 100}, false, {940, 0, 100}, true, 0.0},
        {"along the wall while touching it", {940, 300, 100}, true, {940, 300, 100}, false, 1.0},
        {"away from the wall", {500, 300, 100}, true, {500, 300, 100}, false, 1.0},
    };
    for (const FCase& Case : Cases)
    {
        FHitResult Hit;
        EXPECT_EQ(Mover->SetActorLocation(Case.Target, true, &Hit), Case.bMoved) << Case.Name;
        ExpectNear(Mover->GetActorLocation(), Case.Reached, Case.Name);
        EXPECT_EQ(Hit.bBlockingHit, Case.bBlocked) << Case.Name;
        EXPECT_FALSE(Hit.bStartPenetrating) << Case.Name;
        EXPECT_NEAR(Hit.Time, Case.Time, 1e-9) << Case.Name;
        if (Case.bBlocked)
        {
            EXPECT_EQ(Hit.GetActor(), Wall) << Case.Name;
            ExpectNear(Hit.ImpactPoint, FVector(980, Case.Reached.Y, 100), Case.Name);
            ExpectNear(Hit.Normal, FVector(-1, 0, 0), Case.Name);
        }
    }

    // Without a sweep the same move goes straight into the wall.
    EXPECT_TRUE(Mover->SetActorLocation(FVector(1000, 0, 100)));
    EXPECT_EQ(Mover->GetActorLocation(), FVector(1000, 0, 100));
}

TEST(PhysicsSweptMove, AMoveFromInsideABodyMayLeaveItButNotGoDeeper)
{
    FPhysicsTestWorld Test;
    Test.AddWall();
    AActor* Ceiling = Test.AddBox(FVector(0, 3000, 250), FVector(100, 100, 50));
    Test.AddFloor();
    APhysicsTestMover* Mover = Test.SpawnAlways<APhysicsTestMover>(FVector(970, 0, 100));

    // 10 cm short of the wall's face, a sphere of radius 40 is 30 cm into it; its way out is -X.
    FHitResult Hit;
    EXPECT_FALSE(Mover->SetActorLocation(FVector(1100, 0, 100), true, &Hit));
    EXPECT_EQ(Mover->GetActorLocation(), FVector(970, 0, 100));
    EXPECT_TRUE(Hit.bBlockingHit);
    EXPECT_TRUE(Hit.bStartPenetrating);
    ExpectNear(Hit.Normal, FVector(-1, 0, 0), "the way out");
    EXPECT_NEAR(Hit.PenetrationDepth, 30.0, 1e-9);

    EXPECT_TRUE(Mover->SetActorLocation(FVector(970, 200, 100), true, &Hit)) << "along the wall, inside it";
    EXPECT_FALSE(Hit.bBlockingHit);
    EXPECT_TRUE(Mover->SetActorLocation(FVector(870, 200, 100), true, &Hit)) << "out of it";
    EXPECT_FALSE(Hit.bBlockingHit);
    EXPECT_EQ(Mover->GetActorLocation(), FVector(870, 200, 100));

    // Leaving the floor it is 20 cm into, straight up into the ceiling, whose underside is at z 200.
    Mover->SetActorLocation(FVector(0, 3000, 20));
    EXPECT_TRUE(Mover->SetActorLocation(FVector(0, 3000, 400), true, &Hit));
    ExpectNear(Mover->GetActorLocation(), FVector(0, 3000, 160), "under the ceiling");
    EXPECT_EQ(Hit.GetActor(), Ceiling);
    EXPECT_FALSE(Hit.bStartPenetrating);
    EXPECT_NEAR(Hit.Time, 140.0 / 380.0, 1e-9);
}

TEST(PhysicsSweptMove, AMoverIgnoresItsOwnActorAndWhatDoesNotBlockIt)
{
    FPhysicsTestWorld Test;
    AActor* Wall = Test.AddWall();
    APhysicsTestMover* Mover = Test.SpawnAlways<APhysicsTestMover>(FVector(0, 0, 100));
    // Its own shield ahead of it, a trigger, and a pawn-ignoring box all lie in its way.
    UBoxComponent* Shield = NewObject<UBoxComponent>(Mover, FName("Shield"));
    Shield->SetCollisionProfileName(FCollisionProfile::BlockAll_ProfileName());
    Shield->SetupAttachment(Mover->Sphere.Get());
    Shield->SetRelativeLocation(FVector(100, 0, 0));
    Shield->RegisterComponent();
    Test.AddBox(FVector(400, 0, 100), FVector(20, 100, 100), FCollisionProfile::OverlapAll_ProfileName());
    AActor* Glass = Test.AddBox(FVector(600, 0, 100), FVector(20, 100, 100));
    Cast<UPrimitiveComponent>(Glass->GetRootComponent())->SetCollisionResponseToChannel(ECC_Pawn, ECR_Ignore);

    FHitResult Hit;
    EXPECT_TRUE(Mover->SetActorLocation(FVector(2000, 0, 100), true, &Hit));
    EXPECT_EQ(Hit.GetActor(), Wall);
    EXPECT_NEAR(Mover->GetActorLocation().X, 940.0, 1e-9);

    // With its collision off an actor moves through everything.
    Mover->SetActorLocation(FVector(0, 0, 100));
    Mover->SetActorEnableCollision(false);
    EXPECT_TRUE(Mover->SetActorLocation(FVector(2000, 0, 100), true, &Hit));
    EXPECT_FALSE(Hit.bBlockingHit);
    EXPECT_EQ(Mover->GetActorLocation(), FVector(2000, 0, 100));
}

TEST(PhysicsSweptMove, ABoxMovesUnsweptAndACapsuleTurnsWithoutSweeping)
{
    FPhysicsTestWorld Test;
    Test.AddWall();
    AActor* Crate = Test.AddBox(FVector(0, 0, 100), FVector(50));
    FHitResult Hit;
    EXPECT_TRUE(Crate->SetActorLocation(FVector(1000, 0, 100), true, &Hit));
    EXPECT_FALSE(Hit.bBlockingHit);
    EXPECT_EQ(Crate->GetActorLocation(), FVector(1000, 0, 100));

    APhysicsTestCapsule* Capsule = Test.SpawnAlways<APhysicsTestCapsule>(FVector(0, 2000, 90));
    EXPECT_TRUE(Capsule->SetActorLocationAndRotation(FVector(0, 2000, 90), FRotator(0, 90, 0), true, &Hit));
    EXPECT_EQ(Capsule->GetActorRotation(), FRotator(0, 90, 0));
}

TEST(PhysicsSweptMove, ATeleportIsSeenByTheNextQuery)
{
    FPhysicsTestWorld Test;
    AActor* Wall = Test.AddWall();
    APhysicsTestCapsule* Target = Test.SpawnAlways<APhysicsTestCapsule>(FVector(500, 0, 90));
    const FVector Eye(0, 0, 100);

    // The rewind: teleport the target back 200 cm, trace, and put it back.
    Target->GetRootComponent()->SetWorldLocation(FVector(300, 0, 90), false, nullptr, ETeleportType::TeleportPhysics);
    EXPECT_NEAR(Test.Trace(Eye, FVector(2000, 0, 100)).ImpactPoint.X, 266.0, 1e-9);
    Target->GetRootComponent()->SetWorldLocation(FVector(500, 0, 90), false, nullptr, ETeleportType::TeleportPhysics);
    EXPECT_NEAR(Test.Trace(Eye, FVector(2000, 0, 100)).ImpactPoint.X, 466.0, 1e-9);

    // The wall moved far away with an unswept move.
    Target->Destroy();
    Wall->SetActorLocation(FVector(20000, 0, 100));
    EXPECT_FALSE(Test.Trace(Eye, FVector(2000, 0, 100)).bBlockingHit);
    EXPECT_NEAR(Test.Trace(Eye, FVector(25000, 0, 100)).ImpactPoint.X, 19980.0, 1e-9);
}

TEST(PhysicsSweptMove, ChildrenFollowTheirParentsMovesTurnsAndScales)
{
    FPhysicsTestWorld Test;
    APhysicsTestMover* Carrier = Test.SpawnAlways<APhysicsTestMover>(FVector(0, 0, 100));
    // A crate held 200 cm ahead of the carrier, 10 cm each way.
    UBoxComponent* Crate = NewObject<UBoxComponent>(Carrier, FName("Crate"));
    Crate->SetBoxExtent(FVector(10));
    Crate->SetCollisionProfileName(FCollisionProfile::BlockAll_ProfileName());
    Crate->SetupAttachment(Carrier->Sphere.Get());
    Crate->SetRelativeLocation(FVector(200, 0, 0));
    Crate->RegisterComponent();
    // Down through where the crate is, level with the carrier's centre.
    auto CrateTopAt = [&](double X, double Y)
    {
        const FHitResult Hit = Test.Trace(FVector(X, Y, 500), FVector(X, Y, -500));
        return Hit.GetComponent() == Crate ? Hit.ImpactPoint.Z : 0.0;
    };
    EXPECT_EQ(CrateTopAt(200, 0), 110.0);

    Carrier->SetActorLocation(FVector(1000, 0, 100));
    EXPECT_EQ(CrateTopAt(200, 0), 0.0);
    EXPECT_EQ(CrateTopAt(1200, 0), 110.0);

    Carrier->SetActorRotation(FRotator(0, 90, 0));
    EXPECT_EQ(CrateTopAt(1200, 0), 0.0);
    EXPECT_NEAR(CrateTopAt(1000, 200), 110.0, 1e-9);

    Carrier->SetActorScale3D(FVector(2));
    EXPECT_NEAR(CrateTopAt(1000, 400), 120.0, 1e-9) << "twice as far and twice as big";
}
