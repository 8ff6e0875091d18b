// Collision shapes, response tables, query params and the built-in profiles.
#include "Collision/CollisionQueryParams.h"
#include "Collision/CollisionShape.h"
#include "Collision/HitResult.h"
#include "Physics/CollisionProfile.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Non-finite sizes for the shape makers, which are expected to turn them into zero. A NaN that got
// through would also fail EXPECT_EQ, because NaN compares unequal even to itself.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

// Actors and components are identities to the query params; these addresses are never dereferenced.
const AActor* FakeActor(int32 Index)
{
    // Static storage gives each index the same address on every call, so FakeActor(3) used twice
    // is one identity and the duplicate checks below mean something. Indices must stay within 0 to
    // 7.
    static char Storage[8];
    return reinterpret_cast<const AActor*>(&Storage[Index]);
}
}

TEST(CollisionTypes, ShapeMakersKeepSizesFiniteAndCapsulesAtLeastSpheres)
{
    const FCollisionShape Capsule = FCollisionShape::MakeCapsule(34, 88);
    EXPECT_TRUE(Capsule.IsCapsule());
    EXPECT_EQ(Capsule.GetCapsuleRadius(), 34);
    EXPECT_EQ(Capsule.GetCapsuleHalfHeight(), 88);
    // The axis half length is the half height less the radius: 88 - 34 = 54.
    EXPECT_EQ(Capsule.GetCapsuleAxisHalfLength(), 54);
    EXPECT_EQ(Capsule.GetExtent(), FVector(34, 34, 88));

    // A half height below the radius is a sphere-shaped capsule.
    const FCollisionShape Squat = FCollisionShape::MakeCapsule(40, 10);
    // The half height of 10 is raised to the radius of 40, which leaves an axis of 40 - 40 = 0
    // rather than -30.
    EXPECT_EQ(Squat.GetCapsuleHalfHeight(), 40);
    EXPECT_EQ(Squat.GetCapsuleAxisHalfLength(), 0);

    // Each size is cleaned on its own: the box made from (Infinity, -1, 3) keeps its 3 and becomes
    // (0, 0, 3), and a capsule with a NaN radius keeps its half height of 88.
    struct
    {
        FCollisionShape Shape;
        FVector Extent;
        // Nearly zero is a tolerance, not a test for exact zero: a radius of 1e-5 survives in the
        // extent yet counts as nearly zero. One clearly nonzero size is enough to make it false,
        // as with the box (0, 0, 3).
        bool bNearlyZero;
    } const Cases[] = {
        {FCollisionShape(), FVector::ZeroVector, true},
        {FCollisionShape::MakeSphere(40), FVector(40), false},
        {FCollisionShape::MakeSphere(-5), FVector::ZeroVector, true},
        {FCollisionShape::MakeSphere(NaN), FVector::ZeroVector, true},
        {FCollisionShape::MakeSphere(1e-5), FVector(1e-5), true},
        {FCollisionShape::MakeBox({20, 500, 300}), FVector(20, 500, 300), false},
        {FCollisionShape::MakeBox({Infinity, -1, 3}), FVector(0, 0, 3), false},
        {FCollisionShape::MakeCapsule(NaN, 88), FVector(0, 0, 88), false},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(Case.Shape.GetExtent(), Case.Extent) << *Case.Extent.ToString();
        EXPECT_EQ(Case.Shape.IsNearlyZero(), Case.bNearlyZero) << *Case.Extent.ToString();
    }
}

TEST(CollisionTypes, ResponseContainerDefaultsToBlockAndIgnoresUnknownChannels)
{
    FCollisionResponseContainer Responses;
    EXPECT_EQ(Responses.GetResponse(ECC_Visibility), ECR_Block);
    Responses.SetResponse(ECC_Visibility, ECR_Overlap);
    Responses.SetResponse(ECC_MAX, ECR_Ignore);
    EXPECT_EQ(Responses.GetResponse(ECC_Visibility), ECR_Overlap);
    // The camera channel still has its default, so neither write above spilled into another
    // channel.
    EXPECT_EQ(Responses.GetResponse(ECC_Camera), ECR_Block);
    // Reading a channel outside the table gives ignore, not the block that real channels start
    // with.
    EXPECT_EQ(Responses.GetResponse(ECC_MAX), ECR_Ignore);
    // Equality covers the individual responses, so the single overlap set above is enough to make
    // the containers differ.
    EXPECT_NE(Responses, FCollisionResponseContainer());
    Responses.SetAllChannels(ECR_Ignore);
    EXPECT_EQ(Responses, FCollisionResponseContainer(ECR_Ignore));
}

TEST(CollisionTypes, ProfilesHaveTheirStatesTypesAndResponses)
{
    struct
    {
        // The lower-case "overlapall" row relies on FName comparing without regard to case.
        const char* Name;
        ECollisionEnabled::Type Enabled;
        ECollisionChannel ObjectType;
        ECollisionResponse WorldStatic, Pawn, Visibility, Camera;
    } const Cases[] = {
        {"BlockAll", ECollisionEnabled::QueryAndPhysics, ECC_WorldStatic, ECR_Block, ECR_Block, ECR_Block, ECR_Block},
        {"Pawn", ECollisionEnabled::QueryAndPhysics, ECC_Pawn, ECR_Block, ECR_Block, ECR_Ignore, ECR_Ignore},
        {"NoCollision", ECollisionEnabled::NoCollision, ECC_WorldStatic, ECR_Ignore, ECR_Ignore, ECR_Ignore,
         ECR_Ignore},
        {"overlapall", ECollisionEnabled::QueryOnly, ECC_WorldStatic, ECR_Overlap, ECR_Overlap, ECR_Overlap,
         ECR_Overlap},
    };
    for (const auto& Case : Cases)
    {
        const FCollisionResponseTemplate* Profile = FCollisionProfile::Find(FName(Case.Name));
        // An assertion rather than an expectation, because the lines below dereference the pointer
        // and Find returns null for a name it doesn't know.
        ASSERT_NE(Profile, nullptr) << Case.Name;
        EXPECT_EQ(Profile->CollisionEnabled, Case.Enabled) << Case.Name;
        EXPECT_EQ(Profile->ObjectType, Case.ObjectType) << Case.Name;
        EXPECT_EQ(Profile->ResponseToChannels.GetResponse(ECC_WorldStatic), Case.WorldStatic) << Case.Name;
        EXPECT_EQ(Profile->ResponseToChannels.GetResponse(ECC_Pawn), Case.Pawn) << Case.Name;
        EXPECT_EQ(Profile->ResponseToChannels.GetResponse(ECC_Visibility), Case.Visibility) << Case.Name;
        EXPECT_EQ(Profile->ResponseToChannels.GetResponse(ECC_Camera), Case.Camera) << Case.Name;
    }
    const FCollisionResponseTemplate* Pawn = FCollisionProfile::Find(FCollisionProfile::Pawn_ProfileName());
    ASSERT_NE(Pawn, nullptr);
    EXPECT_EQ(Pawn->ResponseToChannels.GetResponse(ECC_WorldDynamic), ECR_Block);
    EXPECT_EQ(FCollisionProfile::Find(FName("NoSuchProfile")), nullptr);
    EXPECT_EQ(FCollisionProfile::Find(NAME_None), nullptr);
}

TEST(CollisionTypes, QueryParamsIgnoreActorsAndComponentsButNeverNull)
{
    // The actor given to the constructor goes straight into the ignored set, so adding it again
    // below is a duplicate.
    FCollisionQueryParams Params(FName("HCWeaponTrace"), true, FakeActor(0));
    EXPECT_EQ(Params.TraceTag, FName("hcweapontrace"));
    EXPECT_TRUE(Params.bTraceComplex);
    Params.AddIgnoredActor(FakeActor(0));
    Params.AddIgnoredActor(nullptr);
    Params.AddIgnoredActors(TArray<const AActor*>{FakeActor(1), nullptr});
    Params.AddIgnoredComponent(reinterpret_cast<const UPrimitiveComponent*>(FakeActor(3)));
    // A second component, and the first one again, which is not counted twice.
    Params.AddIgnoredComponent(reinterpret_cast<const UPrimitiveComponent*>(FakeActor(4)));
    Params.AddIgnoredComponent(reinterpret_cast<const UPrimitiveComponent*>(FakeActor(3)));
    // Actor 0 comes from the constructor and actor 1 from the array; the repeated actor 0 and the
    // two nulls add nothing, which leaves 2.
    EXPECT_EQ(Params.GetNumIgnoredActors(), 2);
    EXPECT_EQ(Params.GetNumIgnoredComponents(), 2);
    EXPECT_TRUE(Params.IsIgnored(nullptr, reinterpret_cast<const UPrimitiveComponent*>(FakeActor(4))));
    EXPECT_FALSE(Params.IsIgnored(nullptr, reinterpret_cast<const UPrimitiveComponent*>(FakeActor(5))));
    EXPECT_TRUE(Params.IsIgnored(FakeActor(1), nullptr));
    // A match on either argument is enough: actor 2 was never added, but component 3 was.
    EXPECT_TRUE(Params.IsIgnored(FakeActor(2), reinterpret_cast<const UPrimitiveComponent*>(FakeActor(3))));
    EXPECT_FALSE(Params.IsIgnored(FakeActor(2), nullptr));
    // A null argument means there is nothing to match, even though nulls were passed to the add
    // calls above.
    EXPECT_FALSE(Params.IsIgnored(nullptr, nullptr));
    EXPECT_FALSE(FCollisionQueryParams::DefaultQueryParam.IsIgnored(FakeActor(0), nullptr));
}

TEST(CollisionTypes, ObjectQueryParamsCoverTheirObjectTypes)
{
    const FCollisionObjectQueryParams Static(ECC_WorldStatic);
    EXPECT_TRUE(Static.IsQueried(ECC_WorldStatic));
    EXPECT_FALSE(Static.IsQueried(ECC_Pawn));
    // Default object params hold no object types, and a query without any is not valid.
    EXPECT_FALSE(FCollisionObjectQueryParams::DefaultObjectQueryParam.IsValid());

    const FCollisionObjectQueryParams All(FCollisionObjectQueryParams::AllObjects);
    const FCollisionObjectQueryParams Dynamic(FCollisionObjectQueryParams::AllDynamicObjects);
    for (ECollisionChannel Type : {ECC_WorldStatic, ECC_WorldDynamic, ECC_Pawn, ECC_PhysicsBody})
    {
        EXPECT_TRUE(All.IsQueried(Type)) << int(Type);
        // The dynamic set is all the object types less WorldStatic, so the expected value is false
        // for that type alone.
        EXPECT_EQ(Dynamic.IsQueried(Type), Type != ECC_WorldStatic) << int(Type);
    }
    // Visibility is a trace channel rather than an object type, so even the set of all objects
    // leaves it out.
    EXPECT_FALSE(All.IsQueried(ECC_Visibility));

    FCollisionObjectQueryParams Some;
    Some.AddObjectTypesToQuery(ECC_Pawn);
    Some.AddObjectTypesToQuery(ECC_WorldDynamic);
    Some.RemoveObjectTypesToQuery(ECC_Pawn);
    Some.AddObjectTypesToQuery(ECC_MAX);
    // Removing Pawn leaves WorldDynamic in place and adding ECC_MAX has no effect, so one type
    // remains and the params are still valid.
    EXPECT_TRUE(Some.IsValid());
    EXPECT_TRUE(Some.IsQueried(ECC_WorldDynamic));
    EXPECT_FALSE(Some.IsQueried(ECC_Pawn));
    EXPECT_FALSE(Some.IsQueried(ECC_MAX));
}

TEST(CollisionTypes, HitResultResetKeepsTheTraceEnds)
{
    FHitResult Hit({1, 2, 3}, {4, 5, 6});
    Hit.bBlockingHit = true;
    Hit.Time = 0.25;
    Hit.Distance = 12;
    EXPECT_TRUE(Hit.IsValidBlockingHit());
    // A blocking hit that starts inside the target is still blocking, but it no longer counts as a
    // valid blocking hit.
    Hit.bStartPenetrating = true;
    EXPECT_FALSE(Hit.IsValidBlockingHit());
    EXPECT_EQ(Hit.GetActor(), nullptr);
    EXPECT_EQ(Hit.GetComponent(), nullptr);
    Hit.Reset();
    EXPECT_FALSE(Hit.bBlockingHit);
    // A time of 1 stands for the full trace without a hit, so a reset result reads as a miss.
    EXPECT_EQ(Hit.Time, 1.0);
    EXPECT_EQ(Hit.Distance, 0.0);
    EXPECT_EQ(Hit.TraceStart, FVector(1, 2, 3));
    EXPECT_EQ(Hit.TraceEnd, FVector(4, 5, 6));
    // The first argument replaces the default time of 1, and false as the second clears the trace
    // ends that the plain Reset above kept.
    Hit.Reset(0.5, false);
    EXPECT_EQ(Hit.Time, 0.5);
    EXPECT_EQ(Hit.TraceEnd, FVector::ZeroVector);
}
