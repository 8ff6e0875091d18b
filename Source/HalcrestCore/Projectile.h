// Ballistics of a slow shot: launch, fixed-step flight under gravity, moving-sphere contact and a whole flight.
#pragma once

#include "HalcrestCore/Vector3.h"

#include <cstdint>
#include <vector>

namespace HalcrestCore
{
// A simulated flight takes at most this many steps, however small its step is against its end age; ten seconds
// at a thousand steps a second take 10000.
inline constexpr uint32_t MaxFlightSteps = 1 << 20;

struct ProjectileState
{
    float x = 0;
    float y = 0;
    float z = 0;
    float vx = 0; // cm/s
    float vy = 0;
    float vz = 0;
    float age_s = 0; // since launch
};

// Contact of a moving sphere: t is the fraction of the segment at first contact.
struct SweepHit
{
    float t = 0;
    bool hit = false;
};

struct ProjectileTarget
{
    uint32_t target_id = 0;
    float x = 0;
    float y = 0;
    float z = 0;
    float radius = 0;
};

// The first contact of a simulated flight; the other fields carry no meaning while hit is false.
struct ProjectileHit
{
    uint32_t target_id = 0;
    float time_s = 0; // the projectile's age at contact
    float x = 0;
    float y = 0;
    float z = 0;
    bool hit = false;
};

// At Start, moving along Direction (normalised here; zero stays put) at Speed.
ProjectileState LaunchProjectile(const Vector3& Start, const Vector3& Direction, float Speed);

// One semi-implicit step: gravity changes vz first, then the new velocity moves the position.
ProjectileState StepProjectile(ProjectileState& State, float DtS, float Gravity);

// First contact of a sphere of Radius moving from From to To with the target's sphere (its centre and radius);
// t = 0 when they already overlap at the start.
SweepHit SweepSphere(const Vector3& From, const Vector3& To, float Radius, const ProjectileTarget& Target);

// Flies the state in steps of at most MaxStepS until it touches a target or reaches EndAgeS. On a hit the state
// is left at the start of the touching step. No flight for a step or end age that is not above 0, an end age
// that is not finite or already reached, and the flight stops with no hit where a step can no longer advance the
// age or after MaxFlightSteps steps.
ProjectileHit SimulateProjectile(ProjectileState& State, const std::vector<ProjectileTarget>& Targets, float Radius,
                                 float Gravity, float MaxStepS, float EndAgeS);
}
