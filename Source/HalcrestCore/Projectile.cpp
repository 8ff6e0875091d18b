// Projectile launch, stepping, moving-sphere contact and whole-flight simulation.
#include "HalcrestCore/Projectile.h"

#include <algorithm>
#include <cmath>

namespace HalcrestCore
{
namespace
{
Vector3 PositionOf(const ProjectileState& State)
{
    return {State.x, State.y, State.z};
}

Vector3 VelocityOf(const ProjectileState& State)
{
    return {State.vx, State.vy, State.vz};
}
}

ProjectileState LaunchProjectile(const Vector3& Start, const Vector3& Direction, float Speed)
{
    // Direction is normalized first, so Speed alone is meant to set how fast the projectile flies.
    const Vector3 Velocity = Normalized(Direction) * Speed;
    return {Start.x, Start.y, Start.z, Velocity.x, Velocity.y, Velocity.z, 0};
}

ProjectileState StepProjectile(ProjectileState& State, float DtS, float Gravity)
{
    // Velocity changes before position, so the move already uses this step's gravity. From rest,
    // with a gravity of 980 and 0.1 s, vz becomes -98 and z falls by 9.8.
    State.vz -= Gravity * DtS;
    State.x += State.vx * DtS;
    State.y += State.vy * DtS;
    State.z += State.vz * DtS;
    State.age_s += DtS;
    return State;
}

// Treats the target as a sphere grown by Radius and the mover as a point, then solves a quadratic
// for where the path enters it. The returned t is a fraction of the segment, not a time.
SweepHit SweepSphere(const Vector3& From, const Vector3& To, float Radius, const ProjectileTarget& Target)
{
    const Vector3 Centre{Target.x, Target.y, Target.z};
    const float Combined = Radius + Target.radius;
    const Vector3 Motion = To - From;
    const float A = Dot(Motion, Motion);
    const Vector3 FromCentre = From - Centre;
    // Without motion the division by A below is impossible, so only overlap at the start counts.
    if (A <= 0)
    {
        return {0, Dot(FromCentre, FromCentre) <= Combined * Combined};
    }

    const float B = 2 * Dot(FromCentre, Motion);
    const float Q = Dot(FromCentre, FromCentre) - Combined * Combined;
    const float Disc = B * B - 4 * A * Q;
    // A negative discriminant means the line misses the sphere; the negated test also rejects a
    // value that is not a number.
    if (!(Disc >= 0))
    {
        return {};
    }
    const float Root = std::sqrt(Disc);
    // Moving from x = 0 to 10 towards a centre at 5 with a combined radius of 1, A is 100, B -100
    // and Q 24, so Root is 20 and Entry 0.4: contact at x = 4.
    const float Entry = (-B - Root) / (2 * A);
    if (Entry >= 0 && Entry <= 1)
    {
        return {Entry, true};
    }
    if (Entry < 0 && (Root - B) / (2 * A) >= 0)
    {
        return {0, true}; // already overlapping at the start
    }
    return {}; // beyond the segment's end, or behind its start
}

ProjectileHit SimulateProjectile(ProjectileState& State, const std::vector<ProjectileTarget>& Targets, float Radius,
                                 float Gravity, float MaxStepS, float EndAgeS)
{
    // The negated comparisons also turn away limits that are not numbers.
    if (!(MaxStepS > 0) || !(EndAgeS > 0) || !std::isfinite(EndAgeS) || State.age_s >= EndAgeS)
    {
        return {};
    }
    for (uint32_t Step = 0; Step < MaxFlightSteps; ++Step)
    {
        // The last step is shortened to end at EndAgeS.
        const float Dt = std::min(EndAgeS - State.age_s, MaxStepS);
        if (!(State.age_s + Dt > State.age_s))
        {
            return {}; // the step is below the age's resolution: the flight would never end
        }

        // The candidate segment uses the velocity before this step's gravity.
        const Vector3 SegmentStart = PositionOf(State);
        const Vector3 SegmentEnd = SegmentStart + VelocityOf(State) * Dt;
        ProjectileHit Earliest;
        float EarliestT = 0;
        for (const ProjectileTarget& Target : Targets)
        {
            const SweepHit Contact = SweepSphere(SegmentStart, SegmentEnd, Radius, Target);
            if (!Contact.hit)
            {
                continue;
            }
            const float ContactTime = State.age_s + Contact.t * Dt;
            // The strict comparison lets the target listed first win a tie.
            if (!Earliest.hit || ContactTime < Earliest.time_s)
            {
                Earliest.target_id = Target.target_id;
                Earliest.time_s = ContactTime;
                Earliest.hit = true;
                EarliestT = Contact.t;
            }
        }
        if (Earliest.hit)
        {
            const Vector3 Point = SegmentStart + (SegmentEnd - SegmentStart) * EarliestT;
            Earliest.x = Point.x;
            Earliest.y = Point.y;
            Earliest.z = Point.z;
            // State stays at the start of this step; the contact point and time are only in the
            // result.
            return Earliest;
        }

        StepProjectile(State, Dt, Gravity);
        if (State.age_s >= EndAgeS)
        {
            return {};
        }
    }
    // The step limit ran out before EndAgeS, which is reported as no hit.
    return {};
}
}
