// The world's queries against real components: hand-computed traces and sweeps, filtering, ignored actors,
// overlaps, and refused queries.
#include "PhysicsTestFixture.h"

#include "Collision/OverlapResult.h"

#include <limits>

namespace
{
// Builds small worlds of boxes and capsules, asks them for line traces, sweeps and overlaps, and
// compares the answers with results worked out on paper. Two shared layouts serve several tests:
// one with a floor, wall, capsule and turned box, the other a row of things with different
// profiles. Table-driven cases name their expected actor through a member pointer, resolved
// against the layout built in that test, and a common helper compares each hit. The remaining
// tests place their own bodies. No world outlives the test, or the loop pass, that made it, so
// changes to collision settings stay local.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The weapon scenarios' range: the floor, the wall (face at x 980), a capsule of radius 34 and half height 88
// standing at (500, 1500, 90) (its top cap's centre at z 144, its top at 178), and a box turned 90 degrees at
// (0, -1000, 50).
struct FRange : FPhysicsTestWorld
{
    // Members initialise in the order they are declared, after the base class, so the world exists
    // before the first body is added to it. The floor fills z -100 to 0.
    AActor* Floor = AddFloor();
    AActor* Wall = AddWall();
    // Its bottom is at z 90 - 88 = 2, so the capsule hangs 2 cm clear of the floor.
    AActor* Target = SpawnAlways<APhysicsTestCapsule>(FVector(500, 1500, 90));
    // The half extent is given before the turn. After 90 degrees of yaw the box covers x -20 to 20
    // and y -1100 to -900, with z 0 to 100 unchanged.
    AActor* Turned = AddBox(FVector(0, -1000, 50), FVector(100, 20, 50), FCollisionProfile::BlockAll_ProfileName(), 90);
};

// One row of a table of expected results. The actor is a pointer to a member, so a row can be
// written without naming the range object it will be checked against.
struct FExpectedHit
{
    const char* Name;
    FVector Start;
    FVector End;
    // What is hit; null for nothing.
    AActor* FRange::*Actor;
    // Point and normal are not compared when the query starts inside a body, so those rows leave
    // both empty.
    FVector ImpactPoint;
    FVector Normal;
    // Measured from the start to where the query stops. For a sweep that is the shape's centre,
    // not the contact: a sphere of radius 40 meeting the face at 980 has a distance of 940.
    double Distance;
    // The fraction of the way from start to end, so 980 of 2000 cm gives 0.49. A miss has 1.
    double Time;
    // Last and defaulted, so that only rows starting inside a body have to mention it.
    bool bStartPenetrating = false;
};

// Compares a query's return value and hit with one row. A failed ASSERT leaves only this helper,
// not the calling test, so the remaining cases still run.
void ExpectHit(const FHitResult& Hit, bool bHit, const FExpectedHit& Case, const AActor* ExpectedActor)
{
    SCOPED_TRACE(Case.Name);
    // Also guards the code below: once past this line, a hit implies that the expected actor is
    // not null and can be dereferenced.
    ASSERT_EQ(bHit, ExpectedActor != nullptr);
    EXPECT_EQ(Hit.bBlockingHit, bHit);
    if (!bHit)
    {
        // A miss counts as having travelled the whole way. The other fields are not looked at.
        EXPECT_EQ(Hit.Time, 1.0);
        return;
    }
    EXPECT_EQ(Hit.GetActor(), ExpectedActor);
    // Holds because each body in the range has a single collision component, which is its actor's
    // root.
    EXPECT_EQ(Hit.GetComponent(), ExpectedActor->GetRootComponent());
    EXPECT_EQ(Hit.bStartPenetrating, Case.bStartPenetrating);
    if (!Case.bStartPenetrating)
    {
        ExpectNear(Hit.ImpactPoint, Case.ImpactPoint, "impact point");
        ExpectNear(Hit.ImpactNormal, Case.Normal, "impact normal");
    }
    // Checked for starts inside a body too, where both distance and time must be 0.
    EXPECT_NEAR(Hit.Distance, Case.Distance, 1e-6);
    EXPECT_NEAR(Hit.Time, Case.Time, 1e-9);
    EXPECT_TRUE(Hit.BoneName.IsNone());
}
}

// Worked numbers: the angled trace is sqrt(2000^2 + 400^2) = 2039.608 long and meets the wall at
// 0.49 of that, 999.408, where y is 400 * 0.49 = 196. On the round cap the normal is the offset
// from the cap's centre divided by 34, so 20 cm up gives z 20 / 34 = 0.588 and x -27.495 / 34 =
// -0.809.
TEST(PhysicsWorldQuery, LineTracesHitWhereComputedByHand)
{
    FRange Range;
    // The top cap: (x - 500)^2 + (z - 144)^2 = 34^2, so at z 164, x = 500 - sqrt(756) = 472.504545830265.
    const FExpectedHit Cases[] = {
        {"the wall's face at 980", {0, 0, 100}, {2000, 0, 100}, &FRange::Wall, {980, 0, 100}, {-1, 0, 0}, 980, 0.49},
        {"the wall at an angle", {0, 0, 100}, {2000, 400, 100}, &FRange::Wall, {980, 196, 100}, {-1, 0, 0},
         999.4078246641858, 0.49},
        {"the capsule's top cap from the side at eye height", {0, 1500, 164}, {2000, 1500, 164}, &FRange::Target,
         {472.504545830265, 1500, 164}, {-0.8086898285216189, 0, 0.5882352941176471}, 472.504545830265,
         0.23625227291513248},
        {"the top of the capsule from above", {500, 1500, 400}, {500, 1500, 0}, &FRange::Target, {500, 1500, 178},
         {0, 0, 1}, 222, 0.555},
        {"the top cap 20 cm off its axis", {520, 1500, 400}, {520, 1500, 0}, &FRange::Target,
         {520, 1500, 171.49545416973504}, {0.5882352941176471, 0, 0.8086898285216189}, 228.50454583026496,
         0.5712613645756623},
        {"the floor", {100, 200, 500}, {100, 200, -500}, &FRange::Floor, {100, 200, 0}, {0, 0, 1}, 500, 0.5},
        // Turned 90 degrees, the box's 100 cm half extent lies along Y and its 20 cm along X.
        {"the turned box's long side", {0, -500, 50}, {0, -1500, 50}, &FRange::Turned, {0, -900, 50}, {0, 1, 0},
         400, 0.4},
        {"the turned box's short side", {-500, -1000, 50}, {500, -1000, 50}, &FRange::Turned, {-20, -1000, 50},
         {-1, 0, 0}, 480, 0.48},
        {"a start inside the wall", {1000, 0, 100}, {1500, 0, 100}, &FRange::Wall, {}, {}, 0, 0, true},
        {"over everything", {0, 3000, 500}, {2000, 3000, 500}, nullptr, {}, {}, 0, 1},
    };
    for (const FExpectedHit& Case : Cases)
    {
        // A null member pointer must not be applied to an object, so the rows expecting a miss are
        // sorted out first.
        const AActor* Expected = Case.Actor != nullptr ? Range.*Case.Actor : nullptr;
        FHitResult Hit;
        const bool bHit = Range.World->LineTraceSingleByChannel(Hit, Case.Start, Case.End, ECC_Visibility);
        ExpectHit(Hit, bHit, Case, Expected);
        // The yes-or-no form has to agree with the form that fills in a hit.
        EXPECT_EQ(Range.World->LineTraceTestByChannel(Case.Start, Case.End, ECC_Visibility), bHit) << Case.Name;
    }
}

// A swept shape stops short of the surface by its own reach. The sphere meets the wall at 980 - 40
// = 940 and the capsule's side at 500 - 34 - 40 = 426. From z 400 it stops on the capsule's top at
// 178 + 40 = 218, after 182 of 400 cm, time 0.455. The character stands with its centre at 88,
// after 212 of 300 cm.
TEST(PhysicsWorldQuery, SweepsOfSpheresAndCapsulesStopWhereComputedByHand)
{
    FRange Range;
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(40);
    const FCollisionShape Character = FCollisionShape::MakeCapsule(34, 88);
    struct FSweepCase
    {
        // Holds the contact on the surface, while its distance and time describe the travel of the
        // shape's centre.
        FExpectedHit Hit;
        FCollisionShape Shape;
        // Where the shape's centre stops.
        FVector Location;
    };
    const FSweepCase Cases[] = {
        {{"a sphere into the wall", {0, 0, 100}, {2000, 0, 100}, &FRange::Wall, {980, 0, 100}, {-1, 0, 0}, 940,
          0.47},
         Sphere, {940, 0, 100}},
        // The two meet 40 + 34 from the capsule's axis, along its straight part.
        {{"a sphere into the capsule's side", {0, 1500, 90}, {2000, 1500, 90}, &FRange::Target, {466, 1500, 90},
          {-1, 0, 0}, 426, 0.213},
         Sphere, {426, 1500, 90}},
        {{"a sphere onto the capsule's top", {500, 1500, 400}, {500, 1500, 0}, &FRange::Target, {500, 1500, 178},
          {0, 0, 1}, 182, 0.455},
         Sphere, {500, 1500, 218}},
        {{"a character's capsule down onto the floor", {0, 3000, 300}, {0, 3000, 0}, &FRange::Floor, {0, 3000, 0},
          {0, 0, 1}, 212, 0.7066666666666667},
         Character, {0, 3000, 88}},
        {{"a sphere starting 20 cm into the floor", {0, 3000, 20}, {0, 3000, 500}, &FRange::Floor, {}, {}, 0, 0,
          true},
         Sphere, {0, 3000, 20}},
        {{"a sphere past everything", {0, 3000, 500}, {2000, 3000, 500}, nullptr, {}, {}, 0, 1}, Sphere, {}},
    };
    for (const FSweepCase& Case : Cases)
    {
        const AActor* Expected = Case.Hit.Actor != nullptr ? Range.*Case.Hit.Actor : nullptr;
        FHitResult Hit;
        const bool bHit = Range.World->SweepSingleByChannel(Hit, Case.Hit.Start, Case.Hit.End, FQuat::Identity,
                                                            ECC_Visibility, Case.Shape);
        ExpectHit(Hit, bHit, Case.Hit, Expected);
        // The row that misses has no stopping place to compare, so its location is left empty.
        if (bHit)
        {
            // For a start inside the floor this expects the start itself: the shape does not move
            // at all.
            ExpectNear(Hit.Location, Case.Location, Case.Hit.Name);
        }
        EXPECT_EQ(Range.World->SweepTestByChannel(Case.Hit.Start, Case.Hit.End, FQuat::Identity, ECC_Visibility,
                                                  Case.Shape),
                  bHit)
            << Case.Hit.Name;
    }
}

namespace
{
// Along y 5000, one thing each 500 cm: an "OverlapAll" box, a "NoCollision" box, a capsule with the "Pawn"
// profile and a "BlockAll" box. Every face the trace meets lies 20 cm before the thing's centre.
struct FProfileRow : FPhysicsTestWorld
{
    // Near face at x 500, the first thing on the line.
    AActor* Overlapping =
        AddBox(FVector(520, 5000, 100), FVector(20, 100, 100), FCollisionProfile::OverlapAll_ProfileName());
    // Near face at x 1000. It starts switched off, and a later step turns it on to put it ahead of
    // the pawn and the blocking box.
    AActor* Switched =
        AddBox(FVector(1020, 5000, 100), FVector(20, 100, 100), FCollisionProfile::NoCollision_ProfileName());
    // The centre is at 1534 so that the capsule, 34 in radius, has its near side at 1500, in step
    // with the boxes.
    APhysicsTestCapsule* Pawn = SpawnAlways<APhysicsTestCapsule>(FVector(1534, 5000, 100));
    AActor* Blocking = AddBox(FVector(2020, 5000, 100), FVector(20, 100, 100));

    // Runs after the member initialisers, so the capsule has already been spawned with "BlockAll"
    // and is changed here to the pawn profile.
    FProfileRow() { Pawn->Capsule->SetCollisionProfileName(FCollisionProfile::Pawn_ProfileName()); }

    // Traces along the whole row, x 0 to 3000 at z 100, and gives the actor that stopped it.
    // Things that merely overlap are passed through and do not show up here.
    const AActor* FirstBlock(ECollisionChannel Channel,
                             const FCollisionResponseParams& Responses = FCollisionResponseParams::DefaultResponseParam)
    {
        FHitResult Hit;
        World->LineTraceSingleByChannel(Hit, FVector(0, 5000, 100), FVector(3000, 5000, 100), Channel,
                                        FCollisionQueryParams::DefaultQueryParam, Responses);
        return Hit.GetActor();
    }
};
}

TEST(PhysicsWorldQuery, ProfilesAndResponsesDecideWhatATraceMeets)
{
    FProfileRow Row;
    FCollisionResponseParams IgnorePawns;
    // This is the query's side of the answer. The pawn's own settings stay as they are, yet an
    // ignore on this side alone is enough to let the trace pass.
    IgnorePawns.CollisionResponse.SetResponse(ECC_Pawn, ECR_Ignore);

    // The pawn profile ignores Visibility; pawn traces meet pawns unless the query ignores them.
    EXPECT_EQ(Row.FirstBlock(ECC_Visibility), Row.Blocking);
    // The pawn's near side at 1500 comes before the blocking box at 2000, so it is the first block
    // on this channel.
    EXPECT_EQ(Row.FirstBlock(ECC_Pawn), Row.Pawn);
    // With pawns ignored, the same trace runs on to the box at 2000.
    EXPECT_EQ(Row.FirstBlock(ECC_Pawn, IgnorePawns), Row.Blocking);

    // The game's characters turn Visibility to block on their pawn capsules.
    Row.Pawn->Capsule->SetCollisionResponseToChannel(ECC_Visibility, ECR_Block);
    EXPECT_EQ(Row.FirstBlock(ECC_Visibility), Row.Pawn);
    // Changing a single response means the component no longer matches its named profile, so the
    // reported name becomes the custom one.
    EXPECT_EQ(Row.Pawn->Capsule->GetCollisionProfileName(), FCollisionProfile::CustomCollisionProfileName());

    // A whole profile changes at once, and so does a switched-off component switched back on.
    Row.Pawn->Capsule->SetCollisionProfileName(FCollisionProfile::NoCollision_ProfileName());
    // Whether a component takes part in queries and how it responds are separate settings. Both
    // are set, so that the box blocks whatever responses its former profile left.
    Row.Switched->FindComponentByClass<UPrimitiveComponent>()->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    Row.Switched->FindComponentByClass<UPrimitiveComponent>()->SetCollisionResponseToAllChannels(ECR_Block);
    // The box's face at 1000 is now the nearest block, ahead of everything else on the line that
    // could stop the trace.
    EXPECT_EQ(Row.FirstBlock(ECC_Visibility), Row.Switched);
}

// Switches a box off in one of three ways, moves and widens it, then switches it on the same way.
// Its old near face was at 500 - 20 = 480, and the new one is at 800 - 50 = 750. A scene still
// holding the old place or size would report a different point.
TEST(PhysicsWorldQuery, AComponentMovedAndReshapedWhileItsCollisionIsOffIsMetWhereItIsOnceBackOn)
{
    enum class ESwitch
    {
        ComponentCollision,
        ActorCollision,
        Profile,
    };
    for (const ESwitch Switch : {ESwitch::ComponentCollision, ESwitch::ActorCollision, ESwitch::Profile})
    {
        // A fresh world for each way, so nothing carries over from the one before.
        FPhysicsTestWorld Test;
        AActor* Actor = Test.AddBox(FVector(500, 0, 100), FVector(20, 100, 100));
        UBoxComponent* Box = Actor->FindComponentByClass<UBoxComponent>();
        switch (Switch)
        {
        case ESwitch::ComponentCollision:
            Box->SetCollisionEnabled(ECollisionEnabled::NoCollision);
            break;
        case ESwitch::ActorCollision:
            Actor->SetActorEnableCollision(false);
            break;
        case ESwitch::Profile:
            Box->SetCollisionProfileName(FCollisionProfile::NoCollision_ProfileName());
            break;
        }
        // Confirms that the switch took effect before the box is changed. The scoped enum has no
        // stream output of its own, hence the cast to int.
        EXPECT_FALSE(Test.Trace(FVector(0, 0, 100), FVector(2000, 0, 100)).bBlockingHit) << int(Switch);
        Box->SetWorldLocation(FVector(800, 0, 100));
        Box->SetBoxExtent(FVector(50, 100, 100));
        switch (Switch)
        {
        case ESwitch::ComponentCollision:
            // Queries alone are enough here, as the test does nothing but trace.
            Box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
            break;
        case ESwitch::ActorCollision:
            Actor->SetActorEnableCollision(true);
            break;
        case ESwitch::Profile:
            // Puts back the profile AddBox gave the box by default.
            Box->SetCollisionProfileName(FCollisionProfile::BlockAll_ProfileName());
            break;
        }
        const FHitResult Hit = Test.Trace(FVector(0, 0, 100), FVector(2000, 0, 100));
        EXPECT_EQ(Hit.GetActor(), Actor) << int(Switch);
        ExpectNear(Hit.ImpactPoint, FVector(750, 0, 100), "the near face of the moved, widened box");
    }
}

// The pawn's profile ignores Visibility and the second box is switched off, which leaves one
// overlap at 500 and one block at 2000 from the four things in the row.
TEST(PhysicsWorldQuery, AMultiTraceListsTheOverlapsBeforeTheBlock)
{
    FProfileRow Row;
    TArray<FHitResult> Hits;
    ASSERT_TRUE(Row.World->LineTraceMultiByChannel(Hits, FVector(0, 5000, 100), FVector(3000, 5000, 100),
                                                   ECC_Visibility));
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(Hits.Num(), 2);
    EXPECT_EQ(Hits[0].GetActor(), Row.Overlapping);
    EXPECT_FALSE(Hits[0].bBlockingHit);
    ExpectNear(Hits[0].ImpactPoint, FVector(500, 5000, 100), "overlap");
    EXPECT_EQ(Hits[1].GetActor(), Row.Blocking);
    EXPECT_TRUE(Hits[1].bBlockingHit);
    ExpectNear(Hits[1].ImpactPoint, FVector(2000, 5000, 100), "block");

    // Without a block the overlaps alone come back, and the trace reports no block.
    EXPECT_FALSE(Row.World->LineTraceMultiByChannel(Hits, FVector(0, 5000, 100), FVector(1500, 5000, 100),
                                                    ECC_Visibility));
    // The array still held two hits from the first trace, so a count of 1 also requires the query
    // to replace its contents instead of adding to them. The trace ends at 1500, short of the
    // blocking box.
    ASSERT_EQ(Hits.Num(), 1);
    EXPECT_EQ(Hits[0].GetActor(), Row.Overlapping);
}

// The eye at z 164 is inside the shooter's top cap, whose centre is at 90 + 88 - 34 = 144: 20 cm
// away, within the radius of 34. Ignoring parts step by step then shows what comes next on the
// line: the capsule, the shield, and finally the wall.
TEST(PhysicsWorldQuery, AnIgnoredActorTakesAllItsComponentsOut)
{
    FPhysicsTestWorld Test;
    AActor* Wall = Test.AddWall();
    // A shooter whose capsule and a box held in front of it both stand in the line of fire.
    APhysicsTestCapsule* Shooter = Test.SpawnAlways<APhysicsTestCapsule>(FVector(0, 0, 90));
    UBoxComponent* Shield = NewObject<UBoxComponent>(Shooter, FName("Shield"));
    Shield->SetBoxExtent(FVector(5, 50, 50));
    Shield->SetCollisionProfileName(FCollisionProfile::BlockAll_ProfileName());
    Shield->SetupAttachment(Shooter->Capsule.Get());
    // Relative to the capsule's centre at z 90, so the shield is centred at 164, level with the
    // eye, with its near face at x 95.
    Shield->SetRelativeLocation(FVector(100, 0, 74));
    Shield->RegisterComponent();
    const FVector Eye(0, 0, 164);
    const FVector Aim(8000, 0, 164);

    EXPECT_EQ(Test.Trace(Eye, Aim).GetComponent(), Shooter->Capsule.Get()) << "the trace starts inside it";
    FCollisionQueryParams IgnoreCapsule(FName("HCWeaponTrace"), true);
    IgnoreCapsule.AddIgnoredComponent(Shooter->Capsule.Get());
    // Ignoring one component leaves the rest of its actor in the way.
    EXPECT_EQ(Test.Trace(Eye, Aim, ECC_Visibility, IgnoreCapsule).GetComponent(), Shield);
    const FCollisionQueryParams IgnoreShooter(FName("HCWeaponTrace"), true, Shooter);
    const FHitResult Hit = Test.Trace(Eye, Aim, ECC_Visibility, IgnoreShooter);
    EXPECT_EQ(Hit.GetActor(), Wall);
    EXPECT_NEAR(Hit.ImpactPoint.X, 980.0, 1e-9);

    FHitResult Swept;
    // The swept sphere also starts touching the shooter, so the ignored actor has to be left out
    // of the check at the start as well as along the path.
    EXPECT_TRUE(Test.World->SweepSingleByChannel(Swept, Eye, Aim, FQuat::Identity, ECC_Visibility,
                                                 FCollisionShape::MakeSphere(10), IgnoreShooter));
    EXPECT_EQ(Swept.GetActor(), Wall);
    // A radius of 200 takes in both the capsule and the shield, but the wall is 980 away, so
    // ignoring the shooter leaves nothing.
    EXPECT_FALSE(Test.World->OverlapAnyTestByChannel(FVector(0, 0, 90), FQuat::Identity, ECC_Visibility,
                                                     FCollisionShape::MakeSphere(200), IgnoreShooter));
}

// These queries choose by what type a component is, not by how it responds to a channel. The wall
// spans y -500 to 500, so sweeps at y 1500 and 2500 pass beside it.
TEST(PhysicsWorldQuery, QueriesByObjectTypeMeetOnlyThoseTypes)
{
    FRange Range;
    APhysicsTestCapsule* Pawn = Range.SpawnAlways<APhysicsTestCapsule>(FVector(500, 2500, 90));
    Pawn->Capsule->SetCollisionProfileName(FCollisionProfile::Pawn_ProfileName());
    const FCollisionObjectQueryParams WorldStatic(ECC_WorldStatic);
    const FCollisionObjectQueryParams Pawns(ECC_Pawn);
    // Swept at z 90, its lowest point is at z 50, which keeps it clear of the floor, itself world
    // static.
    const FCollisionShape Feeler = FCollisionShape::MakeSphere(40);

    // The bots' feelers see "BlockAll" capsules (world static) but not pawns.
    EXPECT_TRUE(Range.World->SweepTestByObjectType(FVector(0, 1500, 90), FVector(2000, 1500, 90), FQuat::Identity,
                                                   WorldStatic, Feeler));
    EXPECT_FALSE(Range.World->SweepTestByObjectType(FVector(0, 2500, 90), FVector(2000, 2500, 90), FQuat::Identity,
                                                    WorldStatic, Feeler));
    FHitResult Hit;
    ASSERT_TRUE(Range.World->SweepSingleByObjectType(Hit, FVector(0, 2500, 90), FVector(2000, 2500, 90),
                                                     FQuat::Identity, Pawns, Feeler));
    EXPECT_EQ(Hit.GetActor(), Pawn);
    // Centre to centre less both radii: 426.
    EXPECT_NEAR(Hit.Distance, 500.0 - 34.0 - 40.0, 1e-6);
    EXPECT_FALSE(Range.World->SweepTestByObjectType(FVector(0, 2500, 90), FVector(2000, 2500, 90), FQuat::Identity,
                                                    FCollisionObjectQueryParams(), Feeler))
        << "no object types meets nothing";

    // The centres are 50 cm apart sideways, less than 34 + 40 = 74, so the two overlap.
    EXPECT_TRUE(Range.World->OverlapAnyTestByObjectType(FVector(500, 2550, 90), FQuat::Identity, Pawns, Feeler));
    EXPECT_FALSE(Range.World->OverlapAnyTestByObjectType(FVector(500, 2550, 90), FQuat::Identity, WorldStatic,
                                                         Feeler));
}

TEST(PhysicsWorldQuery, OverlapsReportEachComponentAndWhetherItBlocks)
{
    FPhysicsTestWorld Test;
    // A pulse of 900 cm: an ally 500 cm away (its capsule 34 cm wide), another just out of reach (900 + 34 from
    // the centre touches at most), a trigger box and a switched-off box.
    APhysicsTestCapsule* Near = Test.SpawnAlways<APhysicsTestCapsule>(FVector(500, 0, 0));
    // Exactly 900 + 34 away, so the surfaces just touch. Touching does not count as an overlap.
    APhysicsTestCapsule* Far = Test.SpawnAlways<APhysicsTestCapsule>(FVector(0, 934, 0));
    // Spans y -1000 to -600, well within the pulse, but its profile only overlaps.
    AActor* Trigger =
        Test.AddBox(FVector(0, -800, 0), FVector(200, 200, 200), FCollisionProfile::OverlapAll_ProfileName());
    // Well within reach too, so it is missing from the results only because its collision is off.
    Test.AddBox(FVector(-500, 0, 0), FVector(50), FCollisionProfile::NoCollision_ProfileName());
    // Attached with no offset, it sits at the near ally's centre, giving one actor two components
    // inside the pulse.
    UCapsuleComponent* Second = NewObject<UCapsuleComponent>(Near, FName("Second"));
    Second->SetCollisionProfileName(FCollisionProfile::BlockAll_ProfileName());
    Second->SetupAttachment(Near->Capsule.Get());
    Second->RegisterComponent();

    TArray<FOverlapResult> Overlaps;
    EXPECT_TRUE(Test.World->OverlapMultiByChannel(Overlaps, FVector::ZeroVector, FQuat::Identity, ECC_Pawn,
                                                  FCollisionShape::MakeSphere(900),
                                                  FCollisionQueryParams(FName("HCRallyPulse"))));
    // Results are listed per component, not per actor: two from the near ally and one from the
    // trigger.
    ASSERT_EQ(Overlaps.Num(), 3);
    int32 Blocking = 0;
    for (const FOverlapResult& Overlap : Overlaps)
    {
        EXPECT_NE(Overlap.GetActor(), Far);
        EXPECT_EQ(Overlap.GetActor(), Overlap.GetComponent()->GetOwner());
        // Must hold both ways: the near ally's components block, and the trigger is listed without
        // blocking.
        EXPECT_EQ(Overlap.bBlockingHit, Overlap.GetActor() == Near) << *Overlap.GetComponent()->GetPathName();
        Blocking += Overlap.bBlockingHit ? 1 : 0;
    }
    EXPECT_EQ(Blocking, 2) << "both of the near ally's components";
    EXPECT_TRUE(
        Overlaps.ContainsByPredicate([&](const FOverlapResult& Overlap) { return Overlap.GetActor() == Trigger; }));
    EXPECT_TRUE(Test.World->OverlapBlockingTestByChannel(FVector::ZeroVector, FQuat::Identity, ECC_Pawn,
                                                         FCollisionShape::MakeSphere(900)));
    EXPECT_FALSE(Test.World->OverlapBlockingTestByChannel(FVector(0, -800, 0), FQuat::Identity, ECC_Pawn,
                                                          FCollisionShape::MakeSphere(100)))
        << "the trigger only overlaps";
    // The same spot and size as the blocking test just before, which found nothing. This form
    // accepts a plain overlap as well.
    EXPECT_TRUE(Test.World->OverlapAnyTestByChannel(FVector(0, -800, 0), FQuat::Identity, ECC_Pawn,
                                                    FCollisionShape::MakeSphere(100)));
}

// Each refused query must come back as a clean miss in every form tried, even though several would
// run into the wall if they were carried out.
TEST(PhysicsWorldQuery, RefusedQueriesMeetNothingAndReportNothingThatIsNotFinite)
{
    FRange Range;
    // The wall's centre. A trace of ordinary length starting here is reported as a start inside
    // the wall, so a miss below comes from the refusal and not from empty space.
    const FVector Inside(1000, 0, 100);
    struct FRefusedCase
    {
        const char* Name;
        FVector Start;
        FVector End;
        FCollisionShape Shape;
    };
    const FRefusedCase Cases[] = {
        {"a trace of no length inside the wall", Inside, Inside, FCollisionShape()},
        {"a trace shorter than 1e-4 cm", Inside, Inside + FVector(5e-5, 0, 0), FCollisionShape()},
        {"a trace to a point that is not a number", FVector(0, 0, 100), FVector(NaN, 0, 100), FCollisionShape()},
        {"a sweep from a point that is not a number", FVector(NaN, NaN, NaN), Inside,
         FCollisionShape::MakeSphere(40)},
        {"a box swept into the wall", FVector(0, 0, 100), Inside, FCollisionShape::MakeBox(FVector(10))},
    };
    for (const FRefusedCase& Case : Cases)
    {
        FHitResult Hit;
        EXPECT_FALSE(Range.World->SweepSingleByChannel(Hit, Case.Start, Case.End, FQuat::Identity, ECC_Visibility,
                                                       Case.Shape))
            << Case.Name;
        EXPECT_FALSE(Hit.bBlockingHit) << Case.Name;
        // The start and end are included, so a point that is not a number must not be passed
        // through into the hit.
        for (const FVector& Field : {Hit.Location, Hit.ImpactPoint, Hit.Normal, Hit.TraceStart, Hit.TraceEnd})
        {
            EXPECT_FALSE(Field.ContainsNaN()) << Case.Name;
        }
        EXPECT_FALSE(Range.World->SweepTestByChannel(Case.Start, Case.End, FQuat::Identity, ECC_Visibility,
                                                     Case.Shape))
            << Case.Name;
        // A line trace takes no shape. The box row's two points are ordinary ones, and a plain
        // line between them would rightly hit the wall.
        if (!Case.Shape.IsBox())
        {
            TArray<FHitResult> Hits;
            EXPECT_FALSE(Range.World->LineTraceMultiByChannel(Hits, Case.Start, Case.End, ECC_Visibility))
                << Case.Name;
            EXPECT_EQ(Hits.Num(), 0) << Case.Name;
        }
    }
    EXPECT_FALSE(Range.World->OverlapAnyTestByChannel(FVector(NaN, 0, 0), FQuat::Identity, ECC_Visibility,
                                                      FCollisionShape::MakeSphere(40)));
    EXPECT_FALSE(Range.World->OverlapAnyTestByChannel(Inside, FQuat::Identity, ECC_Visibility, FCollisionShape()))
        << "a line overlaps nothing";
}

// With no bodies the world has no collision scene at all, so each query has to answer without one.
TEST(PhysicsWorldQuery, AWorldWithoutBodiesHitsNothing)
{
    FPhysicsTestWorld Test;
    ASSERT_EQ(Test.World->GetCollisionScene(), nullptr);
    const FVector Start(0, 0, 100);
    const FVector End(1000, 0, 100);
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(40);
    FHitResult Hit;
    TArray<FHitResult> Hits;
    TArray<FOverlapResult> Overlaps;
    EXPECT_FALSE(Test.World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility));
    // Even with no scene to search, the hit is filled in with the trace's end.
    EXPECT_EQ(Hit.TraceEnd, End);
    EXPECT_FALSE(Test.World->LineTraceTestByChannel(Start, End, ECC_Visibility));
    EXPECT_FALSE(Test.World->LineTraceMultiByChannel(Hits, Start, End, ECC_Visibility));
    EXPECT_FALSE(Test.World->SweepSingleByChannel(Hit, Start, End, FQuat::Identity, ECC_Visibility, Sphere));
    // Accepting all object types rules out the type filter as the reason for the miss.
    EXPECT_FALSE(Test.World->SweepTestByObjectType(Start, End, FQuat::Identity,
                                                   FCollisionObjectQueryParams(FCollisionObjectQueryParams::AllObjects),
                                                   Sphere));
    EXPECT_FALSE(Test.World->OverlapMultiByChannel(Overlaps, Start, FQuat::Identity, ECC_Pawn, Sphere));
    EXPECT_EQ(Overlaps.Num(), 0);
    EXPECT_EQ(Test.World->GetCollisionScene(), nullptr) << "queries make no scene";
}
