// The talent data file: a class's tree for the rules library, each node's effect, and the display names.
#pragma once

#include "Core/Array.h"
#include "Core/Json.h"
#include "Core/Map.h"
#include "Core/String.h"
#include "HalcrestCore/TalentEffects.h"
#include "HalcrestCore/TalentTree.h"

#include <vector>

// A talent file as read, before the tree and effect checks.
struct FHCTalentData
{
    HalcrestCore::TalentTree Tree;
    // One per node, in node order, while every kind is known; incomplete once one is not.
    std::vector<HalcrestCore::TalentEffect> Effects;
    TMap<int32, FString> NodeNames;
    TMap<int32, FString> BranchNames;
    // One line per unknown modifier or stat kind, in file order ("HC_TALENT node 7: unknown modifier kind x").
    TArray<FString> UnknownKinds;
};

// Reads a talent file's top object with the keys' defaults. Elements of "branches", "nodes", "modifiers" and
// "stats" that are not objects, and "requires" entries that are not numbers, are skipped. A node's first unknown
// kind ends the reading of that node's list (modifiers or stats), but every node is still read.
FHCTalentData ReadTalentData(const FJsonObject& Root);
