// Scene components: world transforms of attached components and sockets, attachment rules, refused cycles,
// moves through the move hook, and rotations that read back as they were set.
#include "WorldTestFixture.h"

#include "World/Actor.h"
#include "World/SceneComponent.h"

#include <gtest/gtest.h>

namespace
{
// Leaves room for the rounding of doubles when positions are turned by a quaternion; exact
// comparison would be too strict.
constexpr double Tolerance = 1e-9;
}

// A component with one socket ("Muzzle") 50 cm ahead of it, as a mesh's bone would be.
class USocketTestComponent : public USceneComponent
{
    GENERATED_BODY(USocketTestComponent, USceneComponent)

public:
    // Must name the same socket as GetSocketTransform below, since the sight is attached through
    // it.
    bool DoesSocketExist(FName SocketName) const override { return SocketName == FName("Muzzle"); }
    FTransform GetSocketTransform(FName SocketName, ERelativeTransformSpace TransformSpace) const override
    {
        if (SocketName == FName("Muzzle") && TransformSpace == RTS_World)
        {
            // The left transform applies first: the 50 cm offset lies in the component's space and
            // is then scaled, turned and moved with the component. With the gun at (80, 10, 0) and
            // turned 90 degrees, the socket is at (80, 60, 0).
            return FTransform(FVector(50, 0, 0)) * GetComponentTransform();
        }
        // Other sockets and other transform spaces are left to the base class.
        return Super::GetSocketTransform(SocketName, TransformSpace);
    }
};

// Records every move that reaches the hook, as the collision layer's components will see them.
class UMoveRecordingComponent : public USceneComponent
{
    GENERATED_BODY(UMoveRecordingComponent, USceneComponent)

public:
    struct FMove
    {
        FVector Delta;
        bool bSweep;
        ETeleportType Teleport;
    };
    std::vector<FMove> Moves;
    bool bBlockEverything = false;

protected:
    bool MoveComponentImpl(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit,
                           ETeleportType Teleport) override
    {
        // Recorded before the block below is tested, so a refused sweep is listed as well.
        Moves.push_back(FMove{Delta, bSweep, Teleport});
        if (bSweep && bBlockEverything)
        {
            // Returning without the base call leaves the component where it was. Moves without a
            // sweep are not held up by the flag.
            return false;
        }
        return Super::MoveComponentImpl(Delta, NewRotation, bSweep, OutHit, Teleport);
    }
};

class ASceneTestActor : public AActor
{
    GENERATED_BODY(ASceneTestActor, AActor)

public:
    // Builds the chain root, gun, sight. The order matters, because a component has to exist
    // before another can be attached to it.
    ASceneTestActor()
    {
        Root = CreateDefaultSubobject<UMoveRecordingComponent>(FName("Root"));
        SetRootComponent(Root.Get());
        Gun = CreateDefaultSubobject<USocketTestComponent>(FName("Gun"));
        Gun->SetupAttachment(Root.Get());
        Gun->SetRelativeLocation(FVector(10, 20, 0));
        Sight = CreateDefaultSubobject<USceneComponent>(FName("Sight"));
        // Attached to the socket, not to the gun's origin, so the relative location below counts
        // from the muzzle. Seen from the unturned root the sight is at (10 + 50, 20, 5).
        Sight->SetupAttachment(Gun.Get(), FName("Muzzle"));
        Sight->SetRelativeLocation(FVector(0, 0, 5));
    }

    TObjectPtr<UMoveRecordingComponent> Root;
    TObjectPtr<USocketTestComponent> Gun;
    TObjectPtr<USceneComponent> Sight;
};

TEST(WorldSceneComponent, ChildrenFollowTheirParentAndSocketsAtOnce)
{
    FWorldTestWorld Test;
    // The rotator's order is pitch, yaw, roll, so 90 is the yaw.
    ASceneTestActor* Actor = Test.Spawn<ASceneTestActor>(FVector(100, 0, 0), FRotator(0, 90, 0));

    // Turned 90 degrees: the gun's +X offset points along world +Y, its +Y offset along world -X.
    EXPECT_TRUE(Actor->Gun->GetComponentLocation().Equals(FVector(80, 10, 0), Tolerance));
    // The sight's offset from the root, (60, 20, 5), turns into (-20, 60, 5), and adding the
    // actor's (100, 0, 0) gives (80, 60, 5).
    EXPECT_TRUE(Actor->Sight->GetComponentLocation().Equals(FVector(80, 60, 5), Tolerance));
    EXPECT_TRUE(Actor->GetActorForwardVector().Equals(FVector(0, 1, 0), Tolerance));
    EXPECT_TRUE(Actor->GetActorRightVector().Equals(FVector(-1, 0, 0), Tolerance));

    Actor->SetActorLocation(FVector(0, 0, 300));
    // Read directly after the move with no step between, so a stale cached transform of the
    // grandchild would show here.
    EXPECT_TRUE(Actor->Sight->GetComponentLocation().Equals(FVector(-20, 60, 305), Tolerance));
    EXPECT_TRUE(Actor->Sight->GetComponentRotation().Equals(FRotator(0, 90, 0), Tolerance));

    Actor->SetActorScale3D(FVector(2, 2, 2));
    // The root's scale stretches the gun's offset to (20, 40, 0) before the turn makes it (-40,
    // 20, 0).
    EXPECT_TRUE(Actor->Gun->GetComponentLocation().Equals(FVector(-40, 20, 300), Tolerance));
}

TEST(WorldSceneComponent, AttachmentRulesKeepRelativeKeepWorldOrSnap)
{
    FWorldTestWorld Test;
    // At yaw 180 both X and Y of a relative offset change sign, which tells the three rules apart.
    ASceneTestActor* Carrier = Test.Spawn<ASceneTestActor>(FVector(500, 0, 0), FRotator(0, 180, 0));
    struct FCase
    {
        const char* What;
        FAttachmentTransformRules Rules;
        FVector ExpectedWorld;
    };
    // All three expectations start from the carrier at (500, 0, 0). Keeping the relative (10, 20,
    // 0) gives (500 - 10, -20, 0), keeping the world location leaves the mark at the origin, and
    // snapping puts it on the carrier.
    const FCase Cases[] = {
        {"keep relative", FAttachmentTransformRules::KeepRelativeTransform, FVector(490, -20, 0)},
        {"keep world", FAttachmentTransformRules::KeepWorldTransform, FVector(0, 0, 0)},
        {"snap", FAttachmentTransformRules::SnapToTargetNotIncludingScale, FVector(500, 0, 0)},
    };
    for (const FCase& Case : Cases)
    {
        ASceneTestActor* Mark = Test.Spawn<ASceneTestActor>();
        // Not attached yet, so this relative location is also the world location.
        Mark->Root->SetRelativeLocation(FVector(10, 20, 0));
        if (Case.Rules.LocationRule == EAttachmentRule::KeepWorld)
        {
            // The keep-world case starts from the origin, which is where it is expected to remain.
            Mark->SetActorLocation(FVector::ZeroVector);
        }
        ASSERT_TRUE(Mark->AttachToActor(Carrier, Case.Rules)) << Case.What;
        EXPECT_TRUE(Mark->GetActorLocation().Equals(Case.ExpectedWorld, 1e-6))
            << Case.What << ": " << *Mark->GetActorLocation().ToString();
        EXPECT_EQ(Mark->GetAttachParentActor(), Carrier) << Case.What;

        // The mark follows its carrier, and when the carrier goes it stays where it was.
        Carrier->SetActorLocation(Carrier->GetActorLocation() + FVector(0, 0, 100));
        const FVector Followed = Mark->GetActorLocation();
        EXPECT_NEAR(Followed.Z, Case.ExpectedWorld.Z + 100, 1e-6) << Case.What;
        // The carrier is shared by all cases, so it goes back before the next one. The mark
        // follows it down and is at its expected place when it is detached.
        Carrier->SetActorLocation(Carrier->GetActorLocation() - FVector(0, 0, 100));
        Mark->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
        EXPECT_TRUE(Mark->GetActorLocation().Equals(Case.ExpectedWorld, 1e-6)) << Case.What;
    }

    ASceneTestActor* Mark = Test.Spawn<ASceneTestActor>();
    Mark->AttachToActor(Carrier, FAttachmentTransformRules::KeepWorldTransform);
    const FVector Before = Mark->GetActorLocation();
    // Destroying the carrier has to detach the mark and keep its world location, with no call to
    // DetachFromActor.
    Carrier->Destroy();
    EXPECT_EQ(Mark->GetAttachParentActor(), nullptr);
    EXPECT_TRUE(Mark->GetActorLocation().Equals(Before, 1e-6));
}

TEST(WorldSceneComponent, DetachingWithKeepWorldKeepsTheWorldScaleAndRotation)
{
    FWorldTestWorld Test;
    ASceneTestActor* Carrier = Test.Spawn<ASceneTestActor>(FVector(500, 0, 0), FRotator(0, 90, 0));
    Carrier->SetActorScale3D(FVector(2, 2, 2));
    ASceneTestActor* Mark = Test.Spawn<ASceneTestActor>();
    // The mark's own transform is the identity, so it takes on the carrier's location, yaw and
    // scale, and its world scale becomes 2.
    ASSERT_TRUE(Mark->AttachToActor(Carrier, FAttachmentTransformRules::KeepRelativeTransform));
    ASSERT_TRUE(Mark->Root->GetComponentScale().Equals(FVector(2, 2, 2), 1e-9));

    // Without a parent to supply them, scale 2 and yaw 90 have to be written into the mark's own
    // relative transform, or it would fall back to scale 1 and yaw 0.
    Mark->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
    EXPECT_EQ(Mark->GetAttachParentActor(), nullptr);
    EXPECT_TRUE(Mark->Root->GetComponentScale().Equals(FVector(2, 2, 2), 1e-9))
        << *Mark->Root->GetComponentScale().ToString();
    EXPECT_NEAR(Mark->GetActorRotation().Yaw, 90.0, 1e-9);
    EXPECT_TRUE(Mark->GetActorLocation().Equals(FVector(500, 0, 0), 1e-9)) << *Mark->GetActorLocation().ToString();
}

TEST(WorldSceneComponent, AttachingToItselfOrBelowItselfIsRefused)
{
    FWorldTestWorld Test;
    ASceneTestActor* Actor = Test.Spawn<ASceneTestActor>();
    EXPECT_FALSE(Actor->Root->AttachToComponent(Actor->Root.Get(), FAttachmentTransformRules::KeepRelativeTransform));
    // The sight hangs two levels below the root, so looking at the direct parent alone would miss
    // this cycle.
    EXPECT_FALSE(Actor->Root->AttachToComponent(Actor->Sight.Get(), FAttachmentTransformRules::KeepRelativeTransform));
    EXPECT_FALSE(Actor->Root->AttachToComponent(nullptr, FAttachmentTransformRules::KeepRelativeTransform));
    // A refused attachment must also leave the existing links, including the socket name, as they
    // were.
    EXPECT_EQ(Actor->Root->GetAttachParent(), nullptr);
    EXPECT_EQ(Actor->Sight->GetAttachParent(), Actor->Gun.Get());
    EXPECT_EQ(Actor->Sight->GetAttachSocketName(), FName("Muzzle"));
}

TEST(WorldSceneComponent, EveryMoveOfTheRootReachesTheMoveHookWithItsSweepAndTeleport)
{
    FWorldTestWorld Test;
    ASceneTestActor* Actor = Test.Spawn<ASceneTestActor>();
    // Spawning may already have moved the root, so the list is emptied before the counted moves.
    Actor->Root->Moves.clear();

    // The root goes from the origin to (10, 0, 0), then (10, 50, 0), then (0, 0, 5). The hook gets
    // differences, so the last delta is (-10, -50, 5).
    Actor->SetActorLocation(FVector(10, 0, 0), true, nullptr, ETeleportType::None);
    Actor->SetActorLocation(FVector(10, 50, 0), false, nullptr, ETeleportType::TeleportPhysics);
    Actor->SetActorTransform(FTransform(FVector(0, 0, 5)), false, nullptr, ETeleportType::TeleportPhysics);
    ASSERT_EQ(Actor->Root->Moves.size(), 3u);
    EXPECT_TRUE(Actor->Root->Moves[0].bSweep);
    EXPECT_EQ(Actor->Root->Moves[0].Teleport, ETeleportType::None);
    EXPECT_TRUE(Actor->Root->Moves[1].Delta.Equals(FVector(0, 50, 0), Tolerance));
    EXPECT_EQ(Actor->Root->Moves[1].Teleport, ETeleportType::TeleportPhysics);
    EXPECT_TRUE(Actor->Root->Moves[2].Delta.Equals(FVector(-10, -50, 5), Tolerance));

    // A blocked sweep reports that the actor did not move.
    Actor->Root->bBlockEverything = true;
    EXPECT_FALSE(Actor->SetActorLocation(FVector(1000, 0, 0), true));
    EXPECT_TRUE(Actor->GetActorLocation().Equals(FVector(0, 0, 5), Tolerance));
    // The same target is reached without a sweep, although the component still blocks everything
    // that sweeps.
    EXPECT_TRUE(Actor->SetActorLocation(FVector(1000, 0, 0), false));
}

TEST(WorldSceneComponent, MovesThatAreNotFiniteAreRefused)
{
    FWorldTestWorld Test;
    ASceneTestActor* Actor = Test.Spawn<ASceneTestActor>(FVector(1, 2, 3));
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(Actor->SetActorLocation(FVector(NaN, 0, 0)));
    EXPECT_FALSE(Actor->SetActorTransform(FTransform(FVector(0, NaN, 0))));
    // The test takes no result from this setter, so the refusal is checked through the actor's
    // scale below, which has to remain exactly one.
    Actor->Root->SetRelativeScale3D(FVector(NaN, 1, 1));
    EXPECT_TRUE(Actor->GetActorLocation().Equals(FVector(1, 2, 3), Tolerance));
    EXPECT_EQ(Actor->GetActorScale3D(), FVector::OneVector);
}

TEST(WorldSceneComponent, ARotationSetAsARotatorReadsBackExactly)
{
    FWorldTestWorld Test;
    ASceneTestActor* Actor = Test.Spawn<ASceneTestActor>();
    // The angles are picked to be hard to keep: rebuilt from a quaternion, 359.9 could come back
    // as -0.1 and -180 as 180.
    const FRotator Rotations[] = {FRotator(0, 90, 0), FRotator(-38, 90, 0), FRotator(12.5, 359.9, 0),
                                  FRotator(0, -180, 0)};
    for (const FRotator& Rotation : Rotations)
    {
        Actor->SetActorRotation(Rotation);
        // Compared without a tolerance, so the rotator has to be kept as given and not worked out
        // again from the quaternion.
        EXPECT_EQ(Actor->GetActorRotation(), Rotation);
        Actor->SetActorLocation(FVector(5, 5, 5)); // a move keeps the rotation as it was set
        EXPECT_EQ(Actor->GetActorRotation(), Rotation);
    }
}
