// Gun arithmetic: damage falloff, ray tests against hit spheres, fire timing and the tuning check.
#pragma once

#include "HalcrestCore/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace HalcrestCore
{
// The core form of a weapon's tuning; the game fills every field from a weapon definition.
struct WeaponTuning
{
    float damage = 0;
    float range_cm = 0;
    float rpm = 0;
    int32_t magazine = 0;
    float reload_s = 0;
    float stability = 0;
    float handling = 0;
    int32_t hit_model = 0; // 0 hitscan, 1 projectile, 2 hitscan with tracer
    float projectile_speed = 0;
};

struct TuningCheck
{
    bool ok = false;
    std::string error; // the first failing check's message, empty when ok
};

// One sphere of a target's hit model.
struct HitSphere
{
    float x = 0;
    float y = 0;
    float z = 0;
    float radius = 0;
    float multiplier = 1; // damage factor of this zone
    uint32_t zone = 0;
};

struct HitTarget
{
    uint32_t target_id = 0;
    std::vector<HitSphere> spheres;
};

struct RayHit
{
    float distance = 0;
    bool hit = false;
};

// The first sphere a trace meets; the other fields carry no meaning while hit is false.
struct SphereTraceResult
{
    uint32_t target_id = 0;
    uint32_t zone = 0;
    float distance = 0;
    float x = 0;
    float y = 0;
    float z = 0;
    float multiplier = 0;
    bool hit = false;
};

// A circular path around a centre that bobs 1.7 times per turn.
struct OrbitPath
{
    float radius_cm = 0;
    float height_cm = 0;
    float period_s = 1;
    // Carried for the path's owner; OrbitPoint does not read them.
    float reserved_a = 0;
    float reserved_b = 0;
    float bob_cm = 0;
};

// Spread settings in the order of RecoilTuning's spread fields; AdsSpread reads only ads_multiplier.
struct SpreadSettings
{
    float spread_base_deg = 0.5f;
    float spread_per_shot_deg = 0.2f;
    float spread_max_deg = 3;
    float spread_recovery_deg_per_s = 4;
    float ads_multiplier = 0.6f;
};

// Base damage up to FalloffStartCm, falling in a straight line to BaseDamage * MinFraction at FalloffEndCm.
float DamageFalloff(float BaseDamage, float DistanceCm, float FalloffStartCm, float FalloffEndCm, float MinFraction);

// Entry distance of a ray along a unit Direction (not normalised here) into the sphere's centre and radius;
// distance 0 when the origin lies inside.
RayHit RaySphereHit(const Vector3& Origin, const Vector3& Direction, const HitSphere& Sphere);

// Whether a ray along Direction (normalised here) meets a sphere of Sphere's radius at Centre within MaxDistance.
bool RayHitsSphere(const HitSphere& Sphere, const Vector3& Centre, const Vector3& Origin, const Vector3& Direction,
                   float MaxDistance);

// The nearest sphere of all targets within RangeCm; on equal distance the higher multiplier, then the earlier one.
SphereTraceResult TraceHitSpheres(const Vector3& Origin, const Vector3& Direction, float RangeCm,
                                  const std::vector<HitTarget>& Targets);

// Seconds between two shots.
float ShotInterval(const WeaponTuning& Tuning);

// Seconds from the first to the last shot of one magazine.
float MagazineTime(const WeaponTuning& Tuning);

// Damage per second over whole magazines and their reloads.
float SustainedDps(const WeaponTuning& Tuning);

float AdsSpread(const SpreadSettings& Settings, float SpreadDeg, bool bAds);

// Where the path stands at TimeS, shifted along it by PhaseDeg.
Vector3 OrbitPoint(const OrbitPath& Path, const Vector3& Centre, float TimeS, float PhaseDeg);

// Runs the checks in order and reports the first that fails.
TuningCheck ValidateWeaponTuning(const WeaponTuning& Tuning);
}
