// The inventory: loot into the bag, equipping, the notices a change shows, rarity colours, the gear report, loot
// table files with their cache, and the inventory screen's order and selection.
#include "DataTestFixture.h"
#include "HCHud.h"
#include "HCInventoryComponent.h"
#include "HCInventoryScreen.h"
#include "HCLootTable.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"
#include "World/ActorSpawnParameters.h"
#include "World/Engine.h"
#include "World/GameInstance.h"
#include "World/LocalPlayer.h"
#include "World/PlayerController.h"
#include "World/World.h"

#include <string>

namespace
{
// The tests build drops, items and tables by hand and pass them through the inventory component,
// the notice builder, the table loader and the inventory screen. A drop goes through AddLootItem
// into the bag, and from there into the flat item list that other code reads. AddLootItem and
// EquipItem update that list themselves, whereas a test that edits the bag directly has to call
// SyncItemsFromModel first. Loaded tables are cached by name, so the table tests each use file
// names of their own.
HalcrestCore::DropResult DropOf(uint32 ItemId, uint32 Rarity, uint32 Slot)
{
    HalcrestCore::DropResult Drop;
    Drop.dropped = true;
    Drop.entry.item_id = ItemId;
    Drop.entry.rarity = Rarity;
    Drop.entry.slot = Slot;
    return Drop;
}

// The item id follows from the instance id, so instance 2 has item id 102, the one that the screen
// test gives a name.
HalcrestCore::ItemInstance ItemOf(uint32 InstanceId, uint32 Slot, uint32 Rarity, uint32 Level)
{
    HalcrestCore::ItemInstance Item;
    Item.instance_id = InstanceId;
    Item.item_id = 100 + InstanceId;
    Item.slot = Slot;
    Item.rarity = Rarity;
    Item.level = Level;
    return Item;
}

// Level follows the rule used for loot, 100 + 10 * rarity, so rarity 2 gives 120. The slot keeps
// its default, as the notice texts do not show it.
FHCItemData ItemDataOf(int32 InstanceId, int32 ItemId, uint8 Rarity, bool bEquipped)
{
    FHCItemData Item;
    Item.InstanceId = InstanceId;
    Item.ItemId = ItemId;
    Item.Rarity = Rarity;
    Item.Level = 100 + 10 * Rarity;
    Item.bEquipped = bEquipped;
    return Item;
}

// Reduces the rows to their ids in display order, so a whole ordering can be checked with one
// comparison.
TArray<int32> InstanceIdsOf(const FHCInventoryScreen& Screen)
{
    TArray<int32> Ids;
    for (const FHCInventoryScreenRow& Row : Screen.Rows)
    {
        Ids.Add(Row.InstanceId);
    }
    return Ids;
}
}

class FInventoryTest : public ::testing::Test
{
protected:
    // Must stay declared before Inventory: members are initialised in order of declaration, and
    // that initialiser spawns a player into this world.
    FHCTestWorld TestWorld = MakeTestWorld();
    UHCInventoryComponent* Inventory = TestWorld.SpawnTestPlayer(FVector(0.0, 0.0, 120.0))->GetInventory();
    // Left empty on purpose: a drop already carries its entry, so adding loot works without any
    // rows or names.
    const LootTableData Table;
    int32 Changes = 0;

    void SetUp() override
    {
        // Subscribes after the player was spawned, so Changes counts only what the test body
        // causes.
        Inventory->OnInventoryChanged.AddLambda([this]() { ++Changes; });
    }
};

TEST_F(FInventoryTest, LootIsNumberedLevelledByRarityAndCarried)
{
    // A default DropResult has its dropped flag unset, which DropOf sets.
    EXPECT_FALSE(Inventory->AddLootItem(Table, HalcrestCore::DropResult()));
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Inventory->GetNextInstanceId(), 1) << "nothing dropped, no number spent";

    // Each rarity step adds 10 levels, from 100 for rarity 0 to 140 for rarity 4.
    const uint32 Levels[] = {100, 110, 120, 130, 140};
    for (uint32 Rarity = 0; Rarity < 5; ++Rarity)
    {
        ASSERT_TRUE(Inventory->AddLootItem(Table, DropOf(106, Rarity, 5)));
        // Fetched again on each pass, since adding an item may move the array's storage.
        const FHCItemData& Item = Inventory->GetItems().Last();
        EXPECT_EQ(Item.InstanceId, static_cast<int32>(Rarity + 1));
        EXPECT_EQ(Item.ItemId, 106);
        EXPECT_EQ(Item.Slot, 5);
        EXPECT_EQ(Item.Rarity, Rarity);
        EXPECT_EQ(Item.Level, static_cast<int32>(Levels[Rarity]));
        EXPECT_FALSE(Item.bEquipped);
    }
    EXPECT_EQ(Changes, 5);
    EXPECT_FLOAT_EQ(Inventory->GetPower(), 0.0f) << "carried items add no power";
}

TEST_F(FInventoryTest, AFullBagRefusesLootButTheNumberIsSpent)
{
    for (uint32 Index = 0; Index < HalcrestCore::BagCapacity; ++Index)
    {
        ASSERT_TRUE(Inventory->AddLootItem(Table, DropOf(101, 0, 0)));
    }
    // The bag holds 40 items, numbered 1 to 40. The refused one uses up 41, so the next number is
    // 42.
    EXPECT_FALSE(Inventory->AddLootItem(Table, DropOf(102, 4, 1)));
    EXPECT_EQ(Inventory->GetItems().Num(), 40);
    EXPECT_EQ(Inventory->GetNextInstanceId(), 42);
}

TEST_F(FInventoryTest, EquippingMovesTheItemIntoItsSlotAndSwapsTheOldOneBack)
{
    // Items 1 and 3 both belong in slot 5 and will compete for it; item 2 goes to slot 6 and stays
    // in the bag.
    ASSERT_TRUE(Inventory->AddLootItem(Table, DropOf(106, 2, 5)));
    ASSERT_TRUE(Inventory->AddLootItem(Table, DropOf(107, 1, 6)));
    ASSERT_TRUE(Inventory->AddLootItem(Table, DropOf(108, 4, 5)));
    // Drops the three changes made by adding loot, so only equips are counted from here.
    Changes = 0;

    Inventory->EquipItem(9999);
    EXPECT_EQ(Changes, 0) << "a refused equip changes nothing";
    Inventory->EquipItem(1);
    ASSERT_EQ(Inventory->GetItems().Num(), 3);
    EXPECT_EQ(Inventory->GetItems()[0].InstanceId, 1);
    EXPECT_TRUE(Inventory->GetItems()[0].bEquipped);
    // One worn item of level 120 gives 120 / 8 = 15: the divisor stays 8 although a single slot is
    // filled.
    EXPECT_FLOAT_EQ(Inventory->GetPower(), 120.0f / 8.0f);

    Inventory->EquipItem(3);
    EXPECT_EQ(Inventory->GetItems()[0].InstanceId, 3);
    EXPECT_TRUE(Inventory->GetItems()[0].bEquipped);
    EXPECT_EQ(Inventory->GetItems().Last().InstanceId, 1) << "the old occupant goes back to the bag";
    EXPECT_FALSE(Inventory->GetItems().Last().bEquipped);
    EXPECT_FLOAT_EQ(Inventory->GetPower(), 140.0f / 8.0f);
    // The refused equip does not count, and the swap is one change although it moves two items.
    EXPECT_EQ(Changes, 2);
}

TEST(InventoryNotices, NewItemsAreLootAndNewlyEquippedItemsAreEquipped)
{
    LootTableData Catalogue;
    Catalogue.Names.Add(106, "Soot-Stained Plate");
    Catalogue.Names.Add(107, "");
    // Between the two lists item 1 becomes equipped, 2 was equipped all along, 3 stays in the bag,
    // and 4 and 5 are new. That makes three notices, in the order of the second list.
    const TArray<FHCItemData> Before = {ItemDataOf(1, 106, 2, false), ItemDataOf(2, 107, 1, true),
                                        ItemDataOf(3, 106, 3, false)};
    const TArray<FHCItemData> After = {ItemDataOf(1, 106, 2, true),  ItemDataOf(2, 107, 1, true),
                                       ItemDataOf(3, 106, 3, false), ItemDataOf(4, 107, 4, false),
                                       ItemDataOf(5, 999, 0, false)};
    // Item id 999 is not in the catalogue, so its name shows as "?". Without a catalogue the same
    // happens to each name, while rarity and level still appear.
    const struct
    {
        const LootTableData* Catalogue;
        TArray<FString> Texts;
    } Cases[] = {
        {&Catalogue,
         {"Equipped: Soot-Stained Plate (Rare, level 120)", "Loot:  (Legendary, level 140)",
          "Loot: ? (Common, level 100)"}},
        {nullptr, {"Equipped: ? (Rare, level 120)", "Loot: ? (Legendary, level 140)", "Loot: ? (Common, level 100)"}},
    };
    for (const auto& Case : Cases)
    {
        const TArray<FHCLootNotice> Notices = MakeLootNotices(Before, After, Case.Catalogue);
        ASSERT_EQ(Notices.Num(), Case.Texts.Num());
        for (int32 Index = 0; Index < Notices.Num(); ++Index)
        {
            EXPECT_EQ(Notices[Index].Text, Case.Texts[Index]);
        }
        // The first two notices belong to items 1 and 4, so the colours are those of rarities 2
        // and 4.
        EXPECT_EQ(Notices[0].Color, UHCInventoryComponent::GetRarityColor(2));
        EXPECT_EQ(Notices[1].Color, UHCInventoryComponent::GetRarityColor(4));
    }
    EXPECT_TRUE(MakeLootNotices(After, After, &Catalogue).IsEmpty()) << "nothing changed, nothing shown";
}

TEST(InventoryNotices, TheLocalPlayersHudShowsThemAndABotsInventoryPostsNothing)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    ULocalPlayer* LocalPlayer = NewObject<ULocalPlayer>(GEngine);
    ASSERT_NE(TestWorld.GameInstance->AddLocalPlayer(LocalPlayer, INDEX_NONE), INDEX_NONE);
    TestWorld.LocalPlayer = LocalPlayer;
    FActorSpawnParameters Always;
    // Spawns the actors even where something already occupies the point, so placement cannot make
    // the setup fail.
    Always.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    const FTransform At(FRotator::ZeroRotator, FVector(0.0, 0.0, 120.0));
    AHCPlayerCharacter* Human =
        CastChecked<AHCPlayerCharacter>(TestWorld.World->SpawnActor(AHCPlayerCharacter::StaticClass(), &At, Always));
    APlayerController* Controller = CastChecked<APlayerController>(
        TestWorld.World->SpawnActor(APlayerController::StaticClass(), nullptr, Always));
    // The controller has to hold the local player before it possesses the character and creates
    // its HUD; otherwise nothing would mark this character as the local one.
    Controller->SetPlayer(LocalPlayer);
    Controller->Possess(Human);
    Controller->ClientSetHUD(AHCHud::StaticClass());
    AHCHud* Hud = Controller->GetHUD<AHCHud>();
    ASSERT_NE(Hud, nullptr);
    UHCInventoryComponent* Bot = TestWorld.SpawnTestPlayer(FVector(500.0, 0.0, 120.0))->GetInventory();

    const LootTableData Table;
    ASSERT_TRUE(Bot->AddLootItem(Table, DropOf(106, 2, 5)));
    EXPECT_TRUE(Hud->GetNotices().IsEmpty()) << "a bot's loot is nobody's notice";

    UHCInventoryComponent* Inventory = Human->GetInventory();
    // The table passed in has no names, so the plate's name in the notice must come from the
    // catalogue that the inventory looks up itself. Id 4242 is not in it and shows as "?".
    ASSERT_TRUE(Inventory->AddLootItem(Table, DropOf(106, 2, 5)));
    ASSERT_TRUE(Inventory->AddLootItem(Table, DropOf(4242, 4, 6)));
    Inventory->EquipItem(1);
    const TArray<FHCHudNotice>& Notices = Hud->GetNotices();
    ASSERT_EQ(Notices.Num(), 3);
    const char* const Texts[] = {"Loot: Soot-Stained Plate (Rare, level 120)", "Loot: ? (Legendary, level 140)",
                                 "Equipped: Soot-Stained Plate (Rare, level 120)"};
    for (int32 Index = 0; Index < 3; ++Index)
    {
        EXPECT_EQ(Notices[Index].Text, FString(Texts[Index])) << Index;
        EXPECT_EQ(Notices[Index].Channel, 0) << Index;
        // A notice stays for 8 s; the difference is checked because the start time depends on the
        // world's clock.
        EXPECT_NEAR(Notices[Index].EndTime - Notices[Index].StartTime, 8.0, 1e-6) << Index;
    }
    EXPECT_EQ(Notices[1].Color, UHCInventoryComponent::GetRarityColor(4));
    TestWorld.DestroyTestWorld();
}

TEST(InventoryNotices, RaritiesHaveTheirColoursAndNamesWithTheIndexClamped)
{
    // Indices are clamped to 0 to 4, so -3 reads as Common and 250 as Legendary. Rare and Epic
    // share a colour, which leaves the name to tell them apart.
    const struct
    {
        int32 Rarity;
        FColor Color;
        const char* Name;
    } Cases[] = {
        {-3, FColor(154, 163, 171, 255), "Common"},   {0, FColor(154, 163, 171, 255), "Common"},
        {1, FColor(79, 163, 224, 255), "Uncommon"},   {2, FColor(176, 124, 216, 255), "Rare"},
        {3, FColor(176, 124, 216, 255), "Epic"},      {4, FColor(255, 158, 44, 255), "Legendary"},
        {250, FColor(255, 158, 44, 255), "Legendary"},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(UHCInventoryComponent::GetRarityColor(Case.Rarity), Case.Color) << Case.Rarity;
        EXPECT_EQ(UHCInventoryComponent::GetRarityName(Case.Rarity), FString(Case.Name)) << Case.Rarity;
    }
}

TEST_F(FInventoryTest, TheGearReportListsEveryItemUnderTheGearScore)
{
    LootTableData Catalogue;
    Catalogue.Names.Add(106, "Soot-Stained Plate");
    ASSERT_TRUE(Inventory->AddLootItem(Table, DropOf(106, 2, 5)));
    ASSERT_TRUE(Inventory->AddLootItem(Table, DropOf(107, 1, 6)));
    Inventory->EquipItem(1);
    // The score is 120 / 8 = 15.0, from the equipped item alone. "[E]" marks what is worn, and
    // item 107 shows "?" because this catalogue does not name it.
    EXPECT_EQ(Inventory->FormatGearReport(&Catalogue),
              FString("Gear score 15.0\n[E] Soot-Stained Plate (Rare, level 120)\n[ ] ? (Uncommon, level 110)\n"));
}

TEST(LootTables, FilesReadWithTheirDefaultsAndNamesIgnoringCase)
{
    FScopedTestProject Project;
    Project.Write("loot/mixed_table.json", R"({
      "entries": [
        {"item_id": 5, "rarity": "legendary", "slot": "chest", "weight": 2.5, "name": "First"},
        7, "x", null,
        {"item_id": 6, "rarity": "Mythic", "slot": "Cape"},
        {"item_id": 5, "rarity": "Rare", "weight": 1, "name": "Second"},
        {"item_id": -4e20}
      ],
      "pity": [{"rarity": "EPIC", "threshold": 9.9}, [], {"threshold": -3}, {"threshold": 1e40}]})");
    const LootTableData* Table = LoadLootTable("mixed_table");
    ASSERT_NE(Table, nullptr);
    // The array has seven elements; 7, "x" and null are not objects and are skipped, while the
    // other four become entries even when fields are missing.
    ASSERT_EQ(Table->Entries.size(), 4u);
    EXPECT_EQ(Table->Entries[0].rarity, 4u);
    EXPECT_EQ(Table->Entries[0].slot, 5u);
    EXPECT_FLOAT_EQ(Table->Entries[0].weight, 2.5f);
    EXPECT_EQ(Table->Entries[1].rarity, 0u) << "an unknown rarity is Common";
    EXPECT_EQ(Table->Entries[1].slot, 0u) << "an unknown slot is WeaponKinetic";
    EXPECT_FLOAT_EQ(Table->Entries[1].weight, 0.0f) << "no weight, never drops";
    EXPECT_EQ(Table->Entries[2].item_id, 5u) << "a repeated id is a second drop";
    EXPECT_EQ(*Table->Names.Find(5), FString("Second")) << "and replaces the name";
    // The entry without a name still gets a key: Find returns a pointer, which would be null for
    // an id that is not in the map.
    EXPECT_EQ(*Table->Names.Find(6), FString());
    EXPECT_EQ(static_cast<int32>(Table->Entries[3].item_id), INT32_MIN) << "clamped, not wrapped";
    // The empty array is skipped and leaves three rules. Of their thresholds, 9.9 is cut to 9, -3
    // is raised to 0 and 1e40 is held at the largest uint32.
    ASSERT_EQ(Table->PityRules.size(), 3u);
    EXPECT_EQ(Table->PityRules[0].rarity, 3u);
    EXPECT_EQ(Table->PityRules[0].threshold, 9u);
    EXPECT_EQ(Table->PityRules[1].threshold, 0u);
    EXPECT_EQ(Table->PityRules[2].threshold, UINT32_MAX);
    EXPECT_EQ(LoadLootTable("MIXED_TABLE"), Table) << "read once, the same table for every spelling";
}

TEST(LootTables, AMissingOrRefusedTableIsLoggedOnceAndTriedAgainLater)
{
    FScopedTestProject Project;
    Project.Write("loot/not_json.json", "{");
    // The first table has no file yet, the second has one that is not valid JSON, and both give
    // the same error. The third is turned down for its name alone, with a warning.
    const struct
    {
        const char* Name;
        const char* Line;
        ELogVerbosity::Type Verbosity;
    } Cases[] = {
        {"late_table", "HC_LOOT cannot load table late_table", ELogVerbosity::Error},
        {"not_json", "HC_LOOT cannot load table not_json", ELogVerbosity::Error},
        {"../loot/x", "HC_LOOT refused table name ../loot/x: only letters, digits and _ may name a table",
         ELogVerbosity::Warning},
    };
    for (const auto& Case : Cases)
    {
        // A new capture for each case, so the single line expected below comes from three calls
        // with the same name.
        FWarningAndErrorCapture Log;
        for (int Call = 0; Call < 3; ++Call)
        {
            EXPECT_EQ(LoadLootTable(Case.Name), nullptr) << Case.Name;
        }
        ASSERT_EQ(Log.Lines.size(), 1u) << Case.Name;
        EXPECT_EQ(Log.Lines[0].Text, Case.Line);
        EXPECT_EQ(Log.Lines[0].Verbosity, Case.Verbosity);
    }
    // The failures above must not be cached as the answer for this name, or the file written now
    // would never be read.
    Project.Write("loot/late_table.json", R"({"entries": [{"item_id": 1, "weight": 1}]})");
    const LootTableData* Late = LoadLootTable("late_table");
    ASSERT_NE(Late, nullptr) << "a table that appears later is read";
    EXPECT_EQ(Late->Entries.size(), 1u);
}

TEST(LootTables, TheShippedBossTableDropsEveryEntryAndNamesTheScenarioItems)
{
    const LootTableData* Table = LoadLootTable("boss_a_loot");
    ASSERT_NE(Table, nullptr);
    EXPECT_EQ(LoadLootTable("boss_a_loot"), Table);
    for (const HalcrestCore::LootEntry& Entry : Table->Entries)
    {
        // A weight of zero would mean that the entry never drops.
        EXPECT_GT(Entry.weight, 0.0f) << Entry.item_id;
    }
    // The HUD notice test above expects this name for item 106, so renaming it in the shipped
    // table breaks that test too.
    EXPECT_EQ(*Table->Names.Find(106), FString("Soot-Stained Plate"));
    EXPECT_EQ(*Table->Names.Find(107), FString("Seam-Cut Greaves"));
    for (const HalcrestCore::PityRule& Rule : Table->PityRules)
    {
        EXPECT_GT(Rule.threshold, 1u);
    }
}

TEST_F(FInventoryTest, TheScreenListsEquippedBySlotThenTheBagBestFirst)
{
    HalcrestCore::Bag& Bag = Inventory->GetBag();
    // Added in mixed order of id, slot, rarity and level, so the sorted result cannot come from
    // insertion order.
    for (const HalcrestCore::ItemInstance& Item :
         {ItemOf(7, 7, 1, 120), ItemOf(3, 0, 0, 100), ItemOf(6, 6, 2, 100), ItemOf(1, 2, 3, 110),
          ItemOf(2, 3, 3, 130), ItemOf(4, 4, 0, 140), ItemOf(5, 1, 3, 110)})
    {
        ASSERT_TRUE(Bag.Add(Item));
    }
    for (const uint32 Equipped : {7u, 3u, 6u})
    {
        ASSERT_TRUE(Bag.Equip(Equipped));
    }
    // The bag was filled and equipped directly, so the item list has to be brought up to date
    // before the screen is built.
    Inventory->SyncItemsFromModel();
    LootTableData Catalogue;
    Catalogue.Names.Add(102, "Named");

    // The 6 is the instance id of the selected item, not a row number; its row turns out to be the
    // second.
    const FHCInventoryScreen Screen = BuildInventoryScreen(*Inventory, &Catalogue, 6);
    // Worn items come by slot: 3 in slot 0, 6 in slot 6, 7 in slot 7. The bag goes by rarity
    // before level, so item 4 is last despite its level of 140, and 2 leads the rarity 3 items
    // with 130. Items 1 and 5 tie on both, and 1 comes first although 5 has the lower slot.
    EXPECT_EQ(InstanceIdsOf(Screen), TArray<int32>({3, 6, 7, 2, 1, 5, 4}));
    EXPECT_FLOAT_EQ(Screen.Power, Inventory->GetPower());
    for (const FHCInventoryScreenRow& Row : Screen.Rows)
    {
        EXPECT_EQ(Row.bSelected, Row.InstanceId == 6) << Row.InstanceId;
        EXPECT_EQ(Row.Color, UHCInventoryComponent::GetRarityColor(Row.Rarity)) << Row.InstanceId;
        EXPECT_EQ(Row.Name, FString(Row.InstanceId == 2 ? "Named" : "?")) << Row.InstanceId;
    }
}

TEST(InventoryScreen, TheSelectionStepsWithinTheRows)
{
    FHCInventoryScreen Screen;
    // The ids are out of numeric order, so a step that counted ids instead of rows would give
    // wrong results.
    for (const int32 Id : {7, 3, 6, 2, 1, 5, 4})
    {
        FHCInventoryScreenRow Row;
        Row.InstanceId = Id;
        Screen.Rows.Add(Row);
    }
    // Steps stop at the ends: from 7 by 10 lands on the last row, 4, and a step of INT32_MIN on
    // the first, 7. An id without a row, such as -1, moves to the first row on a step of 1 and
    // stays as it is on a step of -1.
    const struct
    {
        int32 From;
        int32 Delta;
        int32 Expected;
    } Cases[] = {
        {3, 1, 6}, {3, -1, 7}, {4, 1, 4}, {7, -1, 7}, {7, 10, 4}, {-1, 1, 7}, {-1, -1, -1}, {2, INT32_MIN, 7},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(StepInventorySelection(Screen, Case.From, Case.Delta), Case.Expected)
            << Case.From << " by " << Case.Delta;
    }
    EXPECT_EQ(StepInventorySelection(FHCInventoryScreen(), 5, 1), 5) << "no rows, no move";
}

TEST_F(FInventoryTest, AnEmptyInventoryShowsNoRowsAndNoPower)
{
    // Neither a missing catalogue nor a selected id that matches no item may matter when there is
    // nothing to list.
    const FHCInventoryScreen Screen = BuildInventoryScreen(*Inventory, nullptr, 5);
    EXPECT_TRUE(Screen.Rows.IsEmpty());
    EXPECT_FLOAT_EQ(Screen.Power, 0.0f);
}
