// The automation scenarios as the framework lists them: every one of the game's 53, each under its own class and
// source file, with the flags that file it among the product-level tests that run in any kind of process.
#include "Automation/AutomationTest.h"
#include "Automation/AutomationTestFramework.h"

#include <gtest/gtest.h>

#include <string>

// Holds the automation framework's registry against a fixed table and against the filter lists.
// The first test compares the number of tests found under the game's prefix with the table's size,
// then looks up each row by name and checks what the scenario reports about itself. The second
// test takes the names from the framework instead of the table and checks them against the product
// and smoke lists. Both read the process-wide framework and run no scenario, so they depend on
// registration alone.
TEST(ScenarioRegistration, ListsEachOfTheGamesScenariosUnderItsClassAndSourceFile)
{
    // A scenario added, removed or renamed under the game's prefix needs the same change here. The
    // order of the rows is free, because each row is looked up by its name.
    const struct
    {
        // The full registered name; it is the lookup key and also the label in each failure
        // message.
        const char* Name;
        const char* Class;
        // The file's base name, without directory or extension; the check below adds the slash and
        // ".cpp".
        const char* SourceFile;
    } Scenarios[] = {
        {"Halcrest.Ability.BulwarkEffects", "FHCAbilityEffectsTest", "AbilityTest"},
        {"Halcrest.Ability.BulwarkResourceAndCooldown", "FHCAbilityKitTest", "AbilityTest"},
        {"Halcrest.Ability.Modifiers", "FHCAbilityModifiersTest", "AbilityModifiersTest"},
        {"Halcrest.Ability.WeaverAndReaver", "FHCAbilityOtherKitsTest", "AbilityTest"},
        {"Halcrest.Audio.WeaponLayers", "FHCWeaponAudioTest", "WeaponAudioTest"},
        {"Halcrest.Bench.Weapons", "FHCWeaponBenchTest", "WeaponBenchTest"},
        {"Halcrest.Bots.SquadMatch", "FHCBotMatchTest", "BotMatchTest"},
        {"Halcrest.Core.Version", "FHCCoreVersionTest", "CoreIntegrationTest"},
        {"Halcrest.Damage.DeathAndRespawn", "FHCDamageDeathRespawnTest", "DamageTest"},
        {"Halcrest.Damage.Headshot", "FHCHeadshotTest", "HitZoneTest"},
        {"Halcrest.Damage.PlayerDiesAndRespawns", "FHCDamagePlayerTest", "DamageTest"},
        {"Halcrest.Damage.Resist", "FHCDamageResistTest", "DamageTest"},
        {"Halcrest.Damage.ShieldFirst", "FHCDamageShieldFirstTest", "DamageTest"},
        {"Halcrest.Damage.ShieldRegen", "FHCDamageShieldRegenTest", "DamageTest"},
        {"Halcrest.Damage.WeaponKillsDummy", "FHCDamageWeaponKillTest", "DamageTest"},
        {"Halcrest.Encounter.ScriptedRun", "FHCEncounterScriptedTest", "EncounterTest"},
        {"Halcrest.Fx.WeaponEffects", "FHCWeaponFxTest", "WeaponFxTest"},
        {"Halcrest.Hud.BossBar", "FHCHudBossBarTest", "HudTest"},
        {"Halcrest.Hud.BossBarRestart", "FHCHudBossBarRestartTest", "HudTest"},
        {"Halcrest.Hud.FollowsGameState", "FHCHudModelTest", "HudTest"},
        {"Halcrest.Hud.InventoryScreen", "FHCHudInventoryScreenTest", "HudTest"},
        {"Halcrest.Hud.NoticeMerge", "FHCHudNoticeMergeTest", "HudTest"},
        {"Halcrest.Hud.TalentScreen", "FHCHudTalentScreenTest", "HudTest"},
        {"Halcrest.Hud.TalentScreenCharacter", "FHCHudTalentScreenCharacterTest", "HudTest"},
        {"Halcrest.Input.KeyPath", "FHCInputKeyPathTest", "InputPathTest"},
        {"Halcrest.Input.SelfTest", "FHCInputSelfTestTest", "InputPathTest"},
        {"Halcrest.Inventory.ScreenModel", "FHCInventoryScreenModelTest", "InventoryScreenTest"},
        {"Halcrest.Loot.PersonalDrops", "FHCPersonalLootTest", "LootTest"},
        {"Halcrest.Metrics.DpsMeter", "FHCDpsMeterTest", "DpsMeterTest"},
        {"Halcrest.Movement.Crouch", "FHCCrouchTest", "MovementTest"},
        {"Halcrest.Movement.Jump", "FHCJumpTest", "MovementTest"},
        {"Halcrest.Movement.Slide", "FHCSlideTest", "MovementTest"},
        {"Halcrest.Movement.Sprint", "FHCSprintTest", "MovementTest"},
        {"Halcrest.Movement.Walk", "FHCWalkTest", "MovementTest"},
        {"Halcrest.Net.RewindHistory", "FHCRewindHistoryTest", "RewindTest"},
        {"Halcrest.Net.RewoundHeadshot", "FHCRewoundHeadshotTest", "RewindTest"},
        {"Halcrest.Net.RewoundShotHitsWhereTheTargetWas", "FHCRewindShotTest", "RewindTest"},
        {"Halcrest.Session.GameMode", "FHCGameModeSessionTest", "PlaySessionTest"},
        {"Halcrest.Session.Movement", "FHCPlaySessionMovementTest", "PlaySessionTest"},
        {"Halcrest.Session.RealDamage", "FHCPlaySessionRealDamageTest", "PlaySessionTest"},
        {"Halcrest.Session.Setup", "FHCPlaySessionTest", "PlaySessionTest"},
        {"Halcrest.Session.Victory", "FHCPlaySessionVictoryTest", "PlaySessionTest"},
        {"Halcrest.Session.Wipe", "FHCPlaySessionWipeTest", "PlaySessionTest"},
        {"Halcrest.Talent.Component", "FHCTalentComponentTest", "TalentTest"},
        {"Halcrest.Talent.ScreenModel", "FHCTalentScreenModelTest", "TalentScreenTest"},
        {"Halcrest.Visual.CharacterClips", "FHCCharacterVisualTest", "VisualTest"},
        {"Halcrest.Visual.ViewModel", "FHCViewModelTest", "ViewModelTest"},
        {"Halcrest.Weapon.FireRate", "FHCWeaponFireRateTest", "WeaponTest"},
        {"Halcrest.Weapon.Hitscan", "FHCWeaponHitscanTest", "WeaponTest"},
        {"Halcrest.Weapon.Projectile", "FHCWeaponProjectileTest", "WeaponTest"},
        {"Halcrest.Weapon.Recoil", "FHCWeaponRecoilTest", "WeaponTest"},
        {"Halcrest.Weapon.Reload", "FHCWeaponReloadTest", "WeaponTest"},
        {"Halcrest.Weapon.ServerRateLimit", "FHCWeaponServerRateLimitTest", "WeaponTest"},
    };
    FAutomationTestFramework& Framework = FAutomationTestFramework::Get();
    // The count catches what the loop cannot: a scenario that is registered but has no row. It is
    // an assertion, so a mismatch ends the test before any row is looked at.
    ASSERT_EQ(Framework.FindTestsMatching("Halcrest").Num(), static_cast<int32>(std::size(Scenarios)));
    for (const auto& Expected : Scenarios)
    {
        const FAutomationTestBase* Scenario = Framework.FindTest(Expected.Name);
        // Must stop the test, since the following lines dereference the pointer.
        ASSERT_NE(Scenario, nullptr) << Expected.Name;
        EXPECT_EQ(Scenario->GetTestName().ToStdString(), Expected.Class) << Expected.Name;
        const std::string File = Scenario->GetTestSourceFileName().ToStdString();
        // The leading slash ties the match to a whole file name. For "HudTest" the path must end
        // in "/HudTest.cpp", so a file called "OtherHudTest.cpp" would not pass, while the
        // directories before it may be anything.
        EXPECT_TRUE(File.ends_with(std::string("/") + Expected.SourceFile + ".cpp")) << Expected.Name << " " << File;
        // Checks just that a line was recorded; an exact number would break whenever the
        // scenario's file is edited above it.
        EXPECT_GT(Scenario->GetTestSourceFileLine(), 0) << Expected.Name;
        // Compares the whole mask, so an extra flag fails just as a lost one does.
        EXPECT_EQ(Scenario->GetTestFlags(), 0x0400001Fu) << Expected.Name;
        EXPECT_EQ(Scenario->GetRequiredDeviceNum(), 1) << Expected.Name;
        EXPECT_FALSE(Scenario->IsStressTest()) << Expected.Name;
        TArray<FString> Names;
        TArray<FString> Commands;
        // Fills both arrays with what the scenario would run: one name, its own, and one command
        // to go with it. A scenario that expanded into several sub-tests would return more entries
        // and fail the two comparisons.
        Scenario->GetTests(Names, Commands);
        EXPECT_EQ(Names, TArray<FString>{FString(Expected.Name)}) << Expected.Name;
        EXPECT_EQ(Commands, TArray<FString>{FString()}) << Expected.Name;
    }
}

// Filtering is checked by membership, not by equal lists, so tests outside the game's prefix may
// appear under either filter without failing this one. The number of game scenarios is pinned by
// the test above.
TEST(ScenarioRegistration, TheProductFilterSelectsEveryGameScenarioAndTheSmokeFilterNone)
{
    FAutomationTestFramework& Framework = FAutomationTestFramework::Get();
    const TArray<FString> Game = Framework.FindTestsMatching("Halcrest");
    const TArray<FString> Product = Framework.GetTestNames(EAutomationTestFlags::ProductFilter);
    const TArray<FString> Smoke = Framework.GetTestNames(EAutomationTestFlags::SmokeFilter);
    for (const FString& Name : Game)
    {
        EXPECT_TRUE(Product.Contains(Name)) << *Name;
        EXPECT_FALSE(Smoke.Contains(Name)) << *Name;
    }
}
