// The inventory screen's model: equipped items by slot, then the bag best first, and the selection's steps.
#pragma once

#include "Core/Array.h"
#include "Core/Color.h"
#include "Core/CoreTypes.h"
#include "Core/String.h"

class UHCInventoryComponent;
struct LootTableData;

struct FHCInventoryScreenRow
{
    int32 InstanceId = 0;
    FString Name;
    uint8 Slot = 0;
    uint8 Rarity = 0;
    int32 Level = 0;
    bool bEquipped = false;
    bool bSelected = false;
    FColor Color;
};

// A snapshot of an inventory; it changes nothing in the component.
struct FHCInventoryScreen
{
    TArray<FHCInventoryScreenRow> Rows;
    float Power = 0.0f;
};

// Rows: the equipped items by slot, then the carried ones by rarity and level (highest first), then instance id.
// Names come from Catalogue; "?" without one or for an item it does not list.
FHCInventoryScreen BuildInventoryScreen(const UHCInventoryComponent& Inventory, const LootTableData* Catalogue,
                                        int32 Selection);

// The selection Delta rows on, clamped to the rows. A selection that is no row moves to the first row on a
// forward step and stays as it is otherwise.
int32 StepInventorySelection(const FHCInventoryScreen& Screen, int32 Selection, int32 Delta);
