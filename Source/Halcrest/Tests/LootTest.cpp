// Personal loot at a clear: one drop per squad player from a seeded roll, equipped on request, the same for one seed.
#include "Automation/AutomationTest.h"
#include "Core/Log.h"
#include "HCBoss.h"
#include "HCEncounterDirector.h"
#include "HCEncounterScenarioActors.h"
#include "HCInventoryComponent.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"
#include "HalcrestCore/Items.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
// Plays a whole encounter for each seed: spawn the squad, start the director, kill the boss, then
// read what landed in each inventory. Every run builds and destroys its own world, so runs share
// nothing and their results can be compared. The scenario copies its findings into a plain result,
// and an optional callback gets the live players before the world goes away. The test runs seed 7
// twice to show the drops repeat, and seed 8 once for the log.
constexpr int32 Players = 3;

// Holds copies rather than actor pointers, so it stays usable after the run's world is destroyed.
struct FHCLootRunResult
{
    // Per player in spawn order.
    TArray<TArray<int32>> ItemIds;
    // One list of problems per player; an empty list means the bag passed validation.
    TArray<std::vector<std::string>> BagProblems;
    TArray<float> Power;
    int32 LootEntries = 0;
};

using FHCLootCheck = std::function<void(const TArray<AHCPlayerCharacter*>&)>;

// Three squad players, a director started by hand with the seed, the boss killed, the clear's drops gathered.
FHCLootRunResult RunLootScenario(int64 Seed, const FHCLootCheck& Check)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    TArray<AHCPlayerCharacter*> Squad;
    for (int32 Index = 0; Index < Players; ++Index)
    {
        // Spreads the squad out so that no two spawn on the same spot: index 0 at (-1500, -400), 1
        // at (-1800, 0) and 2 at (-2100, 400).
        Squad.Add(TestWorld.SpawnTestPlayer(FVector(-1500.0 - 300.0 * Index, 400.0 * (Index - 1), 120.0)));
    }
    AHCEncounterDirector* Director = SpawnHandStartedDirector(TestWorld, FVector(1500.0, 0.0, 0.0));
    // Set before the encounter starts, so the seed is in place for everything the run rolls.
    Director->LootSeed = Seed;
    Director->StartEncounter();

    TestWorld.Step(60);
    // The boss is looked up only after the encounter has run for 60 frames. If there is none,
    // nothing is killed and the run carries on, leaving the caller's checks on the drops to fail.
    if (AHCBoss* Boss = Director->GetBoss())
    {
        Boss->GetVitals()->ApplyDamage(100000.0f, nullptr);
    }
    TestWorld.Step(60);

    // The results are gathered before the callback runs, so items it equips don't show up in the
    // ids, bag problems or power.
    FHCLootRunResult Result;
    for (AHCPlayerCharacter* Player : Squad)
    {
        UHCInventoryComponent* Inventory = Player->GetInventory();
        TArray<int32>& Ids = Result.ItemIds.AddDefaulted_GetRef();
        for (const FHCItemData& Item : Inventory->GetItems())
        {
            Ids.Add(Item.ItemId);
        }
        Result.BagProblems.Add(HalcrestCore::ValidateBag(Inventory->GetBag()));
        Result.Power.Add(Inventory->GetPower());
    }
    Result.LootEntries = Director->CountEventLogEntries(TEXT("Loot:"));
    // Passing nullptr makes an empty std::function, which tests false here, so callers with
    // nothing to inspect can skip the callback.
    if (Check)
    {
        Check(Squad);
    }
    TestWorld.DestroyTestWorld();
    return Result;
}

// Gives -1 for a player index out of range or an empty bag, so the log line can be printed even
// when a drop is absent.
int32 FirstItemId(const FHCLootRunResult& Result, int32 Player)
{
    return Result.ItemIds.IsValidIndex(Player) && !Result.ItemIds[Player].IsEmpty() ? Result.ItemIds[Player][0] : -1;
}
}

// The callback tests equipping on the live squad, while the checks after it use the copied
// results.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCPersonalLootTest, "Halcrest.Loot.PersonalDrops",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCPersonalLootTest::RunTest(const FString&)
{
    const FHCLootRunResult Seven = RunLootScenario(7, [this](const TArray<AHCPlayerCharacter*>& Squad) {
        UHCInventoryComponent* First = Squad[0]->GetInventory();
        if (!TestEqual(TEXT("the first player holds one item"), First->GetItems().Num(), 1))
        {
            return;
        }
        TestFalse(TEXT("it starts in the bag"), First->GetItems()[0].bEquipped);

        // Equipping takes the instance id, not the catalogue's item id. The items are fetched
        // again for each check, so the flag is read as it stands after the equip.
        First->EquipItem(First->GetItems()[0].InstanceId);
        TestTrue(TEXT("equipping moves it to its slot"), First->GetItems()[0].bEquipped);
        TestTrue(TEXT("and raises the gear score"), First->GetPower() > 0.0f);

        First->EquipItem(9999);
        TestEqual(TEXT("a made-up item id is refused"), First->GetItems().Num(), 1);

        const TArray<FHCItemData>& Second = Squad[1]->GetInventory()->GetItems();
        // An empty bag fails this too, so it proves that the second player holds a drop and that
        // it is still unequipped.
        TestFalse(TEXT("the other players' bags are untouched by that equip"),
                  Second.IsEmpty() || Second[0].bEquipped);
    });

    TestEqual(TEXT("three drops were announced"), Seven.LootEntries, 3);
    for (int32 Player = 0; Player < Players; ++Player)
    {
        TestEqual(*FString::Printf("player %d holds exactly their own drop", Player), Seven.ItemIds[Player].Num(), 1);
        TestEqual(*FString::Printf("player %d's inventory is valid", Player),
                  static_cast<int32>(Seven.BagProblems[Player].size()), 0);
    }

    const FHCLootRunResult Again = RunLootScenario(7, nullptr);
    // Compares the nested lists, so each player must receive the same item ids in the same order
    // as in the first run.
    TestTrue(TEXT("the same seed gives the same drops"), Again.ItemIds == Seven.ItemIds);

    // Seed 8 is only logged next to seed 7. No check requires the two to differ, since separate
    // seeds may still roll the same items.
    const FHCLootRunResult Eight = RunLootScenario(8, nullptr);
    UE_LOG(LogTemp, Display, TEXT("HC_LOOT_TEST seed 7: %d/%d/%d seed 8: %d/%d/%d"), FirstItemId(Seven, 0),
           FirstItemId(Seven, 1), FirstItemId(Seven, 2), FirstItemId(Eight, 0), FirstItemId(Eight, 1),
           FirstItemId(Eight, 2));
    return true;
}
