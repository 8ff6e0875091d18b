// The personal drop at a clear: members without an inventory take no roll, pity forces its rarity, a full bag refuses.
#include "EncounterTestFixture.h"
#include "HCInventoryComponent.h"
#include "HCPlayerCharacter.h"
#include "HalcrestCore/Items.h"

namespace
{
// A fixed seed makes the rolls repeat, so two runs can be compared drop by drop.
constexpr int64 Seed = 7;
// boss_a_loot forces a Rare (2) on the fifth drop in a row without one.
constexpr size_t RareRarity = 2;
// The pity test starts one below this number, so it has to change together with the table.
constexpr uint32 RarePityThreshold = 5;

TArray<AHCPlayerCharacter*> SpawnPlayers(FHCTestWorld& World, int32 Count)
{
    TArray<AHCPlayerCharacter*> Players;
    for (int32 Index = 0; Index < Count; ++Index)
    {
        // The players stand apart so that they do not overlap: index 0 is at (-1500, -400), index
        // 1 at (-1800, 0) and index 2 at (-2100, 400).
        Players.Add(World.SpawnTestPlayer(FVector(-1500.0 - 300.0 * Index, 400.0 * (Index - 1), 120.0)));
    }
    return Players;
}

// Starts a fight on the seed, kills the boss and steps through the tick of the clear.
AHCEncounterDirector* ClearWithSeed(FHCTestWorld& World, int64 LootSeed, const TCHAR* Table = TEXT("boss_a_loot"))
{
    // The director does not start by itself, which leaves room to set the seed and the table
    // before the fight begins.
    AHCEncounterDirector* Director = SpawnHandStartedDirector(World, FVector(1500.0, 0.0, 0.0));
    Director->LootSeed = LootSeed;
    Director->LootTable = Table;
    // EXPECT and not ASSERT, because the assertions of GoogleTest return without a value and so do
    // not compile in a function that returns one.
    EXPECT_TRUE(Director->StartEncounter());
    World.Step(2);
    Director->GetBoss()->GetVitals()->ApplyDamage(1.0e9f, nullptr);
    // The clear and its drops both happen within this one tick after the boss dies.
    World.Step(1);
    EXPECT_EQ(Director->CountEventLogEntries(TEXT("Cleared")), 1);
    return Director;
}

TArray<int32> FirstItemIds(const TArray<AHCPlayerCharacter*>& Players)
{
    TArray<int32> Ids;
    for (const AHCPlayerCharacter* Player : Players)
    {
        const TArray<FHCItemData>& Items = Player->GetInventory()->GetItems();
        // -1 stands for an empty bag, which keeps the result at one entry per player.
        Ids.Add(Items.IsEmpty() ? -1 : Items[0].ItemId);
    }
    return Ids;
}

// The players' drops after a seeded clear in a world of their own, with a squad dummy spawned before them or not.
TArray<int32> DropsInAFreshWorld(bool bDummyFirst, int32& OutSquadSize, int32& OutLootLines)
{
    // Each call has its own world, so the dummy is the only difference between two runs. The ids
    // are returned by value and outlive the players.
    FHCTestWorld World = MakeTestWorld();
    if (bDummyFirst)
    {
        // Spawned ahead of the players: if the dummy used up a roll, every drop after it would
        // change.
        SpawnSquadDummy(World, FVector(-1000.0, 0.0, 95.0), 100000.0f);
    }
    const TArray<AHCPlayerCharacter*> Players = SpawnPlayers(World, 2);
    const AHCEncounterDirector* Director = ClearWithSeed(World, Seed);
    OutSquadSize = Director->GetSquad().Num();
    OutLootLines = Director->CountEventLogEntries(TEXT("Loot:"));
    return FirstItemIds(Players);
}
}

class FPersonalLootTest : public FEncounterTestWorld
{
};

TEST_F(FPersonalLootTest, EachMemberGetsOneDropAndTheClearLogsOneLinePerDrop)
{
    const TArray<AHCPlayerCharacter*> Players = SpawnPlayers(TestWorld, 3);
    const AHCEncounterDirector* Director = ClearWithSeed(TestWorld, Seed);
    EXPECT_EQ(Director->CountEventLogEntries(TEXT("Loot:")), 3);
    for (int32 Index = 0; Index < 3; ++Index)
    {
        EXPECT_EQ(Players[Index]->GetInventory()->GetItems().Num(), 1);
        // The space after the index keeps "Loot:1 " from also matching an entry for index 10 or
        // above.
        EXPECT_EQ(Director->CountEventLogEntries(FString::Printf("Loot:%d ", Index)), 1);
    }
}

// A plain TEST because it builds its own two worlds. Its suite name differs from that of the
// fixture since GoogleTest does not allow TEST and TEST_F in one suite.
TEST(PersonalLootTest, AMemberWithoutAnInventoryTakesNoRollAndShiftsNobodysDrop)
{
    int32 SquadAlone = 0;
    int32 LinesAlone = 0;
    const TArray<int32> Alone = DropsInAFreshWorld(false, SquadAlone, LinesAlone);
    int32 SquadWithDummy = 0;
    int32 LinesWithDummy = 0;
    const TArray<int32> WithDummy = DropsInAFreshWorld(true, SquadWithDummy, LinesWithDummy);
    EXPECT_EQ(SquadAlone, 2);
    // Three members but still two loot lines: the dummy did join the squad and was passed over at
    // the drop. Without this check the comparison of the drops would prove little.
    EXPECT_EQ(SquadWithDummy, 3);
    EXPECT_EQ(LinesAlone, 2);
    EXPECT_EQ(LinesWithDummy, 2);
    EXPECT_EQ(WithDummy, Alone);
}

TEST_F(FPersonalLootTest, AMemberOneShortOfPityGetsThatRarityOrBetterMarkedAsPity)
{
    UHCInventoryComponent* Inventory = SpawnPlayers(TestWorld, 1)[0]->GetInventory();
    // Four drops without a Rare are already counted, so the drop at this clear is the fifth and is
    // forced.
    Inventory->GetPityCounters()[RareRarity] = RarePityThreshold - 1;
    const AHCEncounterDirector* Director = ClearWithSeed(TestWorld, Seed);

    ASSERT_EQ(Inventory->GetItems().Num(), 1);
    // Pity sets a lower bound only, so a better rarity is also right.
    EXPECT_GE(Inventory->GetItems()[0].Rarity, RareRarity);
    ASSERT_EQ(Director->CountEventLogEntries(TEXT("Loot:0 ")), 1);
    // With a single member the loot line is the last entry written in the tick of the clear.
    EXPECT_TRUE(Director->EventLog.Last().EndsWith(TEXT(" (pity)")));
    EXPECT_EQ(Inventory->GetPityCounters()[RareRarity], 0u);
}

TEST_F(FPersonalLootTest, AFullBagRefusesTheDropYetItsCountersAdvance)
{
    UHCInventoryComponent* Inventory = SpawnPlayers(TestWorld, 1)[0]->GetInventory();
    for (uint32 Index = 0; Index < HalcrestCore::BagCapacity; ++Index)
    {
        // Each entry has its own first value, from 1000 upwards. Asserting every Add shows that
        // the bag took all of them, so only the lack of room can refuse the drop.
        ASSERT_TRUE(Inventory->GetBag().Add({1000 + Index, 101, 0, 0, 100}));
    }
    // From 3, an advance gives 4 and a reset gives 0, so both show as a change. Starting from 0
    // would hide a reset.
    Inventory->GetPityCounters() = {3, 3, 3, 3, 3};
    const HalcrestCore::PityCounters Before = Inventory->GetPityCounters();
    const AHCEncounterDirector* Director = ClearWithSeed(TestWorld, Seed);

    // A refused drop leaves no loot line, although the roll took place and moved the counters.
    EXPECT_EQ(Director->CountEventLogEntries(TEXT("Loot:")), 0);
    EXPECT_EQ(Inventory->GetBag().Carried().size(), HalcrestCore::BagCapacity);
    EXPECT_NE(Inventory->GetPityCounters(), Before);
}

TEST_F(FPersonalLootTest, AMissingTableDropsNothing)
{
    const TArray<AHCPlayerCharacter*> Players = SpawnPlayers(TestWorld, 2);
    // The helper still expects the clear to be logged, so a missing table costs the drops and not
    // the victory.
    const AHCEncounterDirector* Director = ClearWithSeed(TestWorld, Seed, TEXT("no_such_table"));
    EXPECT_EQ(Director->CountEventLogEntries(TEXT("Loot:")), 0);
    for (const AHCPlayerCharacter* Player : Players)
    {
        EXPECT_TRUE(Player->GetInventory()->GetItems().IsEmpty());
    }
}
