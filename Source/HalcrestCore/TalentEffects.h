// Talent effects: what ranked nodes do to the ability kit and to the character's stats.
#pragma once

#include "HalcrestCore/AbilityKit.h"
#include "HalcrestCore/TalentTree.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace HalcrestCore
{
// The kind names are those of the talent data file.
enum class TalentStatKind : int32_t
{
    max_health = 0,
    max_shield = 1,
    weapon_damage = 2,
    resist = 3,
    move_speed = 4,
};

inline constexpr size_t TalentStatKindCount = 5;

// A node's modifiers count for at most this many of its ranks, so that a tree granting ranks in the billions
// neither stalls the sums nor exhausts memory; real nodes hold a handful of ranks.
inline constexpr uint32_t MaxRanksApplied = 65536;

struct StatModifier
{
    TalentStatKind kind = TalentStatKind::max_health;
    float add = 0.0f;
    float mul = 1.0f;
};

// The effect of one rank of one node.
struct TalentEffect
{
    int32_t node_id = 0;
    std::vector<AbilityModifier> ability;
    std::vector<StatModifier> stats;
};

// Summed stat modifiers indexed by TalentStatKind; the default is neutral.
struct StatModifiers
{
    std::array<float, TalentStatKindCount> add = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    std::array<float, TalentStatKindCount> mul = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

    // (Base + add) * mul for a known kind; any other kind leaves Base unchanged.
    float Apply(int Kind, float Base) const;
};

// Each effect's ability modifiers, repeated once per rank of its node (up to MaxRanksApplied), in effect order.
std::vector<AbilityModifier> CollectAbilityModifiers(const std::vector<TalentEffect>& Effects,
                                                     const TalentState& State);

// The stat modifiers of every ranked node, added and multiplied once per rank (up to MaxRanksApplied).
StatModifiers SumStatModifiers(const std::vector<TalentEffect>& Effects, const TalentState& State);

// Every problem of the effects against their tree, effect by effect in check order; empty when valid.
std::vector<std::string> ValidateTalentEffects(const std::vector<TalentEffect>& Effects, const TalentTree& Tree);
}
