// Pulse, add wave, ring placement, mark picking and explosion arithmetic of the boss mechanics.
#include "HalcrestCore/BossMechanics.h"

#include "HalcrestCore/NumericRules.h"

#include <algorithm>
#include <cmath>

namespace HalcrestCore
{
namespace
{
// Height plays no part: a target directly above or below the centre is at distance 0.
float PlaneDistance(float FromX, float FromY, float ToX, float ToY)
{
    const float Dx = ToX - FromX;
    const float Dy = ToY - FromY;
    return std::sqrt(Dx * Dx + Dy * Dy);
}
}

// Starts from zeros and writes by index, so the result lines up with Targets even where dead ones
// are skipped. The cover and distance reductions stack: with the defaults, a target in cover
// beyond 3000 cm takes 100 * 0.25 * 0.5 = 12.5.
std::vector<float> PulseDamage(const PulseDef& Def, float CenterX, float CenterY,
                               const std::vector<MechanicTarget>& Targets)
{
    std::vector<float> Damage(Targets.size(), 0.0f);
    for (size_t Index = 0; Index < Targets.size(); ++Index)
    {
        const MechanicTarget& Target = Targets[Index];
        if (!Target.alive)
        {
            continue;
        }
        float Hit = Def.base_damage;
        if (Target.in_cover)
        {
            Hit *= Def.cover_multiplier;
        }
        // The comparison is strict, so a target at exactly safe_distance_cm gets no distance
        // reduction.
        if (PlaneDistance(CenterX, CenterY, Target.x, Target.y) > Def.safe_distance_cm)
        {
            Hit *= Def.far_multiplier;
        }
        Damage[Index] = Hit;
    }
    return Damage;
}

// Growth is linear in the wave index, not compounded. With the defaults, 3 players in wave 2 give
// (3 + 4) * 1.5 = 10.5, rounded to 11. The arithmetic is in double, so large counts cannot wrap
// around before the clamp to max_adds.
uint32_t AddWaveCount(const AddWaveDef& Def, uint32_t Players, uint32_t WaveIndex)
{
    const double PerWave = static_cast<double>(Def.adds_per_player) * Players + Def.base_adds;
    const double Rounded = std::round(PerWave * (static_cast<double>(Def.growth_per_wave) * WaveIndex + 1.0));
    return ClampToCount(Rounded, Def.max_adds);
}

std::vector<PlanePoint> RingPoints(uint32_t Count, float CenterX, float CenterY, float Radius, float StartDeg)
{
    std::vector<PlanePoint> Points;
    // Returns before the step is computed, which would divide by zero.
    if (Count == 0)
    {
        return Points;
    }
    Points.reserve(Count);
    // A full turn divided by the count, so the last point stops one step short of the first: 4
    // points lie 90 degrees apart.
    const float StepRad = 6.2831855f / static_cast<float>(Count);
    const float StartRad = StartDeg * 0.017453292f;
    for (uint32_t Index = 0; Index < Count; ++Index)
    {
        // Computed from the index rather than by adding steps up, so rounding errors do not
        // accumulate around the ring.
        const float Angle = static_cast<float>(Index) * StepRad + StartRad;
        Points.push_back({CenterX + Radius * std::cos(Angle), CenterY + Radius * std::sin(Angle)});
    }
    return Points;
}

std::vector<uint32_t> PickTargets(const std::vector<MechanicTarget>& Targets, float OriginX, float OriginY,
                                  uint32_t Count, bool bNearestFirst)
{
    struct Candidate
    {
        // The square orders targets just as the distance would, so no square root is needed.
        float DistanceSquared;
        uint32_t Id;
    };
    std::vector<Candidate> Living;
    for (const MechanicTarget& Target : Targets)
    {
        if (Target.alive)
        {
            const float Dx = Target.x - OriginX;
            const float Dy = Target.y - OriginY;
            Living.push_back({Dx * Dx + Dy * Dy, Target.id});
        }
    }

    // A strict weak order also when a distance is not a number: such targets follow every measurable one in
    // both directions, lower id first among themselves.
    const auto ComesFirst = [bNearestFirst](const Candidate& A, const Candidate& B)
    {
        const bool bUnmeasuredA = std::isnan(A.DistanceSquared);
        const bool bUnmeasuredB = std::isnan(B.DistanceSquared);
        if (bUnmeasuredA != bUnmeasuredB)
        {
            // Exactly one of the two is unmeasured here; A goes first when that one is B.
            return bUnmeasuredB;
        }
        if (!bUnmeasuredA && A.DistanceSquared != B.DistanceSquared)
        {
            return bNearestFirst ? A.DistanceSquared < B.DistanceSquared : A.DistanceSquared > B.DistanceSquared;
        }
        // Breaking ties by id makes the result independent of the order of Targets, which
        // std::sort alone would not ensure for equal elements.
        return A.Id < B.Id;
    };
    std::sort(Living.begin(), Living.end(), ComesFirst);

    // Fewer living targets than Count gives a shorter list, and a Count of 0 an empty one.
    const size_t Kept = std::min<size_t>(Count, Living.size());
    std::vector<uint32_t> Ids;
    Ids.reserve(Kept);
    for (size_t Index = 0; Index < Kept; ++Index)
    {
        Ids.push_back(Living[Index].Id);
    }
    return Ids;
}

std::vector<float> ExplosionDamage(const ExplosionDef& Def, float CenterX, float CenterY,
                                   const std::vector<MechanicTarget>& Targets)
{
    std::vector<float> Damage(Targets.size(), 0.0f);
    // Guards the divisions by the radius below; such an explosion hurts nobody.
    if (Def.radius_cm <= 0.0f)
    {
        return Damage;
    }
    for (size_t Index = 0; Index < Targets.size(); ++Index)
    {
        const MechanicTarget& Target = Targets[Index];
        if (!Target.alive)
        {
            continue;
        }
        const float Distance = PlaneDistance(CenterX, CenterY, Target.x, Target.y);
        if (Distance <= Def.radius_cm)
        {
            // Equals 1 - (1 - min_fraction) * Distance / radius_cm. With the defaults, 300 cm
            // gives 0.1 - 0.5 + 1 = 0.6, so 180 damage. At the radius itself min_fraction still
            // applies, and beyond it the damage stays 0.
            const float Fraction = Def.min_fraction / Def.radius_cm * Distance - Distance / Def.radius_cm + 1.0f;
            Damage[Index] = Fraction * Def.damage;
        }
    }
    return Damage;
}
}
