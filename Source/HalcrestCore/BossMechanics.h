// The arithmetic of the boss's telegraphed mechanics: pulse, add wave, mark picking and explosion, in the ground plane.
#pragma once

#include <cstdint>
#include <vector>

namespace HalcrestCore
{
// One squad member as a mechanic sees it.
struct MechanicTarget
{
    uint32_t id = 0;
    float x = 0.0f;
    float y = 0.0f;
    bool in_cover = false;
    bool alive = false;
};

struct PulseDef
{
    float base_damage = 100.0f;
    float cover_multiplier = 0.25f;
    float safe_distance_cm = 3000.0f;
    float far_multiplier = 0.5f;
};

struct AddWaveDef
{
    uint32_t base_adds = 4;
    float adds_per_player = 1.0f;
    uint32_t max_adds = 20;
    float growth_per_wave = 0.25f;
};

struct ExplosionDef
{
    float radius_cm = 600.0f;
    float damage = 300.0f;
    float min_fraction = 0.2f;
};

// A position in the ground plane, cm.
struct PlanePoint
{
    float x = 0.0f;
    float y = 0.0f;
};

// One damage per target, in target order; dead targets take 0.
std::vector<float> PulseDamage(const PulseDef& Def, float CenterX, float CenterY,
                               const std::vector<MechanicTarget>& Targets);

// The number of adds of wave WaveIndex (0 for the first) for Players living players, at most max_adds.
uint32_t AddWaveCount(const AddWaveDef& Def, uint32_t Players, uint32_t WaveIndex);

// Count points evenly spaced on a circle, the first at StartDeg from +x towards +y.
std::vector<PlanePoint> RingPoints(uint32_t Count, float CenterX, float CenterY, float Radius, float StartDeg);

// The ids of up to Count living targets, nearest (or farthest) from the origin first, lower id first on equal distance.
std::vector<uint32_t> PickTargets(const std::vector<MechanicTarget>& Targets, float OriginX, float OriginY,
                                  uint32_t Count, bool bNearestFirst);

// One damage per target, falling linearly from damage at the centre to damage * min_fraction at the radius.
std::vector<float> ExplosionDamage(const ExplosionDef& Def, float CenterX, float CenterY,
                                   const std::vector<MechanicTarget>& Targets);
}
