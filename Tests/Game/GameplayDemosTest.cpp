// hc.AbilityDemo, hc.EncounterDemo, hc.LootDemo and hc.HudDemo: nothing without a player, their lines, pictures and
// steps at their times, directors that start once at the boss point, a second run that replaces only the pending
// steps, and steps that skip actors gone in the meantime.
#include "DemoTestFixture.h"
#include "HCAbilityComponent.h"
#include "HCAttributeSet.h"
#include "HCBoss.h"
#include "HCDummyTarget.h"
#include "HCEncounterDirector.h"
#include "HCInventoryComponent.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "World/ActorIterator.h"

namespace
{
// Each test issues a console command, steps the world to chosen moments and compares log lines,
// pictures, actors and component values there. The times given to StepUntil count from the latest
// command. Log lines add up over the whole test, whereas TakeScreenshots hands over only the
// pictures taken since its previous call. The fixture spawns the player before the test body
// because the demos need one; the alias below leaves it out for the case without a player.
class FGameplayDemoTest : public FDemoTest
{
protected:
    AHCPlayerCharacter* Player = TestWorld.SpawnTestPlayer(FVector(0.0, 0.0, 100.0));

    // Empties the list of pictures taken so far and keeps only their names, so a second call at
    // the same moment returns nothing. The flag paired with each name is dropped; tests that check
    // it call TakeScreenshots themselves.
    std::vector<std::string> ScreenshotNames()
    {
        std::vector<std::string> Names;
        for (const auto& Shot : TakeScreenshots())
        {
            Names.push_back(Shot.first);
        }
        return Names;
    }
};

using FGameplayDemoWithoutPlayerTest = FDemoTest;
}

TEST_F(FGameplayDemoWithoutPlayerTest, NoDemoDoesAnythingWithoutAPlayer)
{
    // The four commands run one after another in the same world, so each row also confirms that
    // the rows before it left no dummy or director behind.
    for (const char* Line : {"hc.AbilityDemo", "hc.EncounterDemo", "hc.LootDemo", "hc.HudDemo"})
    {
        Command(Line);
        StepUntil(0.1);
        EXPECT_TRUE(LinesStartingWith("HC_").empty()) << Line;
        EXPECT_TRUE(ActorsOf<AHCDummyTarget>(TestWorld.World).IsEmpty()) << Line;
        EXPECT_TRUE(ActorsOf<AHCEncounterDirector>(TestWorld.World).IsEmpty()) << Line;
    }
}

TEST_F(FGameplayDemoTest, AbilityDemoUsesTheThreeAbilitiesOnAWoundedAllyWithAPictureAfterEach)
{
    // Starts on the other team, so the 1 read back after the command must have been set by the
    // demo.
    Player->GetVitals()->TeamId = 0;
    Command("hc.AbilityDemo");
    EXPECT_EQ(Player->GetVitals()->TeamId, 1);
    // The indices below rely on the order of this list: the hostile on team 0 comes first, then
    // the ally on team 1.
    const TArray<AHCDummyTarget*> Dummies = ActorsOf<AHCDummyTarget>(TestWorld.World);
    ASSERT_EQ(Dummies.Num(), 2);
    const FVector Base = Player->GetActorLocation();
    EXPECT_NEAR(Dummies[0]->GetActorLocation().X - Base.X, 600.0, 1.0);
    EXPECT_EQ(Dummies[0]->GetVitals()->TeamId, 0);
    EXPECT_NEAR(Dummies[1]->GetActorLocation().X - Base.X, 250.0, 1.0);
    EXPECT_NEAR(Dummies[1]->GetActorLocation().Y - Base.Y, 300.0, 1.0);
    EXPECT_EQ(Dummies[1]->GetVitals()->TeamId, 1);

    // The ally's shield takes the first part of the 120 damage.
    const UHCAttributeSet* AllyAttributes = Dummies[1]->GetVitals()->GetAttributes();
    // Health loses 120 minus the shield: with a shield of 50 it would lose 70, which is what
    // adding 50 and subtracting 120 gives. This holds only while the shield is no larger than 120,
    // and the check for an empty shield below confirms that it was used up.
    const float AllyHealth = AllyAttributes->GetMaxHealth() + AllyAttributes->GetMaxShield() - 120.0f;
    EXPECT_FLOAT_EQ(Dummies[1]->GetVitals()->GetHealth(), AllyHealth);
    EXPECT_FLOAT_EQ(Dummies[1]->GetVitals()->GetShield(), 0.0f);
    ASSERT_EQ(LinesStartingWith("HC_ABILITY").size(), 1u);
    // The casts cut the fraction off instead of rounding. The hostile's figure here is health
    // without shield, unlike in the "used" lines checked further down.
    EXPECT_EQ(LinesStartingWith("HC_ABILITY")[0],
              "HC_ABILITY demo: hostile " + std::to_string(static_cast<int>(Dummies[0]->GetVitals()->GetHealth())) +
                  " ally " + std::to_string(static_cast<int>(AllyHealth)));

    // Uses are due at 1.0, 2.5 and 4.0 s, and each picture follows its use by 0.25 s. Rows such as
    // 0.98 and 2.48 lie just over one 1/60 s frame earlier and catch a step that comes too soon.
    // Uses is a running total, while Pictures holds only what is new since the row above.
    const struct
    {
        double Seconds;
        size_t Uses;
        std::vector<std::string> Pictures;
    } Timeline[] = {
        {0.98, 0, {}},   {1.0, 1, {}},  {1.23, 1, {}}, {1.25, 1, {"ability_0.png"}},
        {2.48, 1, {}},   {2.5, 2, {}},  {2.75, 2, {"ability_1.png"}}, {3.98, 2, {}},
        {4.0, 3, {}},    {4.25, 3, {"ability_2.png"}}, {8.0, 3, {}},
    };
    UHCAbilityComponent* Abilities = Player->GetAbilities();
    for (const auto& Moment : Timeline)
    {
        StepUntil(Moment.Seconds);
        const std::vector<std::string> Uses = LinesStartingWith("HC_ABILITY used");
        ASSERT_EQ(Uses.size(), Moment.Uses) << Moment.Seconds;
        EXPECT_EQ(ScreenshotNames(), Moment.Pictures) << Moment.Seconds;
        // Only the row at the moment of a use is compared in full. Use n is due at 1.0 + 1.5 * (n
        // - 1), so the second gives 2.5; the three due times are exact as doubles, which lets ==
        // work.
        if (Moment.Uses > 0 && Moment.Seconds == 1.0 + 1.5 * static_cast<double>(Moment.Uses - 1))
        {
            // Each line shows the resource right after its use.
            const int32 Slot = static_cast<int32>(Moment.Uses) - 1;
            // The 1 after the name marks an accepted use; a refused one prints 0, as the next test
            // shows. The hostile's number is health plus shield, the ally's is health alone.
            EXPECT_EQ(Uses.back(), std::string(*FString::Printf("HC_ABILITY used %s: 1 resource %.0f hostile %.0f "
                                                                "ally %.0f",
                                                                *Abilities->GetAbilityName(Slot),
                                                                Abilities->GetResource(),
                                                                Dummies[0]->GetVitals()->GetHealth() +
                                                                    Dummies[0]->GetVitals()->GetShield(),
                                                                Dummies[1]->GetVitals()->GetHealth())));
        }
    }
}

TEST_F(FGameplayDemoTest, AbilityDemoRunAgainLogsARefusedUseWithTheResourceUnchanged)
{
    Command("hc.AbilityDemo");
    // By 4.5 s the first run has made all its uses, the last at 4.0 s, so three lines are logged
    // before the second command.
    StepUntil(4.5);
    Command("hc.AbilityDemo");
    // Two dummies from each run: the second command leaves the first pair standing.
    EXPECT_EQ(ActorsOf<AHCDummyTarget>(TestWorld.World).Num(), 4);
    StepUntil(0.98);
    // Read just before the use is due, as the value that a refused use must leave in place.
    const float Resource = Player->GetAbilities()->GetResource();
    StepUntil(1.0);
    const std::vector<std::string> Uses = LinesStartingWith("HC_ABILITY used");
    // The three lines of the first run are still in the list, so the second run's first use is the
    // fourth, at index 3.
    ASSERT_EQ(Uses.size(), 4u);
    const std::string Refused = "HC_ABILITY used Guard Dome: 0 resource ";
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // starts-with check. The number right behind the prefix is then read by stof, which stops at
    // the first character that cannot belong to it.
    ASSERT_EQ(Uses[3].rfind(Refused, 0), 0u) << Uses[3];
    // The line rounds the resource to a whole number and was logged slightly later than the
    // reading above, hence a tolerance of 1 instead of equality.
    EXPECT_NEAR(std::stof(Uses[3].substr(Refused.size())), Resource, 1.0f) << Uses[3];
}

TEST_F(FGameplayDemoTest, AbilityDemoStepsSkipAPlayerOrDummyThatIsGone)
{
    Command("hc.AbilityDemo");
    // Index 0 is the hostile, so the ally and the player are still there for the first use.
    ActorsOf<AHCDummyTarget>(TestWorld.World)[0]->Destroy();
    StepUntil(1.0);
    // The use happens; its line, which needs both dummies, does not.
    EXPECT_LT(Player->GetAbilities()->GetResource(), Player->GetAbilities()->GetResourceMax());
    EXPECT_TRUE(LinesStartingWith("HC_ABILITY used").empty());
    Player->Destroy();
    StepUntil(5.0);
    EXPECT_TRUE(LinesStartingWith("HC_ABILITY used").empty());
    // Nothing has collected pictures until now, so one call returns all three. They are taken on
    // schedule even though the hostile and later the player are gone.
    EXPECT_EQ(ScreenshotNames(), (std::vector<std::string>{"ability_0.png", "ability_1.png", "ability_2.png"}));
}

TEST_F(FGameplayDemoTest, EncounterDemoTwiceLeavesBothSetsButOnlyTheSecondRunsSteps)
{
    const FVector Base = Player->GetActorLocation();
    Command("hc.EncounterDemo");
    ASSERT_EQ(LinesStartingWith("HC_ENC demo started").size(), 1u);
    // Stops well before the first picture at 11.5 s, so the pictures and the damage of the first
    // run are still pending when the second command arrives.
    StepUntil(5.0);
    Command("hc.EncounterDemo");

    const TArray<AHCDummyTarget*> Dummies = ActorsOf<AHCDummyTarget>(TestWorld.World);
    ASSERT_EQ(Dummies.Num(), 6);
    for (int32 Index = 0; Index < 3; ++Index)
    {
        // Each dummy stands 450 further ahead and 500 further across than the one before: (700,
        // -500), (1150, 0) and (1600, 500) from the player.
        const FVector Expected = Base + FVector(700.0 + 450.0 * Index, (Index - 1) * 500.0, 0.0);
        EXPECT_NEAR(Dummies[Index]->GetActorLocation().X, Expected.X, 1.0) << Index;
        EXPECT_NEAR(Dummies[Index]->GetActorLocation().Y, Expected.Y, 1.0) << Index;
    }
    for (const AHCDummyTarget* Dummy : Dummies)
    {
        EXPECT_EQ(Dummy->GetVitals()->TeamId, 1);
        EXPECT_FLOAT_EQ(Dummy->GetVitals()->GetAttributes()->GetMaxHealth(), 100000.0f);
    }
    const TArray<AHCEncounterDirector*> Directors = ActorsOf<AHCEncounterDirector>(TestWorld.World);
    ASSERT_EQ(Directors.Num(), 2);
    for (const AHCEncounterDirector* Director : Directors)
    {
        // Set up before it began play: one start, by hand, with the boss where the demo put it.
        EXPECT_EQ(Director->RunCount, 1);
        EXPECT_FALSE(Director->bAutoStart);
        ASSERT_NE(Director->GetBoss(), nullptr);
        EXPECT_TRUE(Director->GetBoss()->GetActorLocation().Equals(
            Base + FVector(3200.0, 0.0, AHCBoss::HalfHeightCm), 1.0));
    }
    const UHCVitalsComponent* FirstBoss = Directors[0]->GetBoss()->GetVitals();
    const UHCVitalsComponent* SecondBoss = Directors[1]->GetBoss()->GetVitals();
    // One reference serves both bosses: each is expected to have this health until damage reaches
    // it.
    const float FullHealth = SecondBoss->GetHealth();

    // Seconds count from the second command. Steps left over from the first run would come 5 s
    // earlier: its encounter_0.png, due at 6.5 s on this clock, would turn up in the 11.48 row,
    // which expects no picture.
    const struct
    {
        double Seconds;
        std::vector<std::string> Pictures;
    } Timeline[] = {
        {11.48, {}}, {11.5, {"encounter_0.png"}}, {23.48, {}}, {23.5, {"encounter_1.png"}}, {25.98, {}},
        {26.0, {}},  {36.48, {}}, {36.5, {"encounter_2.png"}}, {38.48, {}}, {38.5, {"encounter_3.png"}},
    };
    for (const auto& Moment : Timeline)
    {
        StepUntil(Moment.Seconds);
        // Called once per row and kept, because the call empties the list while both the names and
        // the flags are needed.
        const auto Shots = TakeScreenshots();
        std::vector<std::string> Names;
        for (const auto& Shot : Shots)
        {
            Names.push_back(Shot.first);
            EXPECT_FALSE(Shot.second) << Shot.first;
        }
        EXPECT_EQ(Names, Moment.Pictures) << Moment.Seconds;
        if (Moment.Seconds == 25.98)
        {
            // The first run's damage, due 21 s after the second command, was cancelled by it.
            EXPECT_FLOAT_EQ(FirstBoss->GetHealth(), FullHealth);
            EXPECT_FLOAT_EQ(SecondBoss->GetHealth(), FullHealth);
        }
    }
    EXPECT_FLOAT_EQ(FirstBoss->GetHealth(), FullHealth);
    // Only the second run's step at 26.0 s lands, and it takes 15000 off its own director's boss.
    EXPECT_FLOAT_EQ(SecondBoss->GetHealth(), FullHealth - 15000.0f);
}

TEST_F(FGameplayDemoTest, EncounterDemoBossDamageSkipsADirectorThatIsGone)
{
    Command("hc.EncounterDemo");
    AHCEncounterDirector* Director = ActorsOf<AHCEncounterDirector>(TestWorld.World)[0];
    // Fetched before the director is destroyed, since the boss is reached through it.
    const UHCVitalsComponent* Boss = Director->GetBoss()->GetVitals();
    const float FullHealth = Boss->GetHealth();
    Director->Destroy();
    // 26.0 s is when the damage is due, so a step that still reached the boss would show in the
    // health compared next.
    StepUntil(26.0);
    EXPECT_FLOAT_EQ(Boss->GetHealth(), FullHealth);
}

TEST_F(FGameplayDemoTest, LootDemoKillsTheBossAndEquipsThePlayersOwnDropTheSameEachRun)
{
    Player->GetVitals()->TeamId = 0;
    Command("hc.LootDemo");
    EXPECT_EQ(Player->GetVitals()->TeamId, 1);
    const AHCEncounterDirector* Director = ActorsOf<AHCEncounterDirector>(TestWorld.World)[0];
    // The fixed seed is what makes the drops of the two runs comparable at the end of the test.
    EXPECT_EQ(Director->LootSeed, 21);
    EXPECT_EQ(Director->RunCount, 1);
    UHCInventoryComponent* Inventory = Player->GetInventory();
    // Item counts are checked against this number, so the test does not depend on what the player
    // starts with.
    const int32 ItemsBefore = Inventory->GetItems().Num();
    StepUntil(1.98);
    EXPECT_FALSE(Director->GetBoss()->GetVitals()->IsDead());
    EXPECT_EQ(Inventory->GetItems().Num(), ItemsBefore);
    StepUntil(2.0);
    EXPECT_TRUE(Director->GetBoss()->GetVitals()->IsDead());
    // The director rolls the drops when its next tick sees the boss dead.
    StepUntil(2.05);
    ASSERT_EQ(Inventory->GetItems().Num(), ItemsBefore + 1);
    StepUntil(3.0);
    EXPECT_EQ(TakeScreenshots(), (std::vector<std::pair<std::string, bool>>{{"loot_0.png", true}}));
    // Equipping brings an item to the front of the list, so index 0 is the place to look both
    // before the equip step at 3.5 s and after it.
    EXPECT_FALSE(Inventory->GetItems()[0].bEquipped);
    StepUntil(3.5);
    EXPECT_TRUE(Inventory->GetItems()[0].bEquipped);
    StepUntil(4.2);
    EXPECT_EQ(TakeScreenshots(), (std::vector<std::pair<std::string, bool>>{{"loot_1.png", true}}));

    Command("hc.LootDemo");
    StepUntil(2.05);
    ASSERT_EQ(Inventory->GetItems().Num(), ItemsBefore + 2);
    // Both references are taken after the last change to the list, which could otherwise move its
    // storage. Instance ids are not compared, because each added item gets a new number.
    const FHCItemData& First = Inventory->GetItems()[ItemsBefore];
    const FHCItemData& Second = Inventory->GetItems()[ItemsBefore + 1];
    EXPECT_EQ(First.ItemId, Second.ItemId);
    EXPECT_EQ(First.Rarity, Second.Rarity);
    EXPECT_EQ(First.Level, Second.Level);
}

TEST_F(FGameplayDemoTest, HudDemoUsesAnAbilityFiresBurstsOfWhichOnlyTheFirstShotGoesAndPhotographsTheHud)
{
    Command("hc.HudDemo");
    ASSERT_EQ(ActorsOf<AHCEncounterDirector>(TestWorld.World).Num(), 1);
    UHCAbilityComponent* Abilities = Player->GetAbilities();
    UHCWeaponComponent* Weapon = Player->GetWeapon();
    // Both counters are read as differences from here: ServerShots for shots that went through,
    // RejectedRate for those refused as too early.
    const int32 ShotsBefore = Weapon->ServerShots;
    const int32 EarlyBefore = Weapon->RejectedRate;
    StepUntil(0.98);
    const float Resource = Abilities->GetResource();
    StepUntil(1.0);
    EXPECT_LT(Abilities->GetResource(), Resource - 20.0f);
    StepUntil(1.98);
    EXPECT_EQ(Weapon->ServerShots, ShotsBefore);
    StepUntil(2.0);
    EXPECT_EQ(Weapon->ServerShots, ShotsBefore + 1);
    // One burst adds one shot and four refusals, so it makes five attempts.
    EXPECT_EQ(Weapon->RejectedRate, EarlyBefore + 4);
    StepUntil(3.2);
    EXPECT_EQ(TakeScreenshots(), (std::vector<std::pair<std::string, bool>>{{"hud_0.png", true}}));
    StepUntil(4.0);
    EXPECT_EQ(Weapon->ServerShots, ShotsBefore + 2);
    StepUntil(11.5);
    EXPECT_EQ(TakeScreenshots(), (std::vector<std::pair<std::string, bool>>{{"hud_1.png", true}}));
    // By 11.5 s five bursts have run: 5 shots and 5 * 4 = 20 refusals. A burst that was skipped or
    // doubled would shift both totals.
    EXPECT_EQ(Weapon->ServerShots, ShotsBefore + 5);
    EXPECT_EQ(Weapon->RejectedRate, EarlyBefore + 20);
}
