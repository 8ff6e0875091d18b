// The projectile's flight: a ballistic step and a line trace over the covered segment each server frame.
#include "HCProjectile.h"

#include "Collision/CollisionQueryParams.h"
#include "Collision/HitResult.h"
#include "HCShotResult.h"
#include "HCWeaponComponent.h"
#include "World/SceneComponent.h"
#include "World/World.h"

namespace
{
// A flight that has neither hit nor reached its range ends at this age.
constexpr float MaxFlightAgeS = 10.0f;

// The engine's vector components are narrowed to the core's floats.
HalcrestCore::Vector3 ToCore(const FVector& V)
{
    return {static_cast<float>(V.X), static_cast<float>(V.Y), static_cast<float>(V.Z)};
}
}

AHCProjectile::AHCProjectile()
{
    PrimaryActorTick.bCanEverTick = true;
    bReplicates = true;
    SetReplicateMovement(true);
    // A bare scene component gives the actor a location to move and replicate; hits come from the
    // trace in Tick, not from a collision shape.
    SetRootComponent(CreateDefaultSubobject<USceneComponent>(TEXT("Root")));
}

void AHCProjectile::InitProjectile(UHCWeaponComponent* Weapon, const FVector& Start, const FVector& Direction,
                                   float Speed, float InGravity, float InRange, float InDamage)
{
    Source = Weapon;
    StartLocation = Start;
    Gravity = InGravity;
    Range = InRange;
    Damage = InDamage;
    // Normalising makes Speed alone set the launch speed, whatever the length of Direction. A
    // direction of nearly no length becomes the zero vector instead of being divided by zero.
    State = HalcrestCore::LaunchProjectile(ToCore(Start), ToCore(Direction.GetSafeNormal(1.e-8)), Speed);
    bActive = true;
}

void AHCProjectile::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    UWorld* World = GetWorld();
    if (!bActive || !HasAuthority() || World == nullptr)
    {
        return;
    }

    const USceneComponent* Root = GetRootComponent();
    // The segment begins where the last tick left the actor, so this must be read before
    // SetActorLocation below. On the first tick it is the spawn location.
    const FVector Previous = Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector;
    HalcrestCore::StepProjectile(State, DeltaSeconds, Gravity);
    const FVector Next(State.x, State.y, State.z);

    UHCWeaponComponent* Weapon = Source.Get();
    const AActor* Shooter = Weapon != nullptr ? Weapon->GetOwner() : nullptr;
    FHitResult Hit;
    // Tracing the whole segment keeps a fast projectile from skipping thin obstacles between
    // frames. The shooter is ignored while the weapon exists.
    const bool bBlocked = World->LineTraceSingleByChannel(Hit, Previous, Next, ECC_Visibility,
                                                          FCollisionQueryParams(TEXT("HCProjectileSweep"), true, Shooter));
    // Straight-line distance from the start, not the length of the curved path.
    const double Travelled = (Next - StartLocation).Size();
    if (!bBlocked && Travelled < Range && State.age_s < MaxFlightAgeS)
    {
        SetActorLocation(Next);
        return;
    }

    FHCShotResult Result;
    Result.Origin = StartLocation;
    // Without a hit the end is the full last step, which may pass Range: with steps of 300 cm and
    // a range of 5000, a flight at 4900 ends at 5200.
    Result.Point = bBlocked ? Hit.ImpactPoint : Next;
    Result.DistanceCm = static_cast<float>((Result.Point - StartLocation).Size());
    Result.ServerTime = static_cast<float>(World->GetTimeSeconds());
    Result.bHit = bBlocked;
    if (bBlocked)
    {
        Result.HitActor = Hit.GetActor();
        Result.BoneName = Hit.BoneName;
        Result.Damage = Damage;
    }
    // The result is handed over before Destroy, while the projectile is still intact.
    if (Weapon != nullptr)
    {
        Weapon->HandleProjectileResult(Result);
    }
    bActive = false;
    Destroy();
}
