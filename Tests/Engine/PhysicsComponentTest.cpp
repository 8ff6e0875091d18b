// Primitive components: default profiles and sizes, scaled sizes, settings, actor collision switched off and on,
// and bodies that follow the component's registration and destruction.
#include "PhysicsTestFixture.h"

#include "Physics/WorldCollisionScene.h"

#include <limits>

namespace
{
// The Visibility trace along x at y 0, z 100, from the origin to x 2000.
const AActor* FirstActorHit(const FPhysicsTestWorld& Test)
{
    // A trace that meets nothing names no actor, so callers compare the result with nullptr.
    return Test.Trace(FVector(0, 0, 100), FVector(2000, 0, 100)).GetActor();
}

// A world without a collision scene counts as having no bodies.
int32 NumBodies(const FPhysicsTestWorld& Test)
{
    const FCollisionScene* Scene = FindCollisionBodies(*Test.World);
    return Scene != nullptr ? Scene->GetNumBodies() : 0;
}
}

// A plain primitive blocks and takes part in physics, while the box, capsule and sphere shapes
// only overlap and only answer queries. Tests that need a shape as an obstacle must therefore give
// it a blocking profile first.
TEST(PhysicsComponent, EachComponentStartsWithItsDefaultProfileAndSize)
{
    struct FCase
    {
        UClass* Class;
        const char* Profile;
        ECollisionEnabled::Type Enabled;
        ECollisionResponse ResponseToPawn;
    };
    const FCase Cases[] = {
        {UPrimitiveComponent::StaticClass(), "BlockAll", ECollisionEnabled::QueryAndPhysics, ECR_Block},
        {UBoxComponent::StaticClass(), "OverlapAll", ECollisionEnabled::QueryOnly, ECR_Overlap},
        {UCapsuleComponent::StaticClass(), "OverlapAll", ECollisionEnabled::QueryOnly, ECR_Overlap},
        {USphereComponent::StaticClass(), "OverlapAll", ECollisionEnabled::QueryOnly, ECR_Overlap},
    };
    for (const FCase& Case : Cases)
    {
        // Created from its UClass and never registered, so the values read are those it has
        // straight after construction.
        const UPrimitiveComponent* Component = NewObject<UPrimitiveComponent>(GetTransientPackage(), Case.Class);
        EXPECT_EQ(Component->GetCollisionProfileName(), FName(Case.Profile)) << *Case.Class->GetName();
        EXPECT_EQ(Component->GetCollisionEnabled(), Case.Enabled) << *Case.Class->GetName();
        EXPECT_EQ(Component->GetCollisionObjectType(), ECC_WorldStatic) << *Case.Class->GetName();
        EXPECT_EQ(Component->GetCollisionResponseToChannel(ECC_Pawn), Case.ResponseToPawn) << *Case.Class->GetName();
    }
    EXPECT_TRUE(NewObject<UPrimitiveComponent>()->GetCollisionShape().IsLine()) << "a plain primitive has no shape";
    // An extent is half a side, so the default box is 64 units wide.
    EXPECT_EQ(NewObject<UBoxComponent>()->GetUnscaledBoxExtent(), FVector(32));
    EXPECT_EQ(NewObject<USphereComponent>()->GetUnscaledSphereRadius(), 32.0f);
    const UCapsuleComponent* Capsule = NewObject<UCapsuleComponent>();
    EXPECT_EQ(Capsule->GetUnscaledCapsuleRadius(), 22.0f);
    EXPECT_EQ(Capsule->GetUnscaledCapsuleHalfHeight(), 44.0f);
}

// Signs of the scale are dropped. A capsule's radius takes the smaller of X and Y and its half
// height takes Z; a sphere takes the smallest of all three; a box scales each axis by itself. With
// (2, 3, 1) the radius is 34 * 2 = 68 and the sphere stays at 40. With (2, 2, 0.5) the half height
// would be 44 and is raised to the radius, 68.
TEST(PhysicsComponent, ScaledSizesFollowTheWorldScale)
{
    struct FCase
    {
        FVector Scale;
        float CapsuleRadius;
        float CapsuleHalfHeight;
        float SphereRadius;
        FVector BoxExtent;
    };
    // A capsule of 34 by 88, a sphere of 40 and a box of (10, 20, 30).
    const FCase Cases[] = {
        {FVector(1, 1, 1), 34, 88, 40, FVector(10, 20, 30)},
        {FVector(1, 1, 2), 34, 176, 40, FVector(10, 20, 60)},
        {FVector(2, 3, 1), 68, 88, 40, FVector(20, 60, 30)},
        // The half height never drops below the radius.
        {FVector(2, 2, 0.5), 68, 68, 20, FVector(20, 40, 15)},
        {FVector(-1, 1, -1), 34, 88, 40, FVector(10, 20, 30)},
    };
    for (const FCase& Case : Cases)
    {
        UCapsuleComponent* Capsule = NewObject<UCapsuleComponent>();
        Capsule->InitCapsuleSize(34, 88);
        Capsule->SetRelativeScale3D(Case.Scale);
        USphereComponent* Sphere = NewObject<USphereComponent>();
        Sphere->InitSphereRadius(40);
        Sphere->SetRelativeScale3D(Case.Scale);
        UBoxComponent* Box = NewObject<UBoxComponent>();
        Box->InitBoxExtent(FVector(10, 20, 30));
        Box->SetRelativeScale3D(Case.Scale);
        const FString Scale = Case.Scale.ToString();
        EXPECT_FLOAT_EQ(Capsule->GetScaledCapsuleRadius(), Case.CapsuleRadius) << *Scale;
        EXPECT_FLOAT_EQ(Capsule->GetScaledCapsuleHalfHeight(), Case.CapsuleHalfHeight) << *Scale;
        // The straight part between the caps: 88 - 34 = 54 unscaled, and 0 once the half height
        // has been raised to the radius, which leaves a sphere.
        EXPECT_FLOAT_EQ(Capsule->GetScaledCapsuleHalfHeight_WithoutHemisphere(),
                        Case.CapsuleHalfHeight - Case.CapsuleRadius)
            << *Scale;
        // Scaling must not write back into the stored size, or a second change of scale would
        // build on the first.
        EXPECT_EQ(Capsule->GetUnscaledCapsuleHalfHeight(), 88.0f) << *Scale;
        EXPECT_FLOAT_EQ(Sphere->GetScaledSphereRadius(), Case.SphereRadius) << *Scale;
        EXPECT_EQ(Box->GetScaledBoxExtent(), Case.BoxExtent) << *Scale;
        // The shape handed to collision has to carry the scaled sizes, not the stored ones.
        EXPECT_EQ(Capsule->GetCollisionShape(),
                  FCollisionShape::MakeCapsule(Case.CapsuleRadius, Case.CapsuleHalfHeight))
            << *Scale;
    }
}

// Negative sizes become 0, then the half height is raised to at least the radius, so (40, 20)
// gives 40 by 40. One value that is not finite refuses the whole call: (40, Infinity) keeps 34 by
// 88 and does not take the 40.
TEST(PhysicsComponent, SizesAreClampedAndSizesThatAreNotFiniteRefused)
{
    // NaN fails every ordered comparison, so limiting a size by comparison alone cannot be relied
    // on to stop it.
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    struct FCase
    {
        float Radius;
        float HalfHeight;
        float ExpectedRadius;
        float ExpectedHalfHeight;
    };
    // Each case starts from 34 by 88.
    const FCase Cases[] = {
        {40, 58, 40, 58},
        {40, 20, 40, 40},
        {-5, 10, 0, 10},
        {-5, -10, 0, 0},
        {NaN, 58, 34, 88},
        {40, Infinity, 34, 88},
    };
    for (const FCase& Case : Cases)
    {
        UCapsuleComponent* Capsule = NewObject<UCapsuleComponent>();
        Capsule->InitCapsuleSize(34, 88);
        Capsule->SetCapsuleSize(Case.Radius, Case.HalfHeight);
        EXPECT_EQ(Capsule->GetUnscaledCapsuleRadius(), Case.ExpectedRadius) << Case.Radius << " " << Case.HalfHeight;
        EXPECT_EQ(Capsule->GetUnscaledCapsuleHalfHeight(), Case.ExpectedHalfHeight)
            << Case.Radius << " " << Case.HalfHeight;
    }
    UCapsuleComponent* Capsule = NewObject<UCapsuleComponent>();
    Capsule->InitCapsuleSize(34, 88);
    Capsule->SetCapsuleRadius(100);
    EXPECT_EQ(Capsule->GetUnscaledCapsuleHalfHeight(), 100.0f) << "a wider radius lifts the half height";
    // A half height above the radius meets the rule already, so the radius is left alone.
    Capsule->SetCapsuleHalfHeight(150);
    EXPECT_EQ(Capsule->GetUnscaledCapsuleRadius(), 100.0f);

    USphereComponent* Sphere = NewObject<USphereComponent>();
    Sphere->SetSphereRadius(-3);
    EXPECT_EQ(Sphere->GetUnscaledSphereRadius(), 0.0f);
    // Refused, so the 0 from the call before stays.
    Sphere->SetSphereRadius(NaN);
    EXPECT_EQ(Sphere->GetUnscaledSphereRadius(), 0.0f);
    UBoxComponent* Box = NewObject<UBoxComponent>();
    Box->SetBoxExtent(FVector(-1, 5, 7));
    EXPECT_EQ(Box->GetUnscaledBoxExtent(), FVector(0, 5, 7));
    // One bad axis refuses the whole extent; the two good values of 1 are not stored either.
    Box->SetBoxExtent(FVector(1, Infinity, 1));
    EXPECT_EQ(Box->GetUnscaledBoxExtent(), FVector(0, 5, 7));
}

TEST(PhysicsComponent, AProfileSetsEverythingAndANameThatIsNoProfileChangesNothing)
{
    UCapsuleComponent* Capsule = NewObject<UCapsuleComponent>();
    Capsule->SetCollisionProfileName(FName("pawn")); // names ignore case
    EXPECT_EQ(Capsule->GetCollisionProfileName(), FCollisionProfile::Pawn_ProfileName());
    EXPECT_EQ(Capsule->GetCollisionObjectType(), ECC_Pawn);
    EXPECT_EQ(Capsule->GetCollisionEnabled(), ECollisionEnabled::QueryAndPhysics);
    EXPECT_EQ(Capsule->GetCollisionResponseToChannel(ECC_Visibility), ECR_Ignore);
    EXPECT_EQ(Capsule->GetCollisionResponseToChannel(ECC_WorldStatic), ECR_Block);

    // An unknown name is ignored as a whole: the profile name and the settings that came with it
    // both stay.
    Capsule->SetCollisionProfileName(FName("NoSuchProfile"));
    EXPECT_EQ(Capsule->GetCollisionProfileName(), FCollisionProfile::Pawn_ProfileName());
    EXPECT_EQ(Capsule->GetCollisionObjectType(), ECC_Pawn);

    struct FChange
    {
        const char* Name;
        // The lambdas below capture nothing, so they convert to plain function pointers.
        void (*Apply)(UPrimitiveComponent*);
    };
    const FChange Changes[] = {
        {"enabled state", [](UPrimitiveComponent* C) { C->SetCollisionEnabled(ECollisionEnabled::QueryOnly); }},
        {"object type", [](UPrimitiveComponent* C) { C->SetCollisionObjectType(ECC_WorldDynamic); }},
        {"one response", [](UPrimitiveComponent* C) { C->SetCollisionResponseToChannel(ECC_Camera, ECR_Block); }},
        {"all responses", [](UPrimitiveComponent* C) { C->SetCollisionResponseToAllChannels(ECR_Overlap); }},
    };
    for (const FChange& Change : Changes)
    {
        // Goes back to the Pawn profile before each change. Otherwise the name would still be the
        // custom one from the change before, and a setter that failed to update it would go
        // unnoticed.
        Capsule->SetCollisionProfileName(FCollisionProfile::Pawn_ProfileName());
        Change.Apply(Capsule);
        EXPECT_EQ(Capsule->GetCollisionProfileName(), FCollisionProfile::CustomCollisionProfileName()) << Change.Name;
    }
}

// Whether a component takes part in collision depends on its own setting and on its actor's switch
// together. The test flips the switch with components present, adds one while it is off, and then
// checks that the components' own settings outlast another flip.
TEST(PhysicsComponent, ActorCollisionOffTakesEveryComponentOutOfEveryQueryUntilItComesBackOn)
{
    FPhysicsTestWorld Test;
    AActor* Wall = Test.AddWall();
    UBoxComponent* Ledge = NewObject<UBoxComponent>(Wall, FName("Ledge"));
    Ledge->SetBoxExtent(FVector(20, 20, 20));
    // A box only overlaps by default, so without this profile the trace would pass through the
    // ledge.
    Ledge->SetCollisionProfileName(FCollisionProfile::BlockAll_ProfileName());
    Ledge->SetupAttachment(Wall->GetRootComponent());
    Ledge->SetRelativeLocation(FVector(-200, 0, 0)); // its face at x 780
    Ledge->RegisterComponent();
    UPrimitiveComponent* Root = Cast<UPrimitiveComponent>(Wall->GetRootComponent());
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(40);
    // Runs a line trace, a sphere sweep and an overlap test and requires them to agree, then
    // returns the x where the trace hit, or 0 for a miss. The obstacles' faces are all well beyond
    // 0, so the two cannot be confused. The overlap sphere reaches from x 960 to 1040, so it meets
    // the wall itself and not the boxes in front of it.
    auto Met = [&]
    {
        FHitResult Hit;
        const bool bTrace = Test.World->LineTraceSingleByChannel(Hit, FVector(0, 0, 100), FVector(2000, 0, 100),
                                                                 ECC_Visibility);
        const bool bSweep = Test.World->SweepTestByChannel(FVector(0, 0, 100), FVector(2000, 0, 100),
                                                           FQuat::Identity, ECC_Pawn, Sphere);
        const bool bOverlap = Test.World->OverlapAnyTestByChannel(FVector(1000, 0, 100), FQuat::Identity, ECC_Pawn,
                                                                  Sphere);
        EXPECT_EQ(bSweep, bTrace);
        EXPECT_EQ(bOverlap, bTrace);
        return bTrace ? Hit.ImpactPoint.X : 0.0;
    };
    EXPECT_EQ(Met(), 780.0);

    Wall->SetActorEnableCollision(false);
    EXPECT_EQ(Met(), 0.0);
    // The getter reports the combined state. The component's own setting is not overwritten, which
    // is why QueryAndPhysics is back once the actor's switch is on again.
    EXPECT_EQ(Root->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_FALSE(Ledge->IsCollisionEnabled());
    // A component that joins while the actor's collision is off joins switched off.
    UBoxComponent* Late = NewObject<UBoxComponent>(Wall, FName("Late"));
    Late->SetCollisionProfileName(FCollisionProfile::BlockAll_ProfileName());
    Late->SetupAttachment(Wall->GetRootComponent());
    // Late keeps the default extent of 32, so its face is at 1000 - 500 - 32 = 468, nearer than
    // the ledge.
    Late->SetRelativeLocation(FVector(-500, 0, 0));
    Late->RegisterComponent();
    EXPECT_EQ(Met(), 0.0);

    Wall->SetActorEnableCollision(true);
    // Late is now the first thing hit, without being registered again.
    EXPECT_EQ(Met(), 468.0);
    EXPECT_EQ(Root->GetCollisionEnabled(), ECollisionEnabled::QueryAndPhysics);

    // The component's own switch works the same way, and is kept under the actor's.
    Late->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    // PhysicsOnly also takes a component out of queries. With both boxes gone, the trace reaches
    // the wall's own face at 980.
    Ledge->SetCollisionEnabled(ECollisionEnabled::PhysicsOnly);
    EXPECT_EQ(Met(), 980.0);
    Wall->SetActorEnableCollision(false);
    // Turning the actor's collision off and on must not switch its components back on: a reset
    // here would bring the hit back to 468 or 780.
    Wall->SetActorEnableCollision(true);
    EXPECT_EQ(Met(), 980.0);
    EXPECT_EQ(Late->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
}

// Sizes and scales are changed on components that are already in the scene, and the very next
// query must use the new shape without any step in between.
TEST(PhysicsComponent, SizesAndScalesChangedAfterRegistrationAreSeenAtOnce)
{
    FPhysicsTestWorld Test;
    AActor* Wall = Test.AddWall();
    UBoxComponent* Box = Cast<UBoxComponent>(Wall->GetRootComponent());
    Box->SetBoxExtent(FVector(100, 500, 300));
    EXPECT_EQ(FirstActorHit(Test), Wall);
    // The wall is centred at x 1000, so a half size of 100 puts its face at 900.
    EXPECT_EQ(Test.Trace(FVector(0, 0, 100), FVector(2000, 0, 100)).ImpactPoint.X, 900.0);
    Wall->SetActorScale3D(FVector(2, 1, 1));
    // Scaling x by 2 makes the half size 200 and moves the face to 800.
    EXPECT_EQ(Test.Trace(FVector(0, 0, 100), FVector(2000, 0, 100)).ImpactPoint.X, 800.0);

    // A crouching character's capsule: 88 down to 58 keeps its centre, so its top comes down by 30.
    APhysicsTestCapsule* Character = Test.SpawnAlways<APhysicsTestCapsule>(FVector(0, 1000, 88));
    // The vertical line runs at x 0, clear of the wall, so the capsule is what it meets.
    const FVector Above(0, 1000, 500);
    const FVector Below(0, 1000, -500);
    // The top is the centre plus the half height: 88 + 88 = 176 here, and 88 + 58 = 146 after the
    // crouch.
    EXPECT_EQ(Test.Trace(Above, Below).ImpactPoint.Z, 176.0);
    Character->Capsule->SetCapsuleHalfHeight(58);
    EXPECT_EQ(Test.Trace(Above, Below).ImpactPoint.Z, 146.0);
    Character->Capsule->SetCapsuleRadius(10);
    EXPECT_FALSE(Test.Trace(Above + FVector(20, 0, 0), Below + FVector(20, 0, 0)).bBlockingHit);
}

// Follows the number of bodies and a trace side by side through each way a component can go:
// unregistered, destroyed, destroyed with its actor, or marked as garbage. Both must change at
// once, or a query could return something that is already gone.
TEST(PhysicsComponent, BodiesLeaveTheSceneWithTheirComponentOrActor)
{
    FPhysicsTestWorld Test;
    AActor* Wall = Test.AddWall();
    EXPECT_EQ(NumBodies(Test), 1);
    UBoxComponent* Box = Cast<UBoxComponent>(Wall->GetRootComponent());

    Box->UnregisterComponent();
    EXPECT_EQ(NumBodies(Test), 0);
    EXPECT_EQ(FirstActorHit(Test), nullptr);
    // Registering again puts back one body, not a second, and the box blocks as before.
    Box->RegisterComponent();
    EXPECT_EQ(NumBodies(Test), 1);
    EXPECT_EQ(FirstActorHit(Test), Wall);

    Box->DestroyComponent();
    EXPECT_EQ(NumBodies(Test), 0);
    EXPECT_EQ(FirstActorHit(Test), nullptr);

    // An actor's destruction takes all its components out at once, before any collection.
    APhysicsTestCapsule* Target = Test.SpawnAlways<APhysicsTestCapsule>(FVector(500, 0, 90));
    // Extra keeps its default overlap profile. It blocks nothing but still has a body, so the
    // count is 2: the capsule and this box.
    UBoxComponent* Extra = NewObject<UBoxComponent>(Target, FName("Extra"));
    Extra->SetupAttachment(Target->Capsule.Get());
    Extra->RegisterComponent();
    EXPECT_EQ(NumBodies(Test), 2);
    EXPECT_EQ(FirstActorHit(Test), Target);
    Target->Destroy();
    EXPECT_EQ(NumBodies(Test), 0);
    EXPECT_EQ(FirstActorHit(Test), nullptr);

    // So does a component marked for destruction without leaving its world first.
    AActor* Other = Test.AddWall();
    // Must hold before going on; if the new wall were not hit to begin with, the check for nullptr
    // below would prove nothing.
    ASSERT_EQ(FirstActorHit(Test), Other);
    Other->GetRootComponent()->MarkAsGarbage();
    EXPECT_EQ(NumBodies(Test), 0);
    EXPECT_EQ(FirstActorHit(Test), nullptr);
}
