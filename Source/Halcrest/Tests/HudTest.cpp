// The HUD against the game state: its model, the notice feed, the two screens and the boss bar with its restart.
#include "Automation/AutomationTest.h"
#include "HCAbilityComponent.h"
#include "HCBoss.h"
#include "HCEncounterDirector.h"
#include "HCGameMode.h"
#include "HCHud.h"
#include "HCHudModel.h"
#include "HCInventoryComponent.h"
#include "HCInventoryScreen.h"
#include "HCLootTable.h"
#include "HCPlayerCharacter.h"
#include "HCPlaySession.h"
#include "HCSessionScenarioActors.h"
#include "HCTalentComponent.h"
#include "HCTalentScreen.h"
#include "HCTestController.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "HalcrestCore/Items.h"
#include "World/World.h"

namespace
{
// Seven tests drive the HUD, the character's screen controls and a play session in a small test
// world, then read back plain state instead of drawn pixels. Shared helpers spawn a possessed
// player, a HUD and a boss with 1,000 health. Model checks take a snapshot with BuildHudModel,
// screen checks compare the cursor with what the screen's model predicts, and boss bar checks call
// RefreshBossBar before they ask which boss is shown. Timed behaviour depends on the number of
// frames stepped.
constexpr auto ScenarioFlags = EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter;
const FColor Orange(243, 156, 18);

// Keeps the controller next to its character because a HUD that shows a player's screens is owned
// by the controller.
struct FHudPlayer
{
    AHCPlayerCharacter* Character = nullptr;
    AHCTestController* Controller = nullptr;
};

// The player set-up: a character at (0, 0, 120) possessed by a test controller, on team 1; SettleFrames frames.
FHudPlayer SpawnHudPlayer(FHCTestWorld& TestWorld, int32 SettleFrames = 5)
{
    FHudPlayer Player;
    const FTransform Transform(FRotator::ZeroRotator, FVector(0.0, 0.0, 120.0));
    Player.Character = CastChecked<AHCPlayerCharacter>(
        TestWorld.World->SpawnActor(AHCPlayerCharacter::StaticClass(), &Transform, FActorSpawnParameters()));
    Player.Controller = SpawnTestController(TestWorld.World, FActorSpawnParameters());
    Player.Controller->Possess(Player.Character);
    Player.Character->GetVitals()->TeamId = 1;
    // Zero lets a test add more actors first and then settle them all with one Step of its own.
    TestWorld.Step(SettleFrames);
    return Player;
}

// A null Owner leaves the HUD without a player, which is enough for damage numbers, callouts and
// notices. Tests of the screens and the boss bar pass the controller.
AHCHud* SpawnHud(FHCTestWorld& TestWorld, AActor* Owner)
{
    AHCHud* Hud = TestWorld.World->SpawnActor<AHCHud>(FVector::ZeroVector, FRotator::ZeroRotator);
    if (Hud != nullptr && Owner != nullptr)
    {
        Hud->SetOwner(Owner);
    }
    return Hud;
}

AHCBoss* SpawnBoss(FHCTestWorld& TestWorld, const FVector& At)
{
    AHCBoss* Boss = TestWorld.World->SpawnActor<AHCBoss>(At, FRotator::ZeroRotator);
    // A round maximum makes bar fractions easy to follow: 250 damage takes off exactly 0.25.
    Boss->SetBossMaxHealth(1000.0f);
    return Boss;
}
}

// Compares two snapshots of the HUD's model around a burst of changes to the player and the boss,
// then checks the HUD's own lists of damage numbers, callouts and notices.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCHudModelTest, "Halcrest.Hud.FollowsGameState", ScenarioFlags)

bool FHCHudModelTest::RunTest(const FString&)
{
    // Read from the class default object, so no game mode has to be spawned.
    TestTrue(TEXT("the game mode uses the HUD"),
             AHCGameMode::StaticClass()->GetDefaultObject<AHCGameMode>()->HUDClass.Get() == AHCHud::StaticClass());

    FHCTestWorld TestWorld = MakeTestWorld();
    // No frames yet: the boss is added first, and both settle in the 5 frames below.
    const FHudPlayer Player = SpawnHudPlayer(TestWorld, 0);
    AHCBoss* Boss = SpawnBoss(TestWorld, FVector(2000.0, 0.0, 320.0));
    TestWorld.Step(5);
    AHCPlayerCharacter* Character = Player.Character;

    // A snapshot by value, which later changes to the character or boss don't touch; the checks
    // after the burst compare against it.
    const FHCHudModel Before = BuildHudModel(Character, Boss, 0.0f);
    TestEqual(TEXT("health full"), Before.Health / Before.MaxHealth, 1.0f, 0.0001);
    TestEqual(TEXT("a full magazine"), Before.Ammo, Before.MagazineSize);
    if (TestEqual(TEXT("three ability slots"), Before.Abilities.Num(), 3))
    {
        TestTrue(TEXT("all ready"), Before.Abilities[0].bReady && Before.Abilities[1].bReady &&
                                        Before.Abilities[2].bReady);
        TestFalse(TEXT("each slot has an icon name"), Before.Abilities[0].Icon.IsEmpty());
    }
    TestEqual(TEXT("the boss is there at full health"), Before.BossFraction, 1.0f, 0.0001);

    // More than the shield can take: it is used up first and the rest reaches health, leaving 75
    // health and no shield.
    Character->GetVitals()->ApplyDamage(75.0f, nullptr);
    // The boss stands straight ahead on +X, so this shot costs a round and also takes 24 from the
    // boss.
    Character->GetWeapon()->TryServerShot(Character->GetActorLocation() + FVector(0.0, 0.0, 74.0),
                                          FVector(1.0, 0.0, 0.0), false, nullptr, -1.0f);
    Character->GetAbilities()->TryUseAbility(0);
    Boss->GetVitals()->ApplyDamage(250.0f, nullptr);

    // No frame has been stepped since the first change, so no regeneration or cooldown time can
    // shift the exact values below.
    const FHCHudModel After = BuildHudModel(Character, Boss, 0.0f);
    TestTrue(TEXT("health fell"), After.Health < Before.Health && FMath::Abs(After.Health - 75.0f) <= 0.0001f);
    TestEqual(TEXT("the shield is gone"), After.Shield, 0.0f, 0.0001);
    TestEqual(TEXT("one round fired"), After.Ammo, Before.Ammo - 1);
    TestEqual(TEXT("resource spent (30 of 100)"), After.Resource, 70.0f, 0.0001);
    if (After.Abilities.Num() > 0)
    {
        TestFalse(TEXT("the used slot is not ready"), After.Abilities[0].bReady);
        TestTrue(TEXT("and shows a cooldown"), After.Abilities[0].CooldownRemaining > 10.0f);
    }
    // 1,000 - 24 - 250 = 726, so the fraction is 0.726.
    TestEqual(TEXT("the boss bar follows the boss (the rifle shot hit it too: 24 + 250 of 1,000)"),
              After.BossFraction, 0.726f, 0.0001);

    AHCHud* Hud = SpawnHud(TestWorld, nullptr);
    Hud->AddDamageNumber(60.0f, FVector(1000.0, 0.0, 100.0), true);
    Hud->AddDamageNumber(60.0f, FVector(1000.0, 0.0, 100.0), true);
    // The last argument decides whether a hit counts: this one adds neither a number nor damage,
    // so the list stays at 2 and the rate is (60 + 60) / 5 = 24.
    Hud->AddDamageNumber(60.0f, FVector(1000.0, 0.0, 100.0), false);
    TestEqual(TEXT("two damage numbers"), Hud->GetDamageNumbers().Num(), 2);
    TestEqual(TEXT("DPS is the damage of the last 5 s divided by 5"), Hud->GetRecentDps(), 24.0f, 0.0001);

    Hud->AddCallout(TEXT("Take cover! Pulse incoming!"), 2.5f);
    TestEqual(TEXT("a callout is shown"), Hud->GetCallouts().Num(), 1);
    for (int32 Index = 0; Index < 9; ++Index)
    {
        // The index makes all nine texts different; equal ones in the same category would merge
        // and never fill the stack.
        Hud->AddNotice(FString::Printf(TEXT("Loot: item %d"), Index), FColor::White, 2, 8.0f);
    }
    TestEqual(TEXT("the notice stack keeps the newest six"), Hud->GetNotices().Num(), 6);
    TestWorld.DestroyTestWorld();
    return true;
}

// Follows the notice feed through merging, overflow and expiry. A repeat is recognised by text and
// category together, raises the line's count and renews its time.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCHudNoticeMergeTest, "Halcrest.Hud.NoticeMerge", ScenarioFlags)

bool FHCHudNoticeMergeTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCHud* Hud = SpawnHud(TestWorld, nullptr);
    if (!TestTrue(TEXT("the HUD spawned"), Hud != nullptr))
    {
        return false;
    }
    Hud->AddNotice(TEXT("Cell Pack"), Orange, 0, 8.0f);
    Hud->AddNotice(TEXT("Cell Pack"), Orange, 0, 8.0f);
    TestEqual(TEXT("a repeat does not add a line"), Hud->GetNotices().Num(), 1);
    TestEqual(TEXT("and is counted on the line"), Hud->GetNotices()[0].Count, 2);

    // Category 1 instead of 0 is the one difference from the line above it.
    Hud->AddNotice(TEXT("Cell Pack"), Orange, 1, 8.0f);
    TestEqual(TEXT("the same words in another category are their own line"), Hud->GetNotices().Num(), 2);
    TestEqual(TEXT("with a count of their own"), Hud->GetNotices()[1].Count, 1);

    // Two lines are up already, so these five make seven: adding Grenade pushes out the oldest,
    // the Cell Pack line with count 2.
    for (const TCHAR* Text : {TEXT("Boots"), TEXT("Rifle"), TEXT("Scope"), TEXT("Ammo"), TEXT("Grenade")})
    {
        Hud->AddNotice(Text, FColor::White, 0, 8.0f);
    }
    TestEqual(TEXT("six lines fit in the stack"), Hud->GetNotices().Num(), 6);
    // Pushes out the other Cell Pack line, which leaves Boots at index 0 with a count of 1.
    Hud->AddNotice(TEXT("Medkit"), FColor::White, 2, 8.0f);
    TestEqual(TEXT("the seventh line still leaves six"), Hud->GetNotices().Num(), 6);
    TestEqual(TEXT("the oldest line (Cell Pack x2) was dropped, so index 0 is Boots"), Hud->GetNotices()[0].Count, 1);

    // A second HUD starts with an empty feed, so the timing below isn't mixed with the 8 s lines
    // of the first.
    AHCHud* Second = SpawnHud(TestWorld, nullptr);
    Second->AddNotice(TEXT("Medkit"), FColor::White, 2, 2.0f);
    Second->AddNotice(TEXT("Medkit"), FColor::White, 2, 2.0f);
    // 90 frames are 1.5 s, still inside the 2 s of the first two notices, so the third one joins
    // their line and moves its end to 3.5 s.
    TestWorld.Step(90);
    Second->AddNotice(TEXT("Medkit"), FColor::White, 2, 2.0f);
    TestEqual(TEXT("three repeats on one line"), Second->GetNotices()[0].Count, 3);

    // Now at 2.75 s, past the original end at 2 s but before the renewed one. Without the renewal,
    // Backup would be the only line left.
    TestWorld.Step(75);
    Second->AddNotice(TEXT("Backup"), FColor::White, 1, 8.0f);
    TestEqual(TEXT("the merged line is still showing and the expired ones are gone"), Second->GetNotices().Num(), 2);
    TestEqual(TEXT("with all three repeats"), Second->GetNotices()[0].Count, 3);

    // 9 s later the time is 11.75 s. Medkit ended at 3.5 s and Backup at 10.75 s, so Regroup
    // stands alone.
    TestWorld.Step(540);
    Second->AddNotice(TEXT("Regroup"), FColor::White, 1, 8.0f);
    TestEqual(TEXT("a notice that was not merged again does expire"), Second->GetNotices().Num(), 1);
    TestWorld.DestroyTestWorld();
    return true;
}

// Opens the talent screen through the HUD and moves its cursor. In the ids used here a step right
// adds 100 and a step down adds 3.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCHudTalentScreenTest, "Halcrest.Hud.TalentScreen", ScenarioFlags)

bool FHCHudTalentScreenTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    const FHudPlayer Player = SpawnHudPlayer(TestWorld);
    UHCTalentComponent* Talents = Player.Character->GetTalents();
    TestEqual(TEXT("the talent component loaded the bulwark tree (30 points)"), Talents->PointsLeft(), 30);

    AHCHud* Hud = SpawnHud(TestWorld, Player.Controller);
    TestFalse(TEXT("the screen starts closed"), Hud->IsTalentScreenOpen());
    // Called twice with the same value: the setter must leave an open screen open and not act as a
    // toggle.
    Hud->SetTalentScreenOpen(true);
    TestTrue(TEXT("opening the screen"), Hud->IsTalentScreenOpen());
    Hud->SetTalentScreenOpen(true);
    TestTrue(TEXT("opening it twice is harmless"), Hud->IsTalentScreenOpen());
    TestEqual(TEXT("the cursor starts on the first node of the tree"), Hud->GetTalentCursor(), 101);

    // Worked out from the model before the HUD moves, so the two answers are reached separately.
    // The literal 201 below then fixes the result itself, in case both were wrong in the same way.
    const int32 Expected = BuildTalentScreen(*Talents, 101).StepTalentCursor(101, 1, 0);
    Hud->MoveTalentCursor(1, 0);
    TestEqual(TEXT("right goes to the same cell of the next branch, as the model says"), Hud->GetTalentCursor(),
              Expected);
    TestEqual(TEXT("and that is 201"), Hud->GetTalentCursor(), 201);
    // From 201 one row down is 204, in the same branch.
    Hud->MoveTalentCursor(0, 1);
    TestEqual(TEXT("down goes to the next row"), Hud->GetTalentCursor(), 204);
    // From 204 one step right is 304, the same row of the next branch.
    Hud->MoveTalentCursor(1, 0);
    TestEqual(TEXT("and the right edge clamps like the model"), Hud->GetTalentCursor(), 304);

    Hud->SetTalentScreenOpen(false);
    TestFalse(TEXT("closing the screen"), Hud->IsTalentScreenOpen());
    // The cursor keeps its node, so the screen can be reopened where the player left it.
    TestEqual(TEXT("closing resets nothing but the flag"), Hud->GetTalentCursor(), 304);
    TestWorld.DestroyTestWorld();
    return true;
}

// Exercises the talent controls on the character itself, with no HUD spawned: the open flag, the
// cursor, spending and refunding, and how an open screen holds back the trigger.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCHudTalentScreenCharacterTest, "Halcrest.Hud.TalentScreenCharacter", ScenarioFlags)

bool FHCHudTalentScreenCharacterTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Character = SpawnHudPlayer(TestWorld).Character;
    UHCTalentComponent* Talents = Character->GetTalents();
    UHCWeaponComponent* Weapon = Character->GetWeapon();
    TestEqual(TEXT("the bulwark tree loaded (30 points)"), Talents->PointsLeft(), 30);
    TestFalse(TEXT("the screen starts closed"), Character->bTalentScreenOpen);

    Character->ToggleTalentScreen();
    TestTrue(TEXT("N opens the screen"), Character->bTalentScreenOpen);
    Character->ToggleTalentScreen();
    TestFalse(TEXT("N closes it again"), Character->bTalentScreenOpen);

    // The screen is closed here, so the call must change neither the rank nor the 30 points.
    Character->SpendAtCursor();
    TestEqual(TEXT("spending while closed does nothing (rank)"), Talents->GetRank(101), 0);
    TestEqual(TEXT("and leaves the budget"), Talents->PointsLeft(), 30);

    Character->ToggleTalentScreen();
    TestEqual(TEXT("the cursor is on the first node"), Character->TalentCursor, 101);
    // One rank costs one point, 30 to 29, and the refund below has to restore both numbers.
    Character->SpendAtCursor();
    TestEqual(TEXT("Enter spends a rank on the selected node"), Talents->GetRank(101), 1);
    TestEqual(TEXT("and takes a point"), Talents->PointsLeft(), 29);
    Character->RefundAtCursor();
    TestEqual(TEXT("Backspace refunds it"), Talents->GetRank(101), 0);
    TestEqual(TEXT("and gives the point back"), Talents->PointsLeft(), 30);

    // Closed before the trigger is pulled, since an open screen would block the shots that the
    // next check needs.
    Character->ToggleTalentScreen();
    const int32 FullMagazine = Weapon->GetAmmo();
    // The trigger stays held from here until OnFireReleased, across the opening of the screen.
    Character->OnFirePressed();
    TestWorld.Step(30);
    TestTrue(TEXT("firing works while the screen is closed"), Weapon->GetAmmo() < FullMagazine);

    Character->ToggleTalentScreen();
    // Read after the screen has opened, so rounds fired before that don't count against the check.
    const int32 AtOpening = Weapon->GetAmmo();
    TestWorld.Step(30);
    TestEqual(TEXT("firing is off while the screen is open"), Weapon->GetAmmo(), AtOpening);

    // The release arrives while the screen is open. If it were lost there, the weapon would resume
    // firing once the screen closes and the last ammo check would fail.
    Character->OnFireReleased();
    Character->ToggleTalentScreen();
    TestWorld.Step(30);
    TestEqual(TEXT("a swallowed release does not leave the weapon firing after closing"), Weapon->GetAmmo(),
              AtOpening);
    TestWorld.DestroyTestWorld();
    return true;
}

// Fills a bag with three items, walks the inventory screen's selection over them, equips one from
// the screen, and checks that the two screens exclude each other and that an open one holds fire.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCHudInventoryScreenTest, "Halcrest.Hud.InventoryScreen", ScenarioFlags)

bool FHCHudInventoryScreenTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    const FHudPlayer Player = SpawnHudPlayer(TestWorld);
    AHCPlayerCharacter* Character = Player.Character;
    UHCInventoryComponent* Inventory = Character->GetInventory();
    HalcrestCore::Bag& Bag = Inventory->GetBag();
    // The first number is the instance id, which EquipItem, the selection and the final lookup all
    // use.
    Bag.Add(HalcrestCore::ItemInstance{1, 110, 3, 3, 110});
    Bag.Add(HalcrestCore::ItemInstance{2, 105, 4, 0, 140});
    Bag.Add(HalcrestCore::ItemInstance{3, 106, 5, 3, 130});
    Inventory->EquipItem(1);
    // Gives the inventory two frames to bring its visible item list up to date with the bag.
    TestWorld.Step(2);
    TestEqual(TEXT("the owner sees all three items"), Inventory->GetItems().Num(), 3);

    AHCHud* Hud = SpawnHud(TestWorld, Player.Controller);
    TestFalse(TEXT("both screens start closed"), Hud->IsInventoryOpen() || Hud->IsTalentScreenOpen());
    Hud->SetInventoryScreenOpen(true);
    TestTrue(TEXT("I opens the inventory screen"), Hud->IsInventoryOpen());
    // Opening either screen closes the other, and both directions are tried because each has its
    // own setter.
    Hud->SetTalentScreenOpen(true);
    TestTrue(TEXT("N opens the talent screen"), Hud->IsTalentScreenOpen());
    TestFalse(TEXT("and closes the inventory screen"), Hud->IsInventoryOpen());
    Hud->SetInventoryScreenOpen(true);
    TestTrue(TEXT("I opens the inventory screen again"), Hud->IsInventoryOpen());
    TestFalse(TEXT("and closes the talent screen"), Hud->IsTalentScreenOpen());
    TestEqual(TEXT("the cursor lands on the first row (the equipped item)"), Hud->GetInventorySelection(), 1);

    const LootTableData* Catalogue = LoadLootTable(TEXT("boss_a_loot"));
    for (int32 Step = 1; Step <= 4; ++Step)
    {
        const int32 Current = Hud->GetInventorySelection();
        // Worked out from the current selection before the HUD moves. The rows run 1, 3, 2, so the
        // four steps give 3, 2, 2 and 2: two moves and two that clamp.
        const int32 Expected =
            StepInventorySelection(BuildInventoryScreen(*Inventory, Catalogue, Current), Current, 1);
        Hud->MoveInventorySelection(1);
        TestEqual(*FString::Printf(TEXT("down step %d goes where the model says"), Step),
                  Hud->GetInventorySelection(), Expected);
    }
    TestEqual(TEXT("down clamps at the last row"), Hud->GetInventorySelection(), 2);
    // Far more than the three rows, so a selection that wrapped around or ran past the top would
    // show.
    Hud->MoveInventorySelection(-10);
    TestEqual(TEXT("up clamps at the first row"), Hud->GetInventorySelection(), 1);
    Hud->MoveInventorySelection(1);
    TestEqual(TEXT("the selection is on the bag item again"), Hud->GetInventorySelection(), 3);

    // Confirming acts on the HUD's current selection, which is why it was moved back to item 3
    // first.
    Character->ConfirmSelection();
    TestWorld.Step(2);
    // Looked up by instance id, so the check doesn't depend on which row the item has after
    // equipping.
    TestTrue(TEXT("the selected bag item is equipped now"),
             Inventory->GetItems().ContainsByPredicate(
                 [](const FHCItemData& Item) { return Item.InstanceId == 3 && Item.bEquipped; }));
    TestTrue(TEXT("equipping raised the gear score"), Inventory->GetPower() > 0.0f);

    UHCWeaponComponent* Weapon = Character->GetWeapon();
    const int32 WhileOpen = Weapon->GetAmmo();
    Character->OnFirePressed();
    TestWorld.Step(30);
    TestEqual(TEXT("firing is off while the screen is open"), Weapon->GetAmmo(), WhileOpen);
    // Released before the screen closes, so the shots counted next come from a fresh press and not
    // from the blocked one.
    Character->OnFireReleased();
    Character->ToggleInventoryScreen();
    Character->OnFirePressed();
    TestWorld.Step(30);
    TestTrue(TEXT("firing works again after closing"), Weapon->GetAmmo() < WhileOpen);
    TestWorld.DestroyTestWorld();
    return true;
}

// Separates two things: which boss the bar follows, held by the HUD and updated by RefreshBossBar,
// and whether the bar is visible, decided in the model once the boss has been hit or aimed at.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCHudBossBarTest, "Halcrest.Hud.BossBar", ScenarioFlags)

bool FHCHudBossBarTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    const FHudPlayer Player = SpawnHudPlayer(TestWorld, 0);
    // The player looks along +X and this boss stands 4000 cm to the side, so it isn't aimed at and
    // the bar starts hidden.
    AHCBoss* OldBoss = SpawnBoss(TestWorld, FVector(2000.0, 4000.0, 320.0));
    AHCHud* Hud = SpawnHud(TestWorld, Player.Controller);
    TestWorld.Step(5);
    AHCPlayerCharacter* Character = Player.Character;

    Hud->RefreshBossBar();
    TestNotNull(TEXT("the bar reads the boss in the level"), Hud->GetBarBoss());
    TestFalse(TEXT("a fresh boss nobody has shot or looked at shows no bar"),
              BuildHudModel(Character, Hud->GetBarBoss(), 0.0f).bBossBarVisible);

    // 1,000 - 250 = 750, so the bar must show 0.75. The hit alone has to reveal it, since the boss
    // is still off to the side.
    OldBoss->GetVitals()->ApplyDamage(250.0f, nullptr);
    const FHCHudModel Hit = BuildHudModel(Character, Hud->GetBarBoss(), 0.0f);
    TestTrue(TEXT("the bar appears once the boss is hit"), Hit.bBossBarVisible);
    TestEqual(TEXT("with the boss's health (250 of 1,000)"), Hit.BossFraction, 0.75f, 0.0001);
    TestEqual(TEXT("and its name"), Hit.BossName, TEXT("THE ANCHOR"));

    Hud->ResetHud();
    TestNull(TEXT("the restart drops the bar at once"), Hud->GetBarBoss());
    // The old boss still stands in the level, so a plain search would find it again; the reset has
    // to keep it out.
    Hud->RefreshBossBar();
    TestNull(TEXT("and the old boss is not picked up again while it waits to be replaced"), Hud->GetBarBoss());
    TestFalse(TEXT("so there is nothing to draw for it"),
              BuildHudModel(Character, Hud->GetBarBoss(), 0.0f).bBossBarVisible);

    // The replacement takes the same place with full health, so a visible bar now could only be
    // left over from the old boss.
    OldBoss->Destroy();
    AHCBoss* NewBoss = SpawnBoss(TestWorld, FVector(2000.0, 4000.0, 320.0));
    Hud->RefreshBossBar();
    TestTrue(TEXT("the bar reads the new boss"), Hud->GetBarBoss() == NewBoss);
    TestFalse(TEXT("and a new attempt's boss starts hidden"),
              BuildHudModel(Character, Hud->GetBarBoss(), 0.0f).bBossBarVisible);

    // Moves the boss onto the player's line of sight without hurting it, so aiming alone must
    // reveal the bar.
    NewBoss->SetActorLocation(FVector(2000.0, 0.0, 320.0));
    Hud->RefreshBossBar();
    const FHCHudModel Aimed = BuildHudModel(Character, Hud->GetBarBoss(), 0.0f);
    TestTrue(TEXT("aiming at the boss shows the bar"), Aimed.bBossBarVisible);
    TestEqual(TEXT("at full health"), Aimed.BossFraction, 1.0f, 0.0001);
    TestWorld.DestroyTestWorld();
    return true;
}

// Plays one attempt through a real session and checks that its automatic restart resets the bar
// while the beaten boss is still in the level.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCHudBossBarRestartTest, "Halcrest.Hud.BossBarRestart", ScenarioFlags)

bool FHCHudBossBarRestartTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    const FTransform Transform(FRotator::ZeroRotator, FVector(0.0, 0.0, 90.0));
    // Spawned here instead of through SpawnHudPlayer: the height is 90, no team is set and no
    // frame passes before the session starts.
    AHCPlayerCharacter* Character = CastChecked<AHCPlayerCharacter>(
        TestWorld.World->SpawnActor(AHCPlayerCharacter::StaticClass(), &Transform, FActorSpawnParameters()));
    AHCTestController* Controller = SpawnTestController(TestWorld.World, FActorSpawnParameters());
    Controller->Possess(Character);

    AHCPlaySession* Session = StartPlaySession(TestWorld.World, 30.0f);
    if (!TestNotNull(TEXT("the session starts"), Session))
    {
        return false;
    }
    Session->RestartDelaySeconds = 0.2f;
    // 30 s are 1800 frames, more than the 600 the loop below may step, so the session is still
    // counting down when the checks run. The 0.2 s delay before it is 12 frames.
    Session->RestartCountdownSeconds = 30.0f;
    AHCHud* Hud = SpawnHud(TestWorld, Controller);
    TestWorld.Step(12);
    // Begins the fight by hand, and the 30 frames after it give the director time to bring in its
    // boss.
    Session->StartNow();
    TestWorld.Step(30);

    AHCBoss* Boss = Session->GetDirector() != nullptr ? Session->GetDirector()->GetBoss() : nullptr;
    if (!TestNotNull(TEXT("the fight's boss is there"), Boss))
    {
        return false;
    }
    Hud->RefreshBossBar();
    TestTrue(TEXT("the bar reads the fight's boss"), Hud->GetBarBoss() == Boss);

    Boss->GetVitals()->ApplyDamage(1000000.0f, nullptr);
    // Stops on the first frame without a running fight. The limit of 600 frames, 10 s, turns a
    // restart that never comes into failed checks instead of an endless loop.
    for (int32 Frame = 0; Frame < 600 && Session->IsFightStarted(); ++Frame)
    {
        TestWorld.Step();
    }
    TestTrue(TEXT("the session restarted into a fresh countdown"),
             Session->IsCountingDown() && !Session->IsFightStarted());
    TestEqual(TEXT("the first attempt is the only one counted so far"), Session->Attempts, 1);
    // Shows that the boss hasn't gone away, so the empty bar below comes from the reset and not
    // from a missing boss.
    TestTrue(TEXT("the old boss is still the director's, waiting for the next fight"),
             Session->GetDirector()->GetBoss() == Boss);
    TestNull(TEXT("the restart cleared the bar at once, so no old number is shown"), Hud->GetBarBoss());
    // Repeats the search while the old boss is still there to be found, which is the case the
    // reset has to cover until the next fight.
    Hud->RefreshBossBar();
    TestNull(TEXT("and a refresh during the countdown does not pick the old boss back up"), Hud->GetBarBoss());
    TestWorld.DestroyTestWorld();
    return true;
}
