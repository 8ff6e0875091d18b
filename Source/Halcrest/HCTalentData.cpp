// Reading a talent file: the tree's numbers, the branch names, then each node with its modifiers and stats.
#include "HCTalentData.h"

#include "HCDataFile.h"

#include <optional>

namespace
{
// Turns the top JSON object of a talent file into an FHCTalentData. ReadTalentData takes the
// tree's numbers and branch names first, then passes each node through ReadNode for its tree entry
// and ReadNodeEffect for its modifiers and stats, whose kind strings the two Parse functions
// match. An unknown kind does not stop the read. It adds a line to UnknownKinds, and from then on
// Effects gets no more entries while the nodes and their names keep coming.
std::optional<HalcrestCore::AbilityModifierKind> ParseModifierKind(const FString& Kind)
{
    using HalcrestCore::AbilityModifierKind;
    static const struct
    {
        const char* Name;
        AbilityModifierKind Kind;
    } Kinds[] = {
        {"cooldown_multiplier", AbilityModifierKind::cooldown_multiplier},
        {"cost_multiplier", AbilityModifierKind::cost_multiplier},
        {"extra_charge", AbilityModifierKind::extra_charge},
        {"resource_max", AbilityModifierKind::resource_max},
        {"resource_regen", AbilityModifierKind::resource_regen},
    };
    for (const auto& Entry : Kinds)
    {
        // Case is ignored, so "Extra_Charge" matches extra_charge; any other difference in
        // spelling runs through the table and ends in nullopt.
        if (Kind.Equals(FString(Entry.Name), ESearchCase::IgnoreCase))
        {
            return Entry.Kind;
        }
    }
    return std::nullopt;
}

std::optional<HalcrestCore::TalentStatKind> ParseStatKind(const FString& Kind)
{
    using HalcrestCore::TalentStatKind;
    static const struct
    {
        const char* Name;
        TalentStatKind Kind;
    } Kinds[] = {
        {"max_health", TalentStatKind::max_health}, {"max_shield", TalentStatKind::max_shield},
        {"weapon_damage", TalentStatKind::weapon_damage}, {"resist", TalentStatKind::resist},
        {"move_speed", TalentStatKind::move_speed},
    };
    for (const auto& Entry : Kinds)
    {
        if (Kind.Equals(FString(Entry.Name), ESearchCase::IgnoreCase))
        {
            return Entry.Kind;
        }
    }
    return std::nullopt;
}

HalcrestCore::TalentNode ReadNode(const FJsonObject& Object)
{
    HalcrestCore::TalentNode Node;
    Node.id = ReadDataInt(Object, "id", 0);
    Node.branch = ReadDataInt(Object, "branch", 0);
    Node.row = ReadDataCount(Object, "row", 0);
    // A node that gives neither max_rank nor cost has one rank for one point.
    Node.max_rank = ReadDataCount(Object, "max_rank", 1);
    Node.cost = ReadDataCount(Object, "cost", 1);
    for (const int32 Required : ReadDataIntArray(Object, "requires"))
    {
        Node.requires_ids.push_back(Required);
    }
    return Node;
}

// The node's modifiers and stats into Effect; false after the first unknown kind, which is reported.
bool ReadNodeEffect(const FJsonObject& Object, HalcrestCore::TalentEffect& Effect, TArray<FString>& UnknownKinds)
{
    bool bKnown = true;
    // The lambda cannot break out of ForEachDataObject, so this flag turns the remaining entries
    // into no-ops. With the kinds cost_multiplier, foo, bar, the first is kept, foo is reported
    // and bar is never looked at.
    bool bModifiersOpen = true;
    ForEachDataObject(Object, "modifiers", [&](const FJsonObject& Modifier) {
        if (!bModifiersOpen)
        {
            return;
        }
        const FString KindName = ReadDataString(Modifier, "kind");
        const std::optional<HalcrestCore::AbilityModifierKind> Kind = ParseModifierKind(KindName);
        if (!Kind)
        {
            UnknownKinds.Add(FString::Printf("HC_TALENT node %d: unknown modifier kind %s", Effect.node_id, *KindName));
            bKnown = bModifiersOpen = false;
            return;
        }
        Effect.ability.push_back({*Kind, ReadDataInt(Modifier, "ability_id", 0), ReadDataFloat(Modifier, "value", 1.0f)});
    });
    // The stats have their own flag, so an unknown modifier does not keep them from being read. A
    // node with an unknown kind in both lists therefore adds two lines.
    bool bStatsOpen = true;
    ForEachDataObject(Object, "stats", [&](const FJsonObject& Stat) {
        if (!bStatsOpen)
        {
            return;
        }
        const FString KindName = ReadDataString(Stat, "kind");
        const std::optional<HalcrestCore::TalentStatKind> Kind = ParseStatKind(KindName);
        if (!Kind)
        {
            UnknownKinds.Add(FString::Printf("HC_TALENT node %d: unknown stat kind %s", Effect.node_id, *KindName));
            bKnown = bStatsOpen = false;
            return;
        }
        // The defaults are neutral (add 0, multiply by 1), so an entry may give just one of the
        // two.
        Effect.stats.push_back({*Kind, ReadDataFloat(Stat, "add", 0.0f), ReadDataFloat(Stat, "mul", 1.0f)});
    });
    return bKnown;
}
}

FHCTalentData ReadTalentData(const FJsonObject& Root)
{
    FHCTalentData Data;
    Data.Tree.class_id = ReadDataInt(Root, "class_id", 0);
    Data.Tree.point_budget = ReadDataCount(Root, "point_budget", 30);
    Data.Tree.points_per_row = ReadDataCount(Root, "points_per_row", 3);
    ForEachDataObject(Root, "branches", [&Data](const FJsonObject& Branch) {
        Data.BranchNames.Add(ReadDataInt(Branch, "id", 0), ReadDataString(Branch, "name"));
    });
    ForEachDataObject(Root, "nodes", [&Data](const FJsonObject& Object) {
        const HalcrestCore::TalentNode Node = ReadNode(Object);
        Data.NodeNames.Add(Node.id, ReadDataString(Object, "name"));
        Data.Tree.nodes.push_back(Node);

        HalcrestCore::TalentEffect Effect;
        // The id must be set before ReadNodeEffect runs, because its messages print it.
        Effect.node_id = Node.id;
        const bool bKnown = ReadNodeEffect(Object, Effect, Data.UnknownKinds);
        // bKnown speaks for this node alone; the second test keeps Effects closed after an earlier
        // node has failed. If node 2 of 3 has an unknown kind, Effects holds the effect of node 1
        // only, while the tree holds all three nodes.
        if (bKnown && Data.UnknownKinds.IsEmpty())
        {
            Data.Effects.push_back(Effect);
        }
    });
    return Data;
}
