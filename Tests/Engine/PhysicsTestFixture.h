// A test world with collision: the game's fixture floor, walls and capsules as actors, and hit comparisons.
#pragma once

#include "WorldTestFixture.h"

#include "Collision/HitResult.h"
#include "Physics/BoxComponent.h"
#include "Physics/CapsuleComponent.h"
#include "Physics/CollisionProfile.h"
#include "Physics/SphereComponent.h"

#include <gtest/gtest.h>

// A capsule root of radius 34 and half height 88 with the profile the test picks ("BlockAll" unless changed).
class APhysicsTestCapsule : public AActor
{
    GENERATED_BODY(APhysicsTestCapsule, AActor)

public:
    APhysicsTestCapsule()
    {
        Capsule = CreateDefaultSubobject<UCapsuleComponent>(FName("Capsule"));
        Capsule->InitCapsuleSize(34.0f, 88.0f);
        Capsule->SetCollisionProfileName(FCollisionProfile::BlockAll_ProfileName());
        SetRootComponent(Capsule.Get());
    }

    TObjectPtr<UCapsuleComponent> Capsule;
};

// A sphere of radius 40 that moves like a pawn: it blocks on the world and on pawns.
class APhysicsTestMover : public AActor
{
    GENERATED_BODY(APhysicsTestMover, AActor)

public:
    APhysicsTestMover()
    {
        Sphere = CreateDefaultSubobject<USphereComponent>(FName("Sphere"));
        Sphere->InitSphereRadius(40.0f);
        Sphere->SetCollisionProfileName(FCollisionProfile::Pawn_ProfileName());
        SetRootComponent(Sphere.Get());
    }

    TObjectPtr<USphereComponent> Sphere;
};

struct FPhysicsTestWorld : FWorldTestWorld
{
    using FWorldTestWorld::FWorldTestWorld;

    // A plain actor whose root is a box made at run time, the way the game lays its floors and walls.
    AActor* AddBox(const FVector& Centre, const FVector& HalfExtent,
                   FName Profile = FCollisionProfile::BlockAll_ProfileName(), double YawDegrees = 0.0)
    {
        AActor* Actor = Spawn<AActor>();
        UBoxComponent* Box = NewObject<UBoxComponent>(Actor, FName("Box"));
        Box->SetBoxExtent(HalfExtent);
        Box->SetCollisionProfileName(Profile);
        Box->RegisterComponent();
        Actor->SetRootComponent(Box);
        Box->SetWorldLocationAndRotation(Centre, FRotator(0, YawDegrees, 0).Quaternion());
        return Actor;
    }

    // The fixture floor: 2 km square, 1 m thick, its top at z 0.
    AActor* AddFloor() { return AddBox(FVector(0, 0, -50), FVector(100000, 100000, 50)); }
    // The weapon scenarios' wall: its near face at x 980, 10 m wide, from z -200 to 400.
    AActor* AddWall() { return AddBox(FVector(1000, 0, 100), FVector(20, 500, 300)); }

    template <typename T>
    T* SpawnAlways(const FVector& Location)
    {
        FActorSpawnParameters Parameters;
        Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
        return Spawn<T>(Location, FRotator::ZeroRotator, Parameters);
    }

    FHitResult Trace(const FVector& Start, const FVector& End, ECollisionChannel Channel = ECC_Visibility,
                     const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const
    {
        FHitResult Hit;
        World->LineTraceSingleByChannel(Hit, Start, End, Channel, Params);
        return Hit;
    }
};

inline void ExpectNear(const FVector& Actual, const FVector& Expected, const char* What)
{
    EXPECT_TRUE(Actual.Equals(Expected, 1e-6)) << What << " " << *Actual.ToString() << ", expected "
                                               << *Expected.ToString();
}
