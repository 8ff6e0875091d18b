// Loot tables: what a boss can drop and its pity rules, doubling as the item catalogue; read once per process.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Json.h"
#include "Core/Map.h"
#include "Core/String.h"
#include "HalcrestCore/Loot.h"

#include <vector>

struct LootTableData
{
    std::vector<HalcrestCore::LootEntry> Entries;
    std::vector<HalcrestCore::PityRule> PityRules;
    // Display name per item id; a later entry with the same id replaces the name.
    TMap<int32, FString> Names;
};

// "Common" to "Legendary" as 0 to 4, ignoring case; anything else 0.
uint32 ParseLootRarity(const FString& Name);
// "WeaponKinetic" to "ClassItem" as 0 to 7, ignoring case; anything else 0.
uint32 ParseEquipmentSlot(const FString& Name);

// Reads a table's top object; elements of "entries" and "pity" that are not objects are skipped.
LootTableData ReadLootTable(const FJsonObject& Root);

// The table Data/loot/<Name>.json from the process's cache (names ignore case), read on first use; null when it
// cannot be read. A failure is logged once per name and retried on the next call.
const LootTableData* LoadLootTable(const FString& Name);
