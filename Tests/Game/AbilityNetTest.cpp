// The ability, talent and inventory components between a dedicated server and a remote client over the loopback
// network: the client knows its class, its requests travel, and the owner-only snapshots, ranks and items return.
#include "Core/CoreGlobals.h"
#include "HCAbilityComponent.h"
#include "HCInventoryComponent.h"
#include "HCLootTable.h"
#include "HCPlayerCharacter.h"
#include "HCTalentComponent.h"
#include "NetTestFixture.h"
#include "Net/LoopbackTransport.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "World/GameModeBase.h"
#include "World/PlayerController.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Logs every player in with the game's pawn.
class AHCAbilityNetTestGameMode : public AGameModeBase
{
    GENERATED_BODY(AHCAbilityNetTestGameMode, AGameModeBase)

public:
    AHCAbilityNetTestGameMode() { DefaultPawnClass = AHCPlayerCharacter::StaticClass(); }
};

namespace
{
// Sixty steps make one simulated second, so StepUntil's default limit of 180 frames gives a
// condition three seconds to come true.
constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr int32 ServerAddress = 1;
}

// Holds one server world and one client world in the same process, advanced in lockstep by hand.
// Each test starts with the client joined and both copies of its pawn present, so a test body can
// use ClientPawn() and ServerPawn() without null checks.
class FAbilityNetTest : public ::testing::Test
{
protected:
    FLoopbackNetwork Network;
    // Built with the fixture, whereas the client world is made in SetUp, once the server is
    // listening.
    std::unique_ptr<FNetTestWorld> Server = std::make_unique<FNetTestWorld>(FName("Server"), true, AHCAbilityNetTestGameMode::StaticClass());
    std::unique_ptr<FNetTestWorld> Client;
    double TimeSeconds = 0.0;

    void SetUp() override
    {
        Server->Driver->InitListen(Server->World, Network.Listen(ServerAddress), NM_DedicatedServer);
        Client = std::make_unique<FNetTestWorld>(FName("Client"), false, AHCAbilityNetTestGameMode::StaticClass());
        Client->Driver->InitConnect(Network.Connect(ServerAddress), FString());
        Client->Driver->SetWorld(Client->World);
        // A fatal failure here makes the test framework skip the test body, which would otherwise
        // dereference a missing pawn.
        ASSERT_TRUE(StepUntil([this] { return ClientPawn() != nullptr && ServerPawn() != nullptr; }));
    }

    void TearDown() override
    {
        // The client goes first, while the server world and the network it is connected through
        // still exist.
        Client.reset();
        Server.reset();
    }

    // One engine frame of both worlds: receive, tick, send.
    void Step()
    {
        ++GFrameCounter;
        TimeSeconds += FrameSeconds;
        Network.SetTime(TimeSeconds);
        // The three phases loop over both worlds separately. Both receive before either ticks and
        // both tick before either sends, so whatever one side sends in a frame is read by the
        // other in a later frame at the earliest.
        for (FNetTestWorld* Each : {Server.get(), Client.get()})
        {
            Each->Driver->TickReceive(FrameSeconds);
        }
        for (FNetTestWorld* Each : {Server.get(), Client.get()})
        {
            Each->World->Tick(LEVELTICK_All, FrameSeconds);
        }
        for (FNetTestWorld* Each : {Server.get(), Client.get()})
        {
            Each->Driver->TickSend(FrameSeconds);
        }
    }

    // The condition is tested before the first step, so one that already holds costs no frame. It
    // runs again for the return value, so it must have no side effects.
    bool StepUntil(const std::function<bool()>& Condition, int32 MaxFrames = 180)
    {
        for (int32 Frame = 0; Frame < MaxFrames && !Condition(); ++Frame)
        {
            Step();
        }
        return Condition();
    }

    // Null while the client has no controller yet, or while its pawn has not arrived or is of
    // another class.
    AHCPlayerCharacter* ClientPawn() const
    {
        const APlayerController* Controller = Client->LocalPlayer->PlayerController.Get();
        return Controller != nullptr ? Cast<AHCPlayerCharacter>(Controller->GetPawn()) : nullptr;
    }

    // Takes the first connection that has a controller, which is enough because the fixture joins
    // a single client.
    AHCPlayerCharacter* ServerPawn() const
    {
        for (const TObjectPtr<UNetConnection>& Connection : Server->Driver->GetClientConnections())
        {
            const APlayerController* Controller =
                Connection.Get() != nullptr ? Connection->PlayerController.Get() : nullptr;
            if (Controller != nullptr)
            {
                return Cast<AHCPlayerCharacter>(Controller->GetPawn());
            }
        }
        return nullptr;
    }
};

TEST_F(FAbilityNetTest, TheClientKnowsItsClassUsesItThroughTheServerAndSeesTheSnapshots)
{
    UHCAbilityComponent* Mine = ClientPawn()->GetAbilities();
    UHCAbilityComponent* OnServer = ServerPawn()->GetAbilities();
    // Read without stepping further: the class must be known by the time the pawn exists. The
    // charges and resource maximum below are waited for instead.
    EXPECT_EQ(Mine->GetAbilityCount(), 3);
    EXPECT_EQ(Mine->GetAbilityName(0), FString("Guard Dome"));
    ASSERT_TRUE(StepUntil([Mine] { return Mine->GetCharges(1) == 2 && Mine->GetResourceMax() == 100.0f; }));
    EXPECT_TRUE(Mine->CanUse(0));

    Mine->UseAbility(0);
    ASSERT_TRUE(StepUntil([OnServer] { return OnServer->GetCharges(0) == 0; })) << "the request reached the server";
    // The use takes the resource from 100 to about 70. The tolerance of 1 covers what regenerates
    // in the frames before the reading.
    EXPECT_NEAR(OnServer->GetResource(), 70.0f, 1.0f) << "it regenerates from the frame of the use";
    ASSERT_TRUE(StepUntil([Mine] { return !Mine->CanUse(0); })) << "and its snapshot came back";
    EXPECT_NEAR(Mine->GetResource(), 70.0f, 1.0f);
    // A lower bound, not an exact value, because the cooldown keeps running while the snapshot
    // travels.
    EXPECT_GT(Mine->GetCooldownRemaining(0), 13.0f);

    // Called on the server's component alone, so the client's new ability name and class id can
    // only have come over the network.
    ASSERT_TRUE(OnServer->LoadClassData(FName("weaver")));
    ASSERT_TRUE(StepUntil([Mine] { return Mine->GetAbilityName(0) == FString("Mending Field"); }))
        << "the class the server chose reaches the client";
    EXPECT_EQ(Mine->ClassId, FName("weaver"));
}

TEST_F(FAbilityNetTest, TalentSpendsAndEquipsTravelAndTheirResultsReturnToTheOwner)
{
    UHCTalentComponent* MyTalents = ClientPawn()->GetTalents();
    UHCTalentComponent* ServerTalents = ServerPawn()->GetTalents();
    EXPECT_TRUE(MyTalents->Spend(101)) << "the client's prediction";
    ASSERT_TRUE(StepUntil([MyTalents] { return MyTalents->GetRank(101) == 1; }));
    // The wait ended on the client's rank, so this check shows that the server granted the point
    // too.
    EXPECT_EQ(ServerTalents->GetRank(101), 1);
    // One point spent out of 30 leaves 29.
    EXPECT_EQ(MyTalents->PointsLeft(), 29);

    UHCInventoryComponent* MyInventory = ClientPawn()->GetInventory();
    UHCInventoryComponent* ServerInventory = ServerPawn()->GetInventory();
    HalcrestCore::DropResult Drop;
    Drop.dropped = true;
    Drop.entry.item_id = 106;
    Drop.entry.rarity = 2;
    Drop.entry.slot = 5;
    // Only the server's inventory receives the item; the client's copy has to arrive by
    // replication before it can be equipped.
    ASSERT_TRUE(ServerInventory->AddLootItem(LootTableData(), Drop));
    ASSERT_TRUE(StepUntil([MyInventory] { return MyInventory->GetItems().Num() == 1; }));
    MyInventory->EquipItem(MyInventory->GetItems()[0].InstanceId);
    ASSERT_TRUE(StepUntil([MyInventory] { return MyInventory->GetItems()[0].bEquipped; }));
    EXPECT_TRUE(ServerInventory->GetItems()[0].bEquipped);
    // The power is 120 / 8 = 15 with a single item equipped, so the divisor is not the number of
    // equipped items.
    EXPECT_FLOAT_EQ(MyInventory->GetPower(), 120.0f / 8.0f);
}
