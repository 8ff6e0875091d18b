// The inventory screen model over a filled bag: row order, flags, catalogue names, rarity colours and selection steps.
#include "Automation/AutomationTest.h"
#include "HCInventoryComponent.h"
#include "HCInventoryScreen.h"
#include "HCLootTable.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"
#include "HalcrestCore/Items.h"

namespace
{
// Fills one player's bag with known items, builds the screen model from it and compares rows,
// flags, names, colours and power with expected values. The rows carry instance ids, and selection
// is passed around as such an id rather than as a row index. The table of steps made from this
// struct feeds StepInventorySelection a starting id and a signed delta and names the id it must
// return, with -1 standing for no selection. A second player with nothing in the bag covers the
// empty screen.
struct FSelectionStep
{
    const TCHAR* Label;
    int32 From;
    int32 Delta;
    int32 Expected;
};
}

// The expected values all follow from the seven items set up at the start, so changing an item's
// slot, rarity or last number can change the row order and the selection steps too.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCInventoryScreenModelTest, "Halcrest.Inventory.ScreenModel",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCInventoryScreenModelTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* PlayerA = TestWorld.SpawnTestPlayer(FVector(0.0, 0.0, 120.0));
    UHCInventoryComponent* Inventory = PlayerA->GetInventory();

    HalcrestCore::Bag& Bag = Inventory->GetBag();
    const HalcrestCore::ItemInstance Carried[] = {
        {1, 110, 3, 3, 110}, {2, 106, 5, 3, 130}, {3, 107, 6, 4, 100}, {4, 105, 4, 0, 140}, {5, 109, 0, 3, 110}};
    for (const HalcrestCore::ItemInstance& Item : Carried)
    {
        Bag.Add(Item);
    }
    // These two items are written straight into their slots, and each slot needs both the item and
    // its occupied flag. Instance 3 takes the normal route instead: it is added to the bag and
    // then equipped through the component.
    Bag.equipped[7] = {6, 112, 7, 4, 90};
    Bag.occupied[7] = true;
    Bag.equipped[0] = {7, 101, 0, 1, 105};
    Bag.occupied[0] = true;
    Inventory->EquipItem(3);
    TestWorld.Step(2);

    const LootTableData* Catalogue = LoadLootTable(TEXT("boss_a_loot"));
    TestTrue(TEXT("the catalogue loads"), Catalogue != nullptr);
    const FHCInventoryScreen Screen = BuildInventoryScreen(*Inventory, Catalogue, 3);

    // Equipped items come first in slot order: 7 in slot 0, 3 in slot 6, 6 in slot 7. In the bag,
    // rarity outranks the last number, so 2, 1 and 5 (rarity 3, with 130, 110 and 110) precede 4,
    // which has 140 but rarity 0. Items 1 and 5 tie on both, and 1 is expected first.
    const int32 ExpectedIds[] = {7, 3, 6, 2, 1, 5, 4};
    // Stops here on a wrong count, because the checks below index rows 0 to 6 directly.
    if (!TestEqual(TEXT("one row per item"), Screen.Rows.Num(), 7))
    {
        return false;
    }
    for (int32 Row = 0; Row < 7; ++Row)
    {
        TestEqual(*FString::Printf("row %d is instance %d", Row, ExpectedIds[Row]), Screen.Rows[Row].InstanceId,
                  ExpectedIds[Row]);
    }

    TestTrue(TEXT("the first three rows are the equipped items"),
             Screen.Rows[0].bEquipped && Screen.Rows[1].bEquipped && Screen.Rows[2].bEquipped);
    TestFalse(TEXT("the bag rows are not equipped"), Screen.Rows[3].bEquipped || Screen.Rows[4].bEquipped ||
                                                          Screen.Rows[5].bEquipped || Screen.Rows[6].bEquipped);
    // The screen was built with instance id 3 selected, which sits in row 1.
    TestTrue(TEXT("the selection is marked"), Screen.Rows[1].bSelected);
    TestFalse(TEXT("the other rows are not"),
              Screen.Rows[0].bSelected || Screen.Rows[2].bSelected || Screen.Rows[3].bSelected);

    TestEqual(TEXT("row names come from the catalogue"), Screen.Rows[3].Name, TEXT("Soot-Stained Plate"));
    TestEqual(TEXT("...and the selected one"), Screen.Rows[1].Name, TEXT("Seam-Cut Greaves"));

    for (int32 Row = 0; Row < 7; ++Row)
    {
        TestEqual(*FString::Printf("row %d is drawn in its rarity colour", Row), Screen.Rows[Row].Color,
                  UHCInventoryComponent::GetRarityColor(Screen.Rows[Row].Rarity));
    }
    TestEqual(TEXT("an epic row is purple"), Screen.Rows[3].Color, UHCInventoryComponent::GetRarityColor(3));
    TestEqual(TEXT("the common row is grey"), Screen.Rows[6].Color, UHCInventoryComponent::GetRarityColor(0));

    TestEqual(TEXT("the power is the owner's gear score"), Screen.Power, Inventory->GetPower());

    // With the order 7, 3, 6, 2, 1, 5, 4, a step down from id 3 goes from row 1 to row 2, which is
    // id 6. Ten down from id 7 would be row 10, so it clamps to row 6, id 4.
    const FSelectionStep Steps[] = {
        {TEXT("down from the selected row"), 3, 1, 6},
        {TEXT("up from the selected row"), 3, -1, 7},
        {TEXT("down clamps at the last row"), 4, 1, 4},
        {TEXT("up clamps at the first row"), 7, -1, 7},
        {TEXT("a bigger step still clamps"), 7, 10, 4},
        {TEXT("unselected, a positive step picks the first row"), -1, 1, 7},
        {TEXT("unselected, a negative step picks nothing"), -1, -1, -1},
    };
    for (const FSelectionStep& Step : Steps)
    {
        TestEqual(Step.Label, StepInventorySelection(Screen, Step.From, Step.Delta), Step.Expected);
    }

    AHCPlayerCharacter* PlayerB = TestWorld.SpawnTestPlayer(FVector(500.0, 0.0, 120.0));
    // Id 5 belongs to none of this player's items, so the selection has no row to match.
    const FHCInventoryScreen Empty = BuildInventoryScreen(*PlayerB->GetInventory(), Catalogue, 5);
    TestEqual(TEXT("no items, no rows"), Empty.Rows.Num(), 0);
    TestEqual(TEXT("the empty screen has no power"), Empty.Power, 0.0f);
    TestEqual(TEXT("moving on an empty screen keeps the id"), StepInventorySelection(Empty, 5, 1), 5);

    TestWorld.DestroyTestWorld();
    return true;
}
