// Reading loot tables into the process-wide cache, with rarity and slot names mapped to their numbers.
#include "HCLootTable.h"

#include "Core/Log.h"
#include "Core/Set.h"
#include "HCDataFile.h"

#include <memory>

namespace
{
// A name's position is its number, from Common 0 to Legendary 4, in the order that GetRarityName
// uses. Reordering one list alone would make items show the wrong rarity.
const char* const RarityNames[] = {"Common", "Uncommon", "Rare", "Epic", "Legendary"};
// Positions 0 to 7 are the equipment slot numbers stored in the entries.
const char* const SlotNames[] = {"WeaponKinetic", "WeaponEnergy", "WeaponHeavy", "Helmet",
                                 "Arms",          "Chest",        "Legs",        "ClassItem"};

// The array's length is deduced from the argument, so a longer list needs no separate count. Case
// is ignored. An unknown name gives 0, the same as the first name: a misspelt rarity becomes
// Common and a misspelt slot WeaponKinetic.
template <size_t Count>
uint32 IndexOfName(const char* const (&Names)[Count], const FString& Name)
{
    for (size_t Index = 0; Index < Count; ++Index)
    {
        if (Name.Equals(FString(Names[Index]), ESearchCase::IgnoreCase))
        {
            return static_cast<uint32>(Index);
        }
    }
    return 0;
}
}

uint32 ParseLootRarity(const FString& Name)
{
    return IndexOfName(RarityNames, Name);
}

uint32 ParseEquipmentSlot(const FString& Name)
{
    return IndexOfName(SlotNames, Name);
}

LootTableData ReadLootTable(const FJsonObject& Root)
{
    LootTableData Table;
    ForEachDataObject(Root, "entries", [&Table](const FJsonObject& Object) {
        const int32 ItemId = ReadDataInt(Object, "item_id", 0);
        HalcrestCore::LootEntry Entry;
        Entry.item_id = static_cast<uint32>(ItemId);
        Entry.rarity = ParseLootRarity(ReadDataString(Object, "rarity", "Common"));
        Entry.slot = ParseEquipmentSlot(ReadDataString(Object, "slot", "WeaponKinetic"));
        Entry.weight = ReadDataFloat(Object, "weight", 0.0f);
        Table.Entries.push_back(Entry);
        // Entries and Names can differ in size: an item id listed twice adds two entries, but the
        // later name replaces the earlier one.
        Table.Names.Add(ItemId, ReadDataString(Object, "name"));
    });
    ForEachDataObject(Root, "pity", [&Table](const FJsonObject& Object) {
        HalcrestCore::PityRule Rule;
        Rule.rarity = ParseLootRarity(ReadDataString(Object, "rarity", "Common"));
        Rule.threshold = ReadDataCount(Object, "threshold", 0);
        Table.PityRules.push_back(Rule);
    });
    return Table;
}

// A table is parsed once and then served from memory, so later edits to its file go unseen while
// the process runs. Nothing removes a cached table, which lets callers keep the pointer without
// owning it. A failure is not cached, so each further call tries the file again.
const LootTableData* LoadLootTable(const FString& Name)
{
    // Each table on its own, so that it stays where it is while the cache grows.
    static TMap<FString, std::shared_ptr<const LootTableData>> Cache;
    static TSet<FString> Reported;
    // Names that differ in case share one cached table and one failure report, while the file path
    // below is made from the name as given.
    const FString Key = Name.ToLower();
    if (const std::shared_ptr<const LootTableData>* Cached = Cache.Find(Key))
    {
        return Cached->get();
    }
    // The name is checked before a path is built from it, so a refused name never reaches the file
    // system. Both a refusal and a failed read leave Root null, and the branch below tells them
    // apart for the log.
    const TSharedPtr<FJsonObject> Root =
        IsSafeDataName(Name) ? LoadDataFileObject(MakeDataFilePath("loot", Name)) : nullptr;
    if (!Root)
    {
        // Callers ask every frame while a screen is open; one line per name says it all.
        if (!Reported.Contains(Key))
        {
            Reported.Add(Key);
            if (IsSafeDataName(Name))
            {
                UE_LOG(LogTemp, Error, TEXT("HC_LOOT cannot load table %s"), *Name);
            }
            else
            {
                UE_LOG(LogTemp, Warning,
                       TEXT("HC_LOOT refused table name %s: only letters, digits and _ may name a table"), *Name);
            }
        }
        return nullptr;
    }
    return Cache.Add(Key, std::make_shared<const LootTableData>(ReadLootTable(*Root))).get();
}
