// The director's personal drop at a clear: one roll per squad member with an inventory, from one random sequence.
#include "Core/DateTime.h"
#include "HCEncounterDirector.h"
#include "HCInventoryComponent.h"
#include "HCLootTable.h"

void AHCEncounterDirector::DropPersonalLoot()
{
    // Without a table nobody gets a drop, and no counters or events change.
    const LootTableData* Table = LoadLootTable(LootTable);
    if (Table == nullptr)
    {
        return;
    }
    // A non-zero seed repeats the same rolls for the same table, members and counters, since the
    // state starts afresh on each call; zero takes the clock instead.
    uint64 RandomState =
        LootSeed != 0 ? static_cast<uint64>(LootSeed) : static_cast<uint64>(FDateTime::UtcNow().GetTicks());

    // Members, Counters and Drops share one index. Squad members without an inventory are left
    // out, so if the second of three has none, the third is logged as index 1.
    TArray<UHCInventoryComponent*> Members;
    for (const TObjectPtr<AActor>& Member : Squad)
    {
        if (UHCInventoryComponent* Inventory =
                Member.Get() != nullptr ? Member->FindComponentByClass<UHCInventoryComponent>() : nullptr)
        {
            Members.Add(Inventory);
        }
    }
    std::vector<HalcrestCore::PityCounters> Counters;
    Counters.reserve(Members.Num());
    for (UHCInventoryComponent* Inventory : Members)
    {
        Counters.push_back(Inventory->GetPityCounters());
    }
    const std::vector<HalcrestCore::DropResult> Drops =
        HalcrestCore::RollDrops(Table->Entries, Table->PityRules, Counters, RandomState);

    for (int32 Index = 0; Index < Members.Num(); ++Index)
    {
        UHCInventoryComponent* Inventory = Members[Index];
        // Stored before the item is added, so the pity progress of this roll counts even when the
        // inventory does not take the item.
        Inventory->GetPityCounters() = Counters[Index];
        const HalcrestCore::DropResult& Drop = Drops[Index];
        if (!Inventory->AddLootItem(*Table, Drop))
        {
            continue;
        }
        // An item missing from the catalogue is still recorded, with an empty name.
        const FString* Name = Table->Names.Find(static_cast<int32>(Drop.entry.item_id));
        RecordEncounterEvent(FString::Printf("Loot:%d %s%s", Index, Name != nullptr ? **Name : "",
                                             Drop.pity ? " (pity)" : ""));
    }
}
