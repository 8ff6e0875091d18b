// Building the inventory screen from an inventory component, and stepping its selection.
#include "HCInventoryScreen.h"

#include "HCInventoryComponent.h"

#include <algorithm>

// Sorts a component's items into named and coloured rows, and moves the selection through them.
// The selection is an instance id rather than a row index, so it stays on the same item when
// equipping reorders the list. StepInventorySelection takes a screen that was already built, so
// its steps follow the order of the rows given to it.
FHCInventoryScreen BuildInventoryScreen(const UHCInventoryComponent& Inventory, const LootTableData* Catalogue,
                                        int32 Selection)
{
    FHCInventoryScreen Screen;
    Screen.Power = Inventory.GetPower();
    TArray<FHCItemData> Equipped;
    TArray<FHCItemData> Carried;
    for (const FHCItemData& Item : Inventory.GetItems())
    {
        (Item.bEquipped ? Equipped : Carried).Add(Item);
    }
    Equipped.StableSort([](const FHCItemData& A, const FHCItemData& B) { return A.Slot < B.Slot; });
    // The instance id settles ties, so the order does not depend on how the bag lists its items:
    // two items of rarity 3 and level 130 appear with the lower id first.
    Carried.StableSort([](const FHCItemData& A, const FHCItemData& B) {
        if (A.Rarity != B.Rarity)
        {
            return A.Rarity > B.Rarity;
        }
        if (A.Level != B.Level)
        {
            return A.Level > B.Level;
        }
        return A.InstanceId < B.InstanceId;
    });
    for (const TArray<FHCItemData>* Group : {&Equipped, &Carried})
    {
        for (const FHCItemData& Item : *Group)
        {
            FHCInventoryScreenRow Row;
            Row.InstanceId = Item.InstanceId;
            Row.Name = GetCatalogueItemName(Catalogue, Item.ItemId);
            Row.Slot = Item.Slot;
            Row.Rarity = Item.Rarity;
            Row.Level = Item.Level;
            Row.bEquipped = Item.bEquipped;
            Row.bSelected = Item.InstanceId == Selection;
            Row.Color = UHCInventoryComponent::GetRarityColor(Item.Rarity);
            Screen.Rows.Add(Row);
        }
    }
    return Screen;
}

int32 StepInventorySelection(const FHCInventoryScreen& Screen, int32 Selection, int32 Delta)
{
    if (Screen.Rows.IsEmpty())
    {
        return Selection;
    }
    const int32 Index = Screen.Rows.IndexOfByPredicate(
        [Selection](const FHCInventoryScreenRow& Row) { return Row.InstanceId == Selection; });
    if (Index == INDEX_NONE)
    {
        return Delta > 0 ? Screen.Rows[0].InstanceId : Selection;
    }
    // The sum is taken in 64 bits so that a large Delta cannot overflow. With five rows, index 3
    // and Delta 4 give 7, clamped to 4. The empty test above keeps the upper bound from being -1.
    const int64 Target = std::clamp<int64>(static_cast<int64>(Index) + Delta, 0, Screen.Rows.Num() - 1);
    return Screen.Rows[static_cast<int32>(Target)].InstanceId;
}
