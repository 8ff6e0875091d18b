// Damage falloff, ray tests against hit spheres, fire timing and the weapon-tuning check.
#include "HalcrestCore/WeaponMath.h"

#include <cmath>

namespace HalcrestCore
{
// Computes gun arithmetic from plain arguments: no function here keeps state, so each result
// depends only on what is passed in. TraceHitSpheres and RayHitsSphere normalise the direction and
// leave the intersection to RaySphereHit, which relies on that unit length. The timing functions
// divide by the rate of fire without checking it, so a tuning should pass ValidateWeaponTuning
// before they are used.
float DamageFalloff(float BaseDamage, float DistanceCm, float FalloffStartCm, float FalloffEndCm, float MinFraction)
{
    const float Floor = BaseDamage * MinFraction;
    if (!(DistanceCm > FalloffStartCm))
    {
        return BaseDamage; // also for a distance that is not a number
    }
    // Tested before the division below, so equal start and end distances give the floor for
    // anything beyond them rather than a division by zero.
    if (DistanceCm >= FalloffEndCm)
    {
        return Floor;
    }
    const float Span = FalloffEndCm - FalloffStartCm;
    if (Span <= 0)
    {
        return Floor;
    }
    // With 100 damage, a fraction of 0.4 and falloff from 1000 to 3000, a distance of 2000 gives
    // 100 + 0.5 * (40 - 100) = 70.
    return BaseDamage + (DistanceCm - FalloffStartCm) / Span * (Floor - BaseDamage);
}

RayHit RaySphereHit(const Vector3& Origin, const Vector3& Direction, const HitSphere& Sphere)
{
    const Vector3 ToOrigin = Origin - Vector3{Sphere.x, Sphere.y, Sphere.z};
    // Solves t * t + 2 * B * t + Q = 0 for the distance t; the leading 1 holds only for a unit
    // Direction. Head-on from 100 away at radius 10, B is -100, Q is 9900, Disc is 400 and the
    // entry distance is 90.
    const float B = Dot(ToOrigin, Direction);
    const float Q = Dot(ToOrigin, ToOrigin) - Sphere.radius * Sphere.radius;
    const float Disc = (2 * B) * (2 * B) - 4 * Q;
    if (!(Disc >= 0))
    {
        return {};
    }
    const float Root = std::sqrt(Disc);
    const float Near = (-2 * B - Root) / 2;
    if (Near >= 0)
    {
        return {Near, true};
    }
    // This is the far root: not negative while the near one is means the origin sits between the
    // two crossings.
    if (Root / 2 - B >= 0)
    {
        return {0, true}; // the origin lies inside the sphere
    }
    return {}; // the sphere lies behind the origin
}

bool RayHitsSphere(const HitSphere& Sphere, const Vector3& Centre, const Vector3& Origin, const Vector3& Direction,
                   float MaxDistance)
{
    const Vector3 Unit = Normalized(Direction);
    if (Dot(Unit, Unit) == 0)
    {
        return false;
    }
    HitSphere Moved = Sphere;
    Moved.x = Centre.x;
    Moved.y = Centre.y;
    Moved.z = Centre.z;
    const RayHit Hit = RaySphereHit(Origin, Unit, Moved);
    // A sphere exactly at MaxDistance still counts.
    return Hit.hit && !(Hit.distance > MaxDistance);
}

SphereTraceResult TraceHitSpheres(const Vector3& Origin, const Vector3& Direction, float RangeCm,
                                  const std::vector<HitTarget>& Targets)
{
    SphereTraceResult Best;
    const Vector3 Unit = Normalized(Direction);
    if (Dot(Unit, Unit) == 0)
    {
        return Best;
    }
    for (const HitTarget& Target : Targets)
    {
        for (const HitSphere& Sphere : Target.spheres)
        {
            const RayHit Hit = RaySphereHit(Origin, Unit, Sphere);
            if (!Hit.hit || Hit.distance > RangeCm)
            {
                continue;
            }
            const bool bCloser = Hit.distance < Best.distance;
            const bool bEqualButStronger = Hit.distance == Best.distance && Sphere.multiplier > Best.multiplier;
            // Best.distance starts at 0, so without the first test no sphere further away could
            // ever be taken. Ties are real: an origin inside two overlapping spheres gets distance
            // 0 from both.
            if (!Best.hit || bCloser || bEqualButStronger)
            {
                Best.target_id = Target.target_id;
                Best.zone = Sphere.zone;
                Best.distance = Hit.distance;
                Best.multiplier = Sphere.multiplier;
                Best.hit = true;
            }
        }
    }
    if (Best.hit)
    {
        const Vector3 Point = Origin + Unit * Best.distance;
        Best.x = Point.x;
        Best.y = Point.y;
        Best.z = Point.z;
    }
    return Best;
}

float ShotInterval(const WeaponTuning& Tuning)
{
    return 60 / Tuning.rpm;
}

namespace
{
// Shots after the first in one magazine, formed as an integer before the conversion.
float ShotsAfterFirst(const WeaponTuning& Tuning)
{
    // Widened first so that subtracting 1 cannot overflow at the lowest int32 value.
    return static_cast<float>(static_cast<int64_t>(Tuning.magazine) - 1);
}
}

float MagazineTime(const WeaponTuning& Tuning)
{
    return 60 / Tuning.rpm * ShotsAfterFirst(Tuning);
}

float SustainedDps(const WeaponTuning& Tuning)
{
    const float MagazineDamage = static_cast<float>(Tuning.magazine) * Tuning.damage;
    // 30 rounds of 20 damage at 600 rpm with a 2.1 s reload give 600 / (2.9 + 2.1) = 120.
    return MagazineDamage / (60 / Tuning.rpm * ShotsAfterFirst(Tuning) + Tuning.reload_s);
}

float AdsSpread(const SpreadSettings& Settings, float SpreadDeg, bool bAds)
{
    return bAds ? SpreadDeg * Settings.ads_multiplier : SpreadDeg;
}

Vector3 OrbitPoint(const OrbitPath& Path, const Vector3& Centre, float TimeS, float PhaseDeg)
{
    const float Angle = TimeS / Path.period_s * 6.2831855f + PhaseDeg * 0.017453292f;
    // The height repeats only after ten turns, because 1.7 bobs a turn is 17 in ten.
    return {Centre.x + std::cos(Angle) * Path.radius_cm, Centre.y + std::sin(Angle) * Path.radius_cm,
            Centre.z + Path.height_cm + std::sin(1.7f * Angle) * Path.bob_cm};
}

TuningCheck ValidateWeaponTuning(const WeaponTuning& Tuning)
{
    // Written as the rules state them, so a value that is not a number fails only the range checks.
    const char* Error = nullptr;
    if (Tuning.damage <= 0)
    {
        Error = "damage must be positive";
    }
    else if (Tuning.range_cm <= 0)
    {
        Error = "range must be positive";
    }
    else if (!(Tuning.rpm > 10 && Tuning.rpm <= 1200))
    {
        // 10 itself is refused and 1200 accepted, which keeps the shot interval between 0.05 s and
        // just under 6 s.
        Error = "rate of fire out of range";
    }
    else if (Tuning.magazine < 1)
    {
        Error = "magazine must hold a round";
    }
    else if (!(Tuning.reload_s >= 0.1f && Tuning.reload_s <= 10))
    {
        Error = "reload time out of range";
    }
    else if (!(Tuning.stability >= 0 && Tuning.stability <= 100))
    {
        Error = "stability out of range";
    }
    else if (!(Tuning.handling >= 0 && Tuning.handling <= 100))
    {
        Error = "handling out of range";
    }
    else if (Tuning.hit_model != 0 && Tuning.projectile_speed <= 0)
    {
        // Only hit model 0 may go without a speed; hitscan with tracer needs one too.
        Error = "projectile speed must be positive";
    }
    if (Error == nullptr)
    {
        return {true, {}};
    }
    return {false, Error};
}
}
