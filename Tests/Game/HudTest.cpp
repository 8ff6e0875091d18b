// The HUD's hit records: only damage dealt counts, old hits leave even while nothing draws, a weapon change ends
// the earlier subscription, callouts do not pile up in a world that never draws, and the local player's loot
// and equipment changes reach its HUD's feed.
#include "HCHud.h"
#include "HCInventoryComponent.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"
#include "HCWeaponComponent.h"
#include "HalcrestCore/Items.h"
#include "World/Engine.h"
#include "World/GameInstance.h"
#include "World/LocalPlayer.h"
#include "World/PlayerController.h"
#include "World/World.h"

#include <gtest/gtest.h>

namespace
{
// The tests feed the HUD directly or through the events it listens to, then read back its damage
// numbers, DPS, callouts and notices. Nothing is ever drawn, so entries have to expire without
// help from drawing. The fixture's HUD has no controller; the last test gives a local player a HUD
// of its own and uses this one to check that it stays empty.
class FHudTest : public ::testing::Test
{
protected:
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCHud* Hud = TestWorld.World->SpawnActor<AHCHud>(FVector::ZeroVector, FRotator::ZeroRotator);
};
}

TEST_F(FHudTest, OnlyHitsThatDealtDamageMakeNumbersAndDps)
{
    // DPS is the damage of the last 5 s divided by 5: 60 / 5 = 12, then (60 + 15) / 5 = 15. The
    // rows share one HUD and build on each other, so the miss, the zero and the negative damage
    // must leave the first row's values standing.
    const struct
    {
        float Damage;
        bool bHit;
        int32 Numbers; // after the call
        float Dps;
    } Cases[] = {
        {60.0f, true, 1, 12.0f}, {60.0f, false, 1, 12.0f}, {0.0f, true, 1, 12.0f},
        {-5.0f, true, 1, 12.0f}, {15.0f, true, 2, 15.0f},
    };
    for (const auto& Case : Cases)
    {
        Hud->AddDamageNumber(Case.Damage, FVector::ZeroVector, Case.bHit);
        EXPECT_EQ(Hud->GetDamageNumbers().Num(), Case.Numbers) << Case.Damage << " " << Case.bHit;
        EXPECT_FLOAT_EQ(Hud->GetRecentDps(), Case.Dps) << Case.Damage << " " << Case.bHit;
    }
}

TEST_F(FHudTest, OldHitsLeaveWhileNothingDraws)
{
    // The hits are 15 frames, or 0.25 s, apart, so 40 of them take 10 s, twice the DPS window.
    for (int32 Hit = 0; Hit < 40; ++Hit)
    {
        Hud->AddDamageNumber(10.0f, FVector::ZeroVector, true);
        TestWorld.Step(15);
    }
    // Four hits a second: the last 0.8 s hold at most four numbers, and the last 5 s twenty hits.
    EXPECT_LE(Hud->GetDamageNumbers().Num(), 4);
    // Twenty hits of 10 over 5 s make 40. One hit more or less at the edge of the window shifts
    // that by 10 / 5 = 2, hence the tolerance.
    EXPECT_NEAR(Hud->GetRecentDps(), 20 * 10.0f * 0.2f, 2.0f + 0.0001f);
}

TEST_F(FHudTest, BindingAnotherWeaponEndsTheFirstSubscription)
{
    AHCPlayerCharacter* First =
        TestWorld.World->SpawnActor<AHCPlayerCharacter>(FVector(0.0, 0.0, 120.0), FRotator::ZeroRotator);
    AHCPlayerCharacter* Second =
        TestWorld.World->SpawnActor<AHCPlayerCharacter>(FVector(500.0, 0.0, 120.0), FRotator::ZeroRotator);
    Hud->BindToWeapon(First->GetWeapon());
    Hud->BindToWeapon(First->GetWeapon());
    // Broadcasting the event stands in for a real shot; with two subscriptions this single call
    // would add two numbers.
    First->GetWeapon()->OnShotResult.Broadcast(true, 10.0f, FVector::ZeroVector);
    EXPECT_EQ(Hud->GetDamageNumbers().Num(), 1) << "binding the same weapon twice subscribes once";

    Hud->BindToWeapon(Second->GetWeapon());
    First->GetWeapon()->OnShotResult.Broadcast(true, 10.0f, FVector::ZeroVector);
    EXPECT_EQ(Hud->GetDamageNumbers().Num(), 1) << "the first weapon no longer feeds the HUD";
    Second->GetWeapon()->OnShotResult.Broadcast(true, 10.0f, FVector::ZeroVector);
    EXPECT_EQ(Hud->GetDamageNumbers().Num(), 2);
}

TEST_F(FHudTest, ExpiredCalloutsLeaveAtTheNextCallout)
{
    Hud->AddCallout(TEXT("Fight!"), 3.0f);
    Hud->AddCallout(TEXT("Squad ready: fight starts in 3"), 1.5f);
    // After 2 s the 1.5 s callout has expired and the 3 s one has not, so the next call leaves
    // "Fight!" and the new text.
    TestWorld.Step(120);
    Hud->AddCallout(TEXT("Take cover!"), 2.5f);
    ASSERT_EQ(Hud->GetCallouts().Num(), 2);
    EXPECT_EQ(Hud->GetCallouts()[0].Text.ToStdString(), "Fight!");
    // Now 5 s have passed: "Fight!" ended at 3 s and "Take cover!" at 2 + 2.5 = 4.5 s, so only the
    // callout added next remains.
    TestWorld.Step(180);
    Hud->AddCallout(TEXT("Boss defeated"), 8.0f);
    ASSERT_EQ(Hud->GetCallouts().Num(), 1);
}

TEST_F(FHudTest, TheLocalPlayersLootAndEquipmentChangesReachItsHud)
{
    TestWorld.LocalPlayer = NewObject<ULocalPlayer>(GEngine);
    ASSERT_NE(TestWorld.GameInstance->AddLocalPlayer(TestWorld.LocalPlayer, INDEX_NONE), INDEX_NONE);
    APlayerController* Controller = TestWorld.World->SpawnActor<APlayerController>();
    // The controller gets its local player before it possesses the character and receives its HUD,
    // so the character already counts as the local one when its inventory changes.
    Controller->SetPlayer(TestWorld.LocalPlayer);
    AHCPlayerCharacter* Player =
        TestWorld.World->SpawnActor<AHCPlayerCharacter>(FVector(0.0, 0.0, 120.0), FRotator::ZeroRotator);
    Controller->Possess(Player);
    Controller->ClientSetHUD(AHCHud::StaticClass());
    const AHCHud* PlayerHud = Cast<AHCHud>(Controller->GetHUD());
    ASSERT_NE(PlayerHud, nullptr);
    AHCPlayerCharacter* Bot =
        TestWorld.World->SpawnActor<AHCPlayerCharacter>(FVector(500.0, 0.0, 120.0), FRotator::ZeroRotator);

    UHCInventoryComponent* Inventory = Player->GetInventory();
    Inventory->GetBag().Add(HalcrestCore::ItemInstance{1, 110, 3, 3, 110});
    // Adding to the bag changes only the model; this call publishes it to the item list and so to
    // the HUD.
    Inventory->SyncItemsFromModel();
    ASSERT_EQ(PlayerHud->GetNotices().Num(), 1);
    EXPECT_TRUE(PlayerHud->GetNotices()[0].Text.StartsWith(TEXT("Loot: ")));
    EXPECT_EQ(PlayerHud->GetNotices()[0].Channel, 0);

    // No sync is needed here, because EquipItem publishes its own change.
    Inventory->EquipItem(1);
    ASSERT_EQ(PlayerHud->GetNotices().Num(), 2);
    EXPECT_TRUE(PlayerHud->GetNotices()[1].Text.StartsWith(TEXT("Equipped: ")));

    // The bot's bag is separate, so instance id 1 can occur again in it.
    Bot->GetInventory()->GetBag().Add(HalcrestCore::ItemInstance{1, 105, 4, 0, 140});
    Bot->GetInventory()->SyncItemsFromModel();
    EXPECT_EQ(PlayerHud->GetNotices().Num(), 2) << "a bot's loot shows on nobody's HUD";
    EXPECT_EQ(Hud->GetNotices().Num(), 0);
}
