// Talent effects: collecting ability modifiers, summing stat modifiers and checking the effects.
#include "HalcrestCore/TalentEffects.h"

#include "HalcrestCore/NumericRules.h"

#include <algorithm>

namespace HalcrestCore
{
namespace
{
bool IsKnownStatKind(int32_t Kind)
{
    // This guards the indexing of the add and mul arrays, so TalentStatKindCount must grow with
    // the enum.
    return Kind >= 0 && static_cast<size_t>(Kind) < TalentStatKindCount;
}

uint32_t RanksApplied(const TalentState& State, int32_t NodeId)
{
    // RankOf gives 0 for an unknown node as well as an unranked one, so the effects of either
    // contribute nothing.
    return std::min(State.RankOf(NodeId), MaxRanksApplied);
}

bool IsMultiplyingKind(AbilityModifierKind Kind)
{
    // Kinds missing from this list may hold zero or negative values without a message from
    // ValidateTalentEffects. A new multiplying kind has to be added here to be checked.
    return Kind == AbilityModifierKind::cooldown_multiplier || Kind == AbilityModifierKind::cost_multiplier ||
           Kind == AbilityModifierKind::resource_max || Kind == AbilityModifierKind::resource_regen;
}
}

float StatModifiers::Apply(int Kind, float Base) const
{
    if (!IsKnownStatKind(Kind))
    {
        return Base;
    }
    // The addition comes before the multiplication: base 100 with add 20 and mul 1.1 gives 132,
    // where the other order would give 130.
    return (Base + add[static_cast<size_t>(Kind)]) * mul[static_cast<size_t>(Kind)];
}

std::vector<AbilityModifier> CollectAbilityModifiers(const std::vector<TalentEffect>& Effects, const TalentState& State)
{
    std::vector<AbilityModifier> Modifiers;
    for (const TalentEffect& Effect : Effects)
    {
        const uint32_t Rank = RanksApplied(State, Effect.node_id);
        for (uint32_t Repeat = 0; Repeat < Rank; ++Repeat)
        {
            // The effect's whole list is appended once per rank, so modifiers A and B at rank 2
            // come out as A, B, A, B.
            Modifiers.insert(Modifiers.end(), Effect.ability.begin(), Effect.ability.end());
        }
    }
    return Modifiers;
}

StatModifiers SumStatModifiers(const std::vector<TalentEffect>& Effects, const TalentState& State)
{
    StatModifiers Sum;
    for (const TalentEffect& Effect : Effects)
    {
        const uint32_t Rank = RanksApplied(State, Effect.node_id);
        // Ranks compound for multipliers and add up for additions: at rank 2, a mul of 1.1 becomes
        // 1.21 and an add of 5 becomes 10.
        for (uint32_t Repeat = 0; Repeat < Rank; ++Repeat)
        {
            for (const StatModifier& Stat : Effect.stats)
            {
                const int32_t Kind = static_cast<int32_t>(Stat.kind);
                // An enum can hold a number outside its named values, which would index past the
                // arrays; such a modifier is skipped.
                if (IsKnownStatKind(Kind))
                {
                    Sum.add[static_cast<size_t>(Kind)] += Stat.add;
                    Sum.mul[static_cast<size_t>(Kind)] *= Stat.mul;
                }
            }
        }
    }
    return Sum;
}

std::vector<std::string> ValidateTalentEffects(const std::vector<TalentEffect>& Effects, const TalentTree& Tree)
{
    std::vector<std::string> Messages;
    for (size_t Index = 0; Index < Effects.size(); ++Index)
    {
        const TalentEffect& Effect = Effects[Index];
        const std::string Id = IdText(Effect.node_id);

        bool bKnownNode = false;
        for (const TalentNode& Node : Tree.nodes)
        {
            bKnownNode = bKnownNode || Node.id == Effect.node_id;
        }
        if (!bKnownNode)
        {
            Messages.push_back("effect for unknown node id " + Id);
        }
        // Looking only at earlier entries leaves the first one unreported, and the break limits
        // each later one to a single message. Three effects for one node give two messages.
        for (size_t Earlier = 0; Earlier < Index; ++Earlier)
        {
            if (Effects[Earlier].node_id == Effect.node_id)
            {
                Messages.push_back("duplicate effect for node " + Id);
                break;
            }
        }
        // Written as "<= 0" so that a value that is not a number passes.
        for (const AbilityModifier& Modifier : Effect.ability)
        {
            // Other kinds are exempt, since zero or less is only ruled out for a factor. Each
            // offending modifier gets its own message, so one node can appear several times.
            if (IsMultiplyingKind(Modifier.kind) && Modifier.value <= 0.0f)
            {
                Messages.push_back("non-positive multiplier: node " + Id);
            }
        }
        for (const StatModifier& Stat : Effect.stats)
        {
            // Multipliers are chained into one product per stat, so a single 0 would wipe out that
            // stat whatever the other talents give. The check applies to unknown kinds too.
            if (Stat.mul <= 0.0f)
            {
                Messages.push_back("non-positive stat multiplier: node " + Id);
            }
        }
    }
    return Messages;
}
}
