// The collision scene: nearest hits, channel and profile filtering, ignore lists, switched-off bodies, changes seen
// at once, multi traces, overlaps, and agreement with testing every body one by one.
#include "Physics/CollisionProfile.h"
#include "Physics/CollisionScene.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace
{
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Actors and components are identities to the scene; these addresses are never dereferenced.
const AActor* FakeActor(int32 Index)
{
    static char Storage[16];
    return reinterpret_cast<const AActor*>(&Storage[Index]);
}

UPrimitiveComponent* FakeComponent(int32 Index)
{
    static char Storage[16];
    return reinterpret_cast<UPrimitiveComponent*>(&Storage[Index]);
}

FCollisionBodyDesc WithProfile(const char* ProfileName, const FCollisionShape& Shape, const FVector& Location,
                               const AActor* Owner = nullptr, UPrimitiveComponent* Component = nullptr)
{
    const FCollisionResponseTemplate* Profile = FCollisionProfile::Find(FName(ProfileName));
    FCollisionBodyDesc Desc;
    Desc.Shape = Shape;
    Desc.Location = Location;
    Desc.CollisionEnabled = Profile->CollisionEnabled;
    Desc.ObjectType = Profile->ObjectType;
    Desc.Responses = Profile->ResponseToChannels;
    Desc.Owner = Owner;
    Desc.Component = Component;
    return Desc;
}

FCollisionBodyDesc BlockAllBox(const FVector& Location, const FVector& HalfExtent)
{
    return WithProfile("BlockAll", FCollisionShape::MakeBox(HalfExtent), Location);
}

// A player character: the pawn profile with Visibility turned to block, as the game's characters do.
FCollisionBodyDesc Character(const FVector& Location, const AActor* Owner = nullptr,
                             UPrimitiveComponent* Component = nullptr)
{
    FCollisionBodyDesc Desc = WithProfile("Pawn", FCollisionShape::MakeCapsule(34, 88), Location, Owner, Component);
    Desc.Responses.SetResponse(ECC_Visibility, ECR_Block);
    return Desc;
}

const FCollisionQueryFilter Visibility = FCollisionQueryFilter::ByChannel(ECC_Visibility);
// The test player's eye, and the end of a rifle's 8000 cm trace.
const FVector Eye(0, 0, 164);
const FVector Aim(8000, 0, 164);

// The weapon scenarios' range: the fixture floor, a wall whose face is at x 980 and a dummy in front of it.
struct FShootingRange
{
    FCollisionScene Scene;
    FCollisionBodyHandle Floor = Scene.AddBody(BlockAllBox({0, 0, -50}, {100000, 100000, 50}));
    FCollisionBodyHandle Wall = Scene.AddBody(BlockAllBox({1000, 0, 100}, {20, 500, 300}));
    FCollisionBodyHandle Dummy =
        Scene.AddBody(WithProfile("BlockAll", FCollisionShape::MakeCapsule(40, 90), {800, 0, 90}, FakeActor(1)));
};
}

TEST(CollisionScene, ATraceReturnsTheNearestBlockingHit)
{
    FShootingRange Range;
    FCollisionSceneHit Hit;
    ASSERT_TRUE(Range.Scene.LineTraceSingle(Hit, Eye, Aim, Visibility));
    // The eye is 24 above the centre of the dummy's top cap (z 140, radius 40): 32 across (24-32-40).
    EXPECT_EQ(Hit.Body, Range.Dummy);
    EXPECT_TRUE(Hit.Hit.ImpactPoint.Equals({768, 0, 164}, 1e-9));
    EXPECT_NEAR(Hit.Hit.Distance, 768, 1e-9);

    // Over the dummy's top (z 180) the wall's face is next.
    ASSERT_TRUE(Range.Scene.LineTraceSingle(Hit, {0, 0, 190}, {8000, 0, 190}, Visibility));
    EXPECT_EQ(Hit.Body, Range.Wall);
    EXPECT_TRUE(Hit.Hit.ImpactPoint.Equals({980, 0, 190}, 1e-9));

    // At chest height a sphere of radius 10 stops 10 before the dummy's side at x 760.
    ASSERT_TRUE(Range.Scene.SweepSingle(Hit, {0, 0, 120}, {8000, 0, 120}, FCollisionShape::MakeSphere(10), Visibility));
    EXPECT_EQ(Hit.Body, Range.Dummy);
    EXPECT_TRUE(Hit.Hit.Location.Equals({750, 0, 120}, 1e-9));
    EXPECT_TRUE(Range.Scene.LineTraceTest(Eye, Aim, Visibility));
    EXPECT_FALSE(Range.Scene.LineTraceTest(Eye, {-8000, 0, 164}, Visibility));
}

TEST(CollisionScene, ResponsesAndProfilesDecideWhatBlocks)
{
    FCollisionScene Scene;
    const FCollisionBodyHandle Far = Scene.AddBody(BlockAllBox({3000, 0, 100}, {20, 500, 300}));
    FCollisionBodyDesc PlainPawn = WithProfile("Pawn", FCollisionShape::MakeCapsule(34, 88), {500, 0, 90});
    const FCollisionBodyHandle Pawn = Scene.AddBody(PlainPawn);
    const FCollisionBodyHandle Player = Scene.AddBody(Character({1000, 0, 90}));
    Scene.AddBody(WithProfile("NoCollision", FCollisionShape::MakeBox({50, 50, 300}), {200, 0, 100}));
    Scene.AddBody(WithProfile("OverlapAll", FCollisionShape::MakeSphere(50), {300, 0, 164}));

    // Visibility passes the plain pawn (the profile ignores it), the switched-off box and the overlap-only
    // sphere, and stops at the player whose Visibility blocks.
    FCollisionSceneHit Hit;
    ASSERT_TRUE(Scene.LineTraceSingle(Hit, Eye, Aim, Visibility));
    EXPECT_EQ(Hit.Body, Player);

    // The pawn channel stops at the plain pawn: pawns block pawns.
    ASSERT_TRUE(Scene.LineTraceSingle(Hit, Eye, Aim, FCollisionQueryFilter::ByChannel(ECC_Pawn)));
    EXPECT_EQ(Hit.Body, Pawn);

    // The camera channel is ignored by both pawns.
    ASSERT_TRUE(Scene.LineTraceSingle(Hit, Eye, Aim, FCollisionQueryFilter::ByChannel(ECC_Camera)));
    EXPECT_EQ(Hit.Body, Far);

    // The query's own responses cap the body's: ignoring pawns sees through both characters.
    FCollisionResponseParams IgnorePawns;
    IgnorePawns.CollisionResponse.SetResponse(ECC_Pawn, ECR_Ignore);
    ASSERT_TRUE(Scene.LineTraceSingle(Hit, Eye, Aim, FCollisionQueryFilter::ByChannel(ECC_Visibility, IgnorePawns)));
    EXPECT_EQ(Hit.Body, Far);
    // A query that only overlaps what it meets is stopped by nothing.
    EXPECT_FALSE(Scene.LineTraceSingle(
        Hit, Eye, Aim, FCollisionQueryFilter::ByChannel(ECC_Visibility, FCollisionResponseParams(ECR_Overlap))));
    EXPECT_FALSE(Scene.LineTraceTest(
        Eye, Aim, FCollisionQueryFilter::ByChannel(ECC_Visibility, FCollisionResponseParams(ECR_Overlap))));

    // Changing a body's responses is seen at once.
    ASSERT_TRUE(Scene.SetBodyResponses(Player, PlainPawn.Responses));
    ASSERT_TRUE(Scene.LineTraceSingle(Hit, Eye, Aim, Visibility));
    EXPECT_EQ(Hit.Body, Far);
}

TEST(CollisionScene, ObjectTypeQueriesSeeOnlyTheirTypes)
{
    // The bots' feelers: spheres of radius 40 over 160 cm by WorldStatic only see boxes and "BlockAll" capsules
    // (the boss, dummies) but walk through other characters.
    FCollisionScene Scene;
    Scene.AddBody(Character({100, 0, 90}));
    const FCollisionObjectQueryParams WorldStatic(ECC_WorldStatic);
    const FCollisionShape Feeler = FCollisionShape::MakeSphere(40);
    const FVector From(0, 0, 90);
    const FVector To(160, 0, 90);
    EXPECT_FALSE(Scene.SweepTest(From, To, Feeler, FCollisionQueryFilter::ByObjectTypes(WorldStatic)));

    const FCollisionBodyHandle Boss =
        Scene.AddBody(WithProfile("BlockAll", FCollisionShape::MakeCapsule(250, 450), {430, 0, 290}));
    FCollisionSceneHit Hit;
    ASSERT_TRUE(Scene.SweepSingle(Hit, From, To, Feeler, FCollisionQueryFilter::ByObjectTypes(WorldStatic)));
    EXPECT_EQ(Hit.Body, Boss);
    // The boss's segment spans z 90 to 490, so the feeler meets its side: its centre stops 290 short of the axis.
    EXPECT_TRUE(Hit.Hit.Location.Equals({140, 0, 90}, 1e-9));

    const FCollisionObjectQueryParams Pawns(ECC_Pawn);
    EXPECT_TRUE(Scene.SweepTest(From, To, Feeler, FCollisionQueryFilter::ByObjectTypes(Pawns)));
    EXPECT_FALSE(
        Scene.SweepTest(From, To, Feeler, FCollisionQueryFilter::ByObjectTypes(FCollisionObjectQueryParams())));
}

TEST(CollisionScene, AQueryMeetsABodyByTheObjectTypeItHasNow)
{
    // A character on the feeler's path turned into a static body and back, once while switched off: the queries
    // that only meet some object types follow each change, sweeps and overlaps alike.
    FCollisionScene Scene;
    Scene.AddBody(BlockAllBox({0, 0, -50}, {5000, 5000, 50}));
    const FCollisionBodyHandle Body = Scene.AddBody(Character({100, 0, 90}));
    const FCollisionQueryFilter Statics =
        FCollisionQueryFilter::ByObjectTypes(FCollisionObjectQueryParams(ECC_WorldStatic));
    FCollisionResponseParams IgnorePawns;
    IgnorePawns.CollisionResponse.SetResponse(ECC_Pawn, ECR_Ignore);
    const FCollisionQueryFilter SightPastPawns = FCollisionQueryFilter::ByChannel(ECC_Visibility, IgnorePawns);
    const FCollisionShape Feeler = FCollisionShape::MakeSphere(40);
    const FVector From(0, 0, 90);
    const FVector To(160, 0, 90);
    auto MetAsStatic = [&](const FCollisionQueryFilter& Filter)
    {
        FCollisionSceneHit Hit;
        const bool bSwept = Scene.SweepSingle(Hit, From, To, Feeler, Filter) && Hit.Body == Body;
        EXPECT_EQ(Scene.SweepTest(From, To, Feeler, Filter), bSwept);
        EXPECT_EQ(Scene.OverlapAnyTest({100, 0, 90}, FQuat::Identity, Feeler, Filter), bSwept);
        return bSwept;
    };
    EXPECT_FALSE(MetAsStatic(Statics));
    EXPECT_FALSE(MetAsStatic(SightPastPawns));

    ASSERT_TRUE(Scene.SetBodyObjectType(Body, ECC_WorldStatic));
    EXPECT_TRUE(MetAsStatic(Statics));
    EXPECT_TRUE(MetAsStatic(SightPastPawns));

    ASSERT_TRUE(Scene.SetBodyCollisionEnabled(Body, ECollisionEnabled::NoCollision));
    ASSERT_TRUE(Scene.SetBodyObjectType(Body, ECC_Pawn));
    ASSERT_TRUE(Scene.SetBodyCollisionEnabled(Body, ECollisionEnabled::QueryAndPhysics));
    EXPECT_FALSE(MetAsStatic(Statics));
    EXPECT_FALSE(MetAsStatic(SightPastPawns));
    EXPECT_TRUE(Scene.SweepTest(From, To, Feeler, FCollisionQueryFilter::ByObjectTypes(
                                                      FCollisionObjectQueryParams(ECC_Pawn))));
}

TEST(CollisionScene, IgnoredActorsTakeAllTheirComponentsAlong)
{
    FShootingRange Range;
    // The shooter's capsule holds the shot's origin, and its weapon box sits in front of it.
    const FCollisionBodyHandle Capsule = Range.Scene.AddBody(Character({0, 0, 88}, FakeActor(0), FakeComponent(0)));
    FCollisionBodyDesc Weapon = BlockAllBox({60, 0, 164}, {20, 5, 5});
    Weapon.Owner = FakeActor(0);
    Weapon.Component = FakeComponent(1);
    const FCollisionBodyHandle WeaponBody = Range.Scene.AddBody(Weapon);

    FCollisionSceneHit Hit;
    ASSERT_TRUE(Range.Scene.LineTraceSingle(Hit, Eye, Aim, Visibility));
    EXPECT_EQ(Hit.Body, Capsule);
    EXPECT_TRUE(Hit.Hit.bStartPenetrating);

    const FCollisionQueryParams Shot(FName("HCWeaponTrace"), true, FakeActor(0));
    ASSERT_TRUE(Range.Scene.LineTraceSingle(Hit, Eye, Aim, Visibility, Shot));
    EXPECT_EQ(Hit.Body, Range.Dummy);
    EXPECT_EQ(Range.Scene.GetBody(Hit.Body)->Owner, FakeActor(1));

    // Ignoring only the capsule component leaves the weapon in the way.
    FCollisionQueryParams CapsuleOnly;
    CapsuleOnly.AddIgnoredComponent(reinterpret_cast<const UPrimitiveComponent*>(FakeComponent(0)));
    ASSERT_TRUE(Range.Scene.LineTraceSingle(Hit, Eye, Aim, Visibility, CapsuleOnly));
    EXPECT_EQ(Hit.Body, WeaponBody);
    EXPECT_EQ(Range.Scene.GetBody(Hit.Body)->Component, FakeComponent(1));

    // Ignoring the shooter and the target, as a line-of-sight test does, reaches the wall.
    FCollisionQueryParams LineOfSight(FName("HCBotLos"), true, FakeActor(0));
    LineOfSight.AddIgnoredActor(FakeActor(1));
    ASSERT_TRUE(Range.Scene.LineTraceSingle(Hit, Eye, Aim, Visibility, LineOfSight));
    EXPECT_EQ(Hit.Body, Range.Wall);
}

TEST(CollisionScene, BodiesWithoutQueryCollisionAreNotMet)
{
    FShootingRange Range;
    const FCollisionQueryParams Params;
    struct
    {
        ECollisionEnabled::Type State;
        bool bSeen;
    } const Cases[] = {
        {ECollisionEnabled::NoCollision, false},
        {ECollisionEnabled::PhysicsOnly, false},
        {ECollisionEnabled::QueryOnly, true},
        {ECollisionEnabled::QueryAndPhysics, true},
    };
    for (const auto& Case : Cases)
    {
        ASSERT_TRUE(Range.Scene.SetBodyCollisionEnabled(Range.Dummy, Case.State));
        FCollisionSceneHit Hit;
        ASSERT_TRUE(Range.Scene.LineTraceSingle(Hit, Eye, Aim, Visibility));
        EXPECT_EQ(Hit.Body == Range.Dummy, Case.bSeen) << int(Case.State);
        EXPECT_EQ(Range.Scene.OverlapAnyTest({800, 0, 90}, FQuat::Identity, FCollisionShape::MakeSphere(5),
                                             Visibility),
                  Case.bSeen)
            << int(Case.State);
    }
}

TEST(CollisionScene, ABodySwitchedBackOnIsMetWhereItWasMovedAndAsItWasReshapedWhileOff)
{
    FShootingRange Range;
    FCollisionScene& Scene = Range.Scene;
    ASSERT_TRUE(Scene.SetBodyCollisionEnabled(Range.Dummy, ECollisionEnabled::NoCollision));
    ASSERT_TRUE(Scene.SetBodyTransform(Range.Dummy, {400, 0, 90}, FQuat::Identity));
    ASSERT_TRUE(Scene.SetBodyShape(Range.Dummy, FCollisionShape::MakeCapsule(20, 90)));
    FCollisionSceneHit Hit;
    ASSERT_TRUE(Scene.LineTraceSingle(Hit, Eye, Aim, Visibility));
    EXPECT_EQ(Hit.Body, Range.Wall);

    ASSERT_TRUE(Scene.SetBodyCollisionEnabled(Range.Dummy, ECollisionEnabled::QueryOnly));
    ASSERT_TRUE(Scene.LineTraceSingle(Hit, Eye, Aim, Visibility));
    EXPECT_EQ(Hit.Body, Range.Dummy);
    // 4 above the top cap's centre (z 160) of a radius-20 capsule at x 400.
    EXPECT_NEAR(Hit.Hit.ImpactPoint.X, 400 - FMath::Sqrt(384.0), 1e-9);
    EXPECT_TRUE(Scene.OverlapAnyTest({400, 0, 90}, FQuat::Identity, FCollisionShape::MakeSphere(5), Visibility));
}

TEST(CollisionScene, TellsWhetherAnythingAQueryCouldMeetChangedWithinARegion)
{
    // The region round the dummy (x 760 to 840); two more dummies far from it, one of them owned by actor 2, whom
    // the query ignores.
    const FBox Region(FVector(700, -100, 0), FVector(900, 100, 200));
    FCollisionQueryParams IgnoringActor2;
    IgnoringActor2.AddIgnoredActor(FakeActor(2));
    enum class EChange
    {
        None,
        MoveInside,
        MoveFarAway,
        MoveIntoRegion,
        MoveOutOfRegion,
        Reshape,
        ChangeResponses,
        SwitchOff,
        MoveWhileOff,
        AddInside,
        RemoveInside,
        MoveIgnoredIntoRegion,
        TooManyElsewhere,
        TurnRoundInPlace,
        TurnBoxInside,
    };
    struct
    {
        EChange Change;
        bool bChanged;
    } const Cases[] = {
        {EChange::None, false},          {EChange::MoveInside, true},       {EChange::MoveFarAway, false},
        {EChange::MoveIntoRegion, true}, {EChange::MoveOutOfRegion, true},  {EChange::Reshape, true},
        {EChange::ChangeResponses, true}, {EChange::SwitchOff, true},       {EChange::MoveWhileOff, false},
        {EChange::AddInside, true},      {EChange::RemoveInside, true},     {EChange::MoveIgnoredIntoRegion, false},
        {EChange::TooManyElsewhere, true},  {EChange::TurnRoundInPlace, false}, {EChange::TurnBoxInside, true},
    };
    for (const auto& Case : Cases)
    {
        FShootingRange Range;
        FCollisionScene& Scene = Range.Scene;
        const FCollisionBodyHandle Far =
            Scene.AddBody(WithProfile("BlockAll", FCollisionShape::MakeCapsule(40, 90), {5000, 0, 90}, FakeActor(3)));
        const FCollisionBodyHandle Ignored =
            Scene.AddBody(WithProfile("BlockAll", FCollisionShape::MakeCapsule(40, 90), {6000, 0, 90}, FakeActor(2)));
        if (Case.Change == EChange::MoveWhileOff)
        {
            Scene.SetBodyCollisionEnabled(Range.Dummy, ECollisionEnabled::NoCollision);
        }
        const FCollisionBodyHandle Crate =
            Case.Change == EChange::TurnBoxInside ? Scene.AddBody(BlockAllBox({750, 0, 50}, {10, 20, 10})) : Range.Dummy;
        const uint64 Since = Scene.GetRevision();
        switch (Case.Change)
        {
        case EChange::None:
            break;
        case EChange::MoveInside:
            Scene.SetBodyTransform(Range.Dummy, {801, 0, 90}, FQuat::Identity);
            break;
        case EChange::MoveFarAway:
            Scene.SetBodyTransform(Far, {5100, 0, 90}, FQuat::Identity);
            break;
        case EChange::MoveIntoRegion:
            Scene.SetBodyTransform(Far, {800, 300, 90}, FQuat::Identity);
            break;
        case EChange::MoveOutOfRegion:
            Scene.SetBodyTransform(Range.Dummy, {5000, 500, 90}, FQuat::Identity);
            break;
        case EChange::Reshape:
            Scene.SetBodyShape(Range.Dummy, FCollisionShape::MakeCapsule(20, 90));
            break;
        case EChange::ChangeResponses:
            Scene.SetBodyResponses(Range.Dummy, FCollisionResponseContainer(ECR_Ignore));
            break;
        case EChange::SwitchOff:
            Scene.SetBodyCollisionEnabled(Range.Dummy, ECollisionEnabled::NoCollision);
            break;
        case EChange::MoveWhileOff:
            Scene.SetBodyTransform(Range.Dummy, {810, 0, 90}, FQuat::Identity);
            break;
        case EChange::AddInside:
            Scene.AddBody(BlockAllBox({750, 0, 50}, {10, 10, 10}));
            break;
        case EChange::RemoveInside:
            Scene.RemoveBody(Range.Dummy);
            break;
        case EChange::MoveIgnoredIntoRegion:
            Scene.SetBodyTransform(Ignored, {800, 0, 90}, FQuat::Identity);
            break;
        case EChange::TooManyElsewhere:
            for (int32 Move = 0; Move <= FCollisionScene::RememberedChanges; ++Move)
            {
                Scene.SetBodyTransform(Far, {5001.0 + Move, 0, 90}, FQuat::Identity);
            }
            break;
        case EChange::TurnRoundInPlace:
        case EChange::TurnBoxInside:
        {
            // A capsule is met alike however it is turned; a box is not. Both keep the rotation they are given.
            const FQuat Turned(FVector::UpVector, 1.0);
            Scene.SetBodyTransform(Crate, Scene.GetBody(Crate)->Location, Turned);
            EXPECT_EQ(Scene.GetBody(Crate)->Rotation, Turned);
            break;
        }
        }
        EXPECT_EQ(Scene.HasChangedWithin(Region, Since, IgnoringActor2), Case.bChanged) << int(Case.Change);
        EXPECT_FALSE(Scene.HasChangedWithin(Region, Scene.GetRevision(), IgnoringActor2)) << int(Case.Change);
    }
    FCollisionScene Other;
    EXPECT_NE(Other.GetSerial(), FShootingRange().Scene.GetSerial()) << "each scene has a serial of its own";
}

TEST(CollisionScene, ChangesAreSeenByTheNextQuery)
{
    FShootingRange Range;
    FCollisionScene& Scene = Range.Scene;
    FCollisionSceneHit Hit;

    // Teleport the dummy aside and the shot goes on to the wall; the wall moved to x 20000 is out of range.
    ASSERT_TRUE(Scene.SetBodyTransform(Range.Dummy, {800, 300, 90}, FQuat::Identity));
    ASSERT_TRUE(Scene.LineTraceSingle(Hit, Eye, Aim, Visibility));
    EXPECT_EQ(Hit.Body, Range.Wall);
    ASSERT_TRUE(Scene.SetBodyTransform(Range.Wall, {20000, 0, 100}, FQuat::Identity));
    EXPECT_FALSE(Scene.LineTraceTest(Eye, Aim, Visibility));

    // A small step (inside the tree's margin) is seen as exactly as a long one.
    ASSERT_TRUE(Scene.SetBodyTransform(Range.Dummy, {800, 2, 90}, FQuat::Identity));
    ASSERT_TRUE(Scene.LineTraceSingle(Hit, Eye, Aim, Visibility));
    EXPECT_EQ(Hit.Body, Range.Dummy);
    // 2 off the axis and 24 above the top cap's centre: sqrt(1600 - 576 - 4) short of x 800.
    EXPECT_NEAR(Hit.Hit.ImpactPoint.X, 800 - FMath::Sqrt(1020.0), 1e-9);

    // Shrinking the dummy to radius 1 lets the shot pass 2 cm beside it.
    ASSERT_TRUE(Scene.SetBodyShape(Range.Dummy, FCollisionShape::MakeCapsule(1, 90)));
    EXPECT_FALSE(Scene.LineTraceTest(Eye, Aim, Visibility));
    ASSERT_TRUE(Scene.SetBodyShape(Range.Dummy, FCollisionShape::MakeCapsule(40, 90)));

    // A turned box: the wall turned 90 degrees at x 1000 spans x 500 to 1500 behind the dummy.
    ASSERT_TRUE(Scene.SetBodyTransform(Range.Wall, {1000, 0, 100}, FQuat(FVector::UpVector, UE_DOUBLE_HALF_PI)));
    ASSERT_TRUE(Scene.SetBodyTransform(Range.Dummy, {800, 300, 90}, FQuat::Identity));
    ASSERT_TRUE(Scene.LineTraceSingle(Hit, Eye, Aim, Visibility));
    EXPECT_EQ(Hit.Body, Range.Wall);
    EXPECT_TRUE(Hit.Hit.ImpactPoint.Equals({500, 0, 164}, 1e-9));

    // A removed body is gone, and its handle stays dead after the slot is used again.
    ASSERT_TRUE(Scene.RemoveBody(Range.Wall));
    EXPECT_FALSE(Scene.RemoveBody(Range.Wall));
    EXPECT_EQ(Scene.GetBody(Range.Wall), nullptr);
    EXPECT_FALSE(Scene.SetBodyTransform(Range.Wall, {1000, 0, 100}, FQuat::Identity));
    EXPECT_FALSE(Scene.LineTraceTest(Eye, Aim, Visibility));
    const FCollisionBodyHandle NewWall = Scene.AddBody(BlockAllBox({1000, 0, 100}, {20, 500, 300}));
    EXPECT_EQ(NewWall.Index, Range.Wall.Index);
    EXPECT_NE(NewWall, Range.Wall);
    EXPECT_EQ(Scene.GetBody(Range.Wall), nullptr);
    EXPECT_EQ(Scene.GetNumBodies(), 3);
}

TEST(CollisionScene, ABodyWithoutAFiniteLocationWaitsOutOfTheQueries)
{
    FShootingRange Range;
    FCollisionScene& Scene = Range.Scene;
    ASSERT_TRUE(Scene.SetBodyTransform(Range.Dummy, {NaN, 0, 90}, FQuat::Identity));
    FCollisionSceneHit Hit;
    ASSERT_TRUE(Scene.LineTraceSingle(Hit, Eye, Aim, Visibility));
    EXPECT_EQ(Hit.Body, Range.Wall);
    ASSERT_NE(Scene.GetBody(Range.Dummy), nullptr);

    // Bounds that overflow are as good as none.
    const FCollisionBodyHandle Huge = Scene.AddBody(BlockAllBox({1e308, 0, 100}, {1e308, 1000, 1000}));
    ASSERT_TRUE(Scene.LineTraceSingle(Hit, Eye, Aim, Visibility));
    EXPECT_EQ(Hit.Body, Range.Wall);
    EXPECT_TRUE(Scene.RemoveBody(Huge));

    const FCollisionBodyHandle Lost = Scene.AddBody(BlockAllBox({NaN, NaN, NaN}, {10, 10, 10}));
    EXPECT_NE(Scene.GetBody(Lost), nullptr);
    ASSERT_TRUE(Scene.SetBodyTransform(Lost, {100, 0, 164}, FQuat::Identity));
    ASSERT_TRUE(Scene.LineTraceSingle(Hit, Eye, Aim, Visibility));
    EXPECT_EQ(Hit.Body, Lost);
    ASSERT_TRUE(Scene.SetBodyTransform(Range.Dummy, {800, 0, 90}, FQuat::Identity));
    EXPECT_TRUE(Scene.RemoveBody(Lost));
    ASSERT_TRUE(Scene.LineTraceSingle(Hit, Eye, Aim, Visibility));
    EXPECT_EQ(Hit.Body, Range.Dummy);
}

TEST(CollisionScene, StartsInsideComeFirstAndRefusedQueriesMeetNothing)
{
    FShootingRange Range;
    FCollisionSceneHit Hit;
    // Inside the dummy: a hit at distance 0, although the wall is on the way too.
    ASSERT_TRUE(Range.Scene.LineTraceSingle(Hit, {800, 0, 100}, {2000, 0, 100}, Visibility));
    EXPECT_EQ(Hit.Body, Range.Dummy);
    EXPECT_TRUE(Hit.Hit.bStartPenetrating);
    EXPECT_EQ(Hit.Hit.Distance, 0.0);
    EXPECT_NEAR(Hit.Hit.PenetrationDepth, 40, 1e-9);

    struct
    {
        FVector Start;
        FVector End;
        FCollisionShape Shape;
    } const Refused[] = {
        {{800, 0, 100}, {800, 0, 100}, FCollisionShape()},
        {{NaN, 0, 100}, {2000, 0, 100}, FCollisionShape()},
        {{0, 0, 100}, {2000, NaN, 100}, FCollisionShape::MakeSphere(10)},
        {{0, 0, 100}, {2000, 0, 100}, FCollisionShape::MakeBox({10, 10, 10})},
    };
    for (const auto& Case : Refused)
    {
        EXPECT_FALSE(Range.Scene.SweepSingle(Hit, Case.Start, Case.End, Case.Shape, Visibility));
        EXPECT_FALSE(Hit.Hit.bBlockingHit);
        EXPECT_FALSE(Hit.Body.IsSet());
        EXPECT_FALSE(Hit.Hit.TraceStart.ContainsNaN() || Hit.Hit.TraceEnd.ContainsNaN());
        EXPECT_FALSE(Range.Scene.SweepTest(Case.Start, Case.End, Case.Shape, Visibility));
        if (!Case.Shape.IsBox())
        {
            TArray<FCollisionSceneHit> Hits;
            EXPECT_FALSE(Range.Scene.LineTraceMulti(Hits, Case.Start, Case.End, Visibility));
            EXPECT_TRUE(Hits.IsEmpty());
        }
    }
}

TEST(CollisionScene, MultiTracesListOverlapsBeforeTheBlock)
{
    FShootingRange Range;
    FCollisionScene& Scene = Range.Scene;
    // Overlap-only spheres at x 300 and 500 before the dummy (met at x 768) and one at 900 behind it.
    const FCollisionBodyHandle Second =
        Scene.AddBody(WithProfile("OverlapAll", FCollisionShape::MakeSphere(10), {500, 0, 164}));
    const FCollisionBodyHandle First =
        Scene.AddBody(WithProfile("OverlapAll", FCollisionShape::MakeSphere(10), {300, 0, 164}));
    Scene.AddBody(WithProfile("OverlapAll", FCollisionShape::MakeSphere(10), {900, 0, 164}));

    TArray<FCollisionSceneHit> Hits;
    ASSERT_TRUE(Scene.LineTraceMulti(Hits, Eye, Aim, Visibility));
    ASSERT_EQ(Hits.Num(), 3);
    EXPECT_EQ(Hits[0].Body, First);
    EXPECT_FALSE(Hits[0].Hit.bBlockingHit);
    EXPECT_NEAR(Hits[0].Hit.Distance, 290, 1e-9);
    EXPECT_EQ(Hits[1].Body, Second);
    EXPECT_NEAR(Hits[1].Hit.Distance, 490, 1e-9);
    EXPECT_EQ(Hits[2].Body, Range.Dummy);
    EXPECT_TRUE(Hits[2].Hit.bBlockingHit);

    // With nothing to block, the list holds the overlaps alone.
    ASSERT_TRUE(Scene.SetBodyCollisionEnabled(Range.Dummy, ECollisionEnabled::NoCollision));
    ASSERT_TRUE(Scene.RemoveBody(Range.Wall));
    EXPECT_FALSE(Scene.LineTraceMulti(Hits, Eye, Aim, Visibility));
    ASSERT_EQ(Hits.Num(), 3);
    EXPECT_NEAR(Hits[2].Hit.Distance, 890, 1e-9);
    // A single trace does not see overlaps at all.
    EXPECT_FALSE(Scene.LineTraceTest(Eye, Aim, Visibility));
}

TEST(CollisionScene, HitsAtTheSameTimeGoToTheEarlierSlotWhateverTheTree)
{
    // Two floor tiles share the edge x = 0; a trace straight down the shared edge meets both at once.
    for (const int32 Extra : {0, 1, 500})
    {
        FCollisionScene Scene;
        const FCollisionBodyHandle Left = Scene.AddBody(BlockAllBox({-500, 0, -50}, {500, 500, 50}));
        const FCollisionBodyHandle Right = Scene.AddBody(BlockAllBox({500, 0, -50}, {500, 500, 50}));
        for (int32 Index = 0; Index < Extra; ++Index)
        {
            Scene.AddBody(BlockAllBox({(Index % 30) * 100.0 - 1500, 2000.0 + (Index / 30) * 100.0, 50}, {20, 20, 20}));
        }
        FCollisionSceneHit Hit;
        ASSERT_TRUE(Scene.LineTraceSingle(Hit, {0, 0, 300}, {0, 0, -300}, Visibility)) << Extra;
        EXPECT_EQ(Hit.Body, Left) << Extra;
        EXPECT_EQ(Hit.Hit.ImpactPoint, FVector(0, 0, 0)) << Extra;
        EXPECT_EQ(Hit.Hit.Normal, FVector(0, 0, 1)) << Extra;
        // A sphere rolled along the shared top face touches both and is stopped by neither.
        EXPECT_FALSE(Scene.SweepTest({-400, 0, 10}, {400, 0, 10}, FCollisionShape::MakeSphere(10), Visibility));
        // Moving the left tile away hands the hit to the right one.
        ASSERT_TRUE(Scene.SetBodyTransform(Left, {-501, 0, -50}, FQuat::Identity));
        ASSERT_TRUE(Scene.LineTraceSingle(Hit, {0, 0, 300}, {0, 0, -300}, Visibility)) << Extra;
        EXPECT_EQ(Hit.Body, Right) << Extra;
    }
}

TEST(CollisionScene, OverlapsFindBodiesTheShapeInterpenetrates)
{
    FShootingRange Range;
    FCollisionScene& Scene = Range.Scene;
    const FCollisionBodyHandle Player = Scene.AddBody(Character({0, 0, 90}, FakeActor(0)));
    const FCollisionBodyHandle Ally = Scene.AddBody(Character({0, 500, 90}, FakeActor(2)));
    Scene.AddBody(WithProfile("NoCollision", FCollisionShape::MakeCapsule(34, 88), {0, 100, 90}));
    Scene.AddBody(WithProfile("OverlapAll", FCollisionShape::MakeSphere(30), {0, -200, 90}));
    const FCollisionQueryFilter PawnChannel = FCollisionQueryFilter::ByChannel(ECC_Pawn);

    // A pulse of radius 900 at the player: the player, the ally 500 away, the dummy 800 away and the overlap-only
    // sphere, and the floor under them; the ally at 500 still counts with 434 of margin.
    TArray<FCollisionSceneOverlap> Overlaps;
    EXPECT_TRUE(
        Scene.OverlapMulti(Overlaps, {0, 0, 90}, FQuat::Identity, FCollisionShape::MakeSphere(900), PawnChannel));
    ASSERT_EQ(Overlaps.Num(), 5);
    EXPECT_EQ(Overlaps[0].Body, Range.Floor);
    EXPECT_EQ(Overlaps[1].Body, Range.Dummy);
    EXPECT_EQ(Overlaps[2].Body, Player);
    EXPECT_EQ(Overlaps[3].Body, Ally);
    EXPECT_FALSE(Overlaps[4].bBlockingHit);
    EXPECT_TRUE(Overlaps[3].bBlockingHit);

    // A charge's sphere of radius 220 ahead of the user, ignoring the user, finds nobody but the floor.
    FCollisionQueryParams Charge(FName("HCShoulderCharge"), false, FakeActor(0));
    EXPECT_TRUE(Scene.OverlapMulti(Overlaps, {250, 0, 90}, FQuat::Identity, FCollisionShape::MakeSphere(220),
                                   PawnChannel, Charge));
    ASSERT_EQ(Overlaps.Num(), 1);
    EXPECT_EQ(Overlaps[0].Body, Range.Floor);

    // Room to stand: the capsule 2 cm above the floor is clear; under a ceiling at z 150 it is not.
    const FCollisionShape Standing = FCollisionShape::MakeCapsule(34, 88);
    FCollisionQueryParams Self(FName("Uncrouch"), false, FakeActor(0));
    EXPECT_FALSE(Scene.OverlapBlockingTest({0, 0, 90}, FQuat::Identity, Standing, PawnChannel, Self));
    Scene.AddBody(BlockAllBox({0, 0, 200}, {100, 100, 50}));
    EXPECT_TRUE(Scene.OverlapBlockingTest({0, 0, 90}, FQuat::Identity, Standing, PawnChannel, Self));

    // An overlap-only body is found by the any-test but does not block.
    const FVector AtSphere(0, -200, 90);
    EXPECT_TRUE(Scene.OverlapAnyTest(AtSphere, FQuat::Identity, FCollisionShape::MakeSphere(5), PawnChannel));
    EXPECT_FALSE(Scene.OverlapBlockingTest(AtSphere, FQuat::Identity, FCollisionShape::MakeSphere(5), PawnChannel));
    // A box turned 45 degrees reaches the dummy's side only with its corner.
    EXPECT_TRUE(Scene.OverlapBlockingTest({800 - 40 - 14, 0, 90}, FQuat(FVector::UpVector, UE_DOUBLE_PI / 4),
                                          FCollisionShape::MakeBox({10, 10, 10}), Visibility,
                                          FCollisionQueryParams()));
    EXPECT_FALSE(Scene.OverlapBlockingTest({800 - 40 - 14, 0, 90}, FQuat::Identity,
                                           FCollisionShape::MakeBox({10, 10, 10}), Visibility));
    // Lines and places that are not finite overlap nothing.
    EXPECT_FALSE(Scene.OverlapAnyTest({0, 0, 90}, FQuat::Identity, FCollisionShape(), PawnChannel));
    EXPECT_FALSE(Scene.OverlapAnyTest({NaN, 0, 90}, FQuat::Identity, Standing, PawnChannel));
}

TEST(CollisionScene, AgreesWithTestingEveryBodyInTurn)
{
    // Thousands of boxes, capsules and spheres, many of them moved and some removed, against random traces and
    // sweeps: the tree must never hide the nearest body.
    std::mt19937 Random(11);
    auto Uniform = [&](double Low, double High) { return std::uniform_real_distribution<double>(Low, High)(Random); };
    FCollisionScene Scene;
    TArray<FCollisionBodyHandle> Bodies;
    for (int32 Index = 0; Index < 3000; ++Index)
    {
        FCollisionBodyDesc Desc;
        const int32 Kind = Index % 3;
        Desc.Shape = Kind == 0   ? FCollisionShape::MakeBox({Uniform(5, 200), Uniform(5, 200), Uniform(5, 200)})
                     : Kind == 1 ? FCollisionShape::MakeCapsule(Uniform(5, 60), Uniform(5, 150))
                                 : FCollisionShape::MakeSphere(Uniform(5, 60));
        Desc.Location = {Uniform(-10000, 10000), Uniform(-10000, 10000), Uniform(-500, 500)};
        Desc.Rotation = FQuat(FVector::UpVector, Uniform(-3.2, 3.2));
        Bodies.Add(Scene.AddBody(Desc));
    }
    for (int32 Index = 0; Index < 1000; ++Index)
    {
        const FCollisionBodyHandle Body = Bodies[static_cast<int32>(Random() % Bodies.Num())];
        if (Index % 4 == 0)
        {
            Scene.RemoveBody(Body);
        }
        else if (const FCollisionBodyDesc* Desc = Scene.GetBody(Body))
        {
            const FVector Step = Index % 2 == 0 ? FVector(Uniform(-5, 5), Uniform(-5, 5), 0)
                                                : FVector(Uniform(-3000, 3000), Uniform(-3000, 3000), 0);
            Scene.SetBodyTransform(Body, Desc->Location + Step, Desc->Rotation);
        }
    }

    int32 Hits = 0;
    for (int32 Query = 0; Query < 400; ++Query)
    {
        const FCollisionShape Shape = Query % 3 == 0   ? FCollisionShape()
                                      : Query % 3 == 1 ? FCollisionShape::MakeSphere(Uniform(1, 50))
                                                       : FCollisionShape::MakeCapsule(Uniform(1, 50), Uniform(1, 100));
        const FVector Start(Uniform(-10000, 10000), Uniform(-10000, 10000), Uniform(-500, 500));
        const FVector End = Start + FVector(Uniform(-8000, 8000), Uniform(-8000, 8000), Uniform(-300, 300));

        FCollisionSweep Sweep;
        ASSERT_TRUE(FCollisionSweep::Make(Shape, Start, End, Sweep));
        double NearestTime = 2.0;
        FCollisionBodyHandle Nearest;
        for (const FCollisionBodyHandle& Body : Bodies)
        {
            const FCollisionBodyDesc* Desc = Scene.GetBody(Body);
            FHitResult Hit;
            if (Desc != nullptr &&
                CollisionGeometry::Sweep(Sweep, FPlacedCollisionShape(Desc->Shape, Desc->Location, Desc->Rotation),
                                         Hit) &&
                (Hit.Time < NearestTime || (Hit.Time == NearestTime && Body.Index < Nearest.Index)))
            {
                NearestTime = Hit.Time;
                Nearest = Body;
            }
        }
        FCollisionSceneHit Hit;
        const bool bHit = Scene.SweepSingle(Hit, Start, End, Shape, Visibility);
        EXPECT_EQ(bHit, Nearest.IsSet()) << "query " << Query;
        EXPECT_EQ(Hit.Body, Nearest) << "query " << Query;
        EXPECT_EQ(Scene.SweepTest(Start, End, Shape, Visibility), Nearest.IsSet()) << "query " << Query;
        if (bHit)
        {
            EXPECT_EQ(Hit.Hit.Time, NearestTime) << "query " << Query;
            ++Hits;
        }
    }
    EXPECT_GT(Hits, 100);
}
