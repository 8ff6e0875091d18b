// The loot table reader: any text gives entries whose rarities and slots lie in their ranges, a name for every
// entry's id, and pity rules that a roll can use.
#include "FuzzSupport.h"

#include "HCDataFile.h"
#include "HCLootTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const TSharedPtr<FJsonObject> Root = ParseDataObject(FuzzInputText(Data, Size));
    if (!Root)
    {
        return 0;
    }
    const LootTableData Table = ReadLootTable(*Root);
    for (const HalcrestCore::LootEntry& Entry : Table.Entries)
    {
        FUZZ_REQUIRE(Entry.rarity < HalcrestCore::PityRarityCount);
        FUZZ_REQUIRE(Entry.slot < HalcrestCore::EquipmentSlotCount);
        FUZZ_REQUIRE(Table.Names.Find(static_cast<int32>(Entry.item_id)) != nullptr);
    }
    for (const HalcrestCore::PityRule& Rule : Table.PityRules)
    {
        FUZZ_REQUIRE(Rule.rarity < HalcrestCore::PityRarityCount);
    }
    HalcrestCore::PityCounters Counters{};
    uint64_t RandomState = Size;
    const HalcrestCore::DropResult Drop = HalcrestCore::RollDrop(Table.Entries, Table.PityRules, Counters, RandomState);
    FUZZ_REQUIRE(!Drop.dropped || Drop.entry.rarity < HalcrestCore::PityRarityCount);
    return 0;
}
