// Net declarations with standalone semantics: remote calls routed by net mode and ownership, their registry and
// validation, replicated-property lists with conditions and notifies, and roles.
#include "WorldTestFixture.h"

#include "World/ActorComponent.h"
#include "World/Controller.h"
#include "World/NetQuantize.h"
#include "World/Pawn.h"
#include "World/PlayerController.h"
#include "World/RemoteCall.h"
#include "World/Replication.h"

#include <gtest/gtest.h>

using FEvents = std::vector<std::string>;

// A component with one call of each kind, declared and bound the way game code does it.
class UNetTestWeapon : public UActorComponent
{
    GENERATED_BODY(UNetTestWeapon, UActorComponent)

public:
    // Makes the component replicated from construction, which the roles test reads back through
    // GetIsReplicated.
    UNetTestWeapon() { SetIsReplicatedByDefault(true); }

    // The public function gets its body from IMPLEMENT_REMOTE_CALL below, which routes a call to
    // ServerFire_Implementation. WithValidation puts ServerFire_Validate in front of it. The
    // argument types in that macro have to match this declaration.
    UFUNCTION(Server, Reliable, WithValidation)
    void ServerFire(FVector_NetQuantize Origin, FVector_NetQuantizeNormal Direction, bool bAds, float ClientTime);
    // A client call is meant for the machine of the owning player: it runs here if the owner is
    // local, and a server sends it away if the owner is remote.
    UFUNCTION(Client, Unreliable)
    void ClientShotResult(bool bHit, float Damage, FVector_NetQuantize Point);
    // A multicast runs on the machine that calls it, and a server sends it out as well.
    UFUNCTION(NetMulticast, Unreliable)
    void MulticastShotFx(FVector_NetQuantize Origin, FVector_NetQuantize End);
    UFUNCTION(Server, Reliable)
    void ServerReload();
    // Bound but never called: its registration must not wait for a first call.
    UFUNCTION(Client, Reliable)
    void ClientNeverCalled(int32 Value, FRotator Rotation, const FString& Text);

    // The order of the entries matters: the tests pick them by index, with Ammo at 0, bReloading
    // at 1 and Ranks at 2. A property put in between would shift them.
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override
    {
        Super::GetLifetimeReplicatedProps(OutLifetimeProps);
        // Notifies when the received value differs from the current one. Ranks below uses
        // REPNOTIFY_Always to cover the opposite choice.
        DOREPLIFETIME_WITH_NOTIFY(UNetTestWeapon, Ammo, OnRep_Ammo, COND_OwnerOnly, REPNOTIFY_OnChanged);
        DOREPLIFETIME(UNetTestWeapon, bReloading);
        DOREPLIFETIME_WITH_NOTIFY(UNetTestWeapon, Ranks, OnRep_Ranks, COND_OwnerOnly, REPNOTIFY_Always);
    }

    // The starting value 30 is what the notify test expects to be handed as the replaced value.
    int32 Ammo = 30;
    bool bReloading = false;
    TArray<int32> Ranks;
    // These two lists collect the replaced values, so a test sees both how often a notify ran and
    // what it was given.
    std::vector<int32> AmmoBefore;
    std::vector<TArray<int32>> RanksBefore;

protected:
    // Returning false drops the call before its implementation runs. The event is logged before
    // the check, so a refused call still leaves a trace that it was validated.
    bool ServerFire_Validate(FVector_NetQuantize Origin, FVector_NetQuantizeNormal Direction, bool bAds,
                             float ClientTime)
    {
        (void)bAds;
        FWorldEventLog::Add("ServerFire_Validate");
        return !Origin.ContainsNaN() && !Direction.ContainsNaN() && FMath::IsFinite(ClientTime);
    }
    // Numbers are cut to whole ones to keep the logged text exact: origin X 100, direction Y 1,
    // aiming and time 7 become "ServerFire 100 1 ads 7".
    void ServerFire_Implementation(FVector_NetQuantize Origin, FVector_NetQuantizeNormal Direction, bool bAds,
                                   float ClientTime)
    {
        FWorldEventLog::Add("ServerFire " + std::to_string(static_cast<int>(Origin.X)) + " " +
                            std::to_string(static_cast<int>(Direction.Y)) + " " + (bAds ? "ads" : "hip") + " " +
                            std::to_string(static_cast<int>(ClientTime)));
    }
    // A hit with damage 12.0 is logged as "ClientShotResult hit 12". The point is left out of the
    // text.
    void ClientShotResult_Implementation(bool bHit, float Damage, FVector_NetQuantize Point)
    {
        (void)Point;
        FWorldEventLog::Add(std::string("ClientShotResult ") + (bHit ? "hit " : "miss ") +
                            std::to_string(static_cast<int>(Damage)));
    }
    void MulticastShotFx_Implementation(FVector_NetQuantize Origin, FVector_NetQuantize End)
    {
        (void)Origin;
        (void)End;
        FWorldEventLog::Add("MulticastShotFx");
    }
    void ServerReload_Implementation() { FWorldEventLog::Add("ServerReload"); }
    void ClientNeverCalled_Implementation(int32 Value, FRotator Rotation, const FString& Text)
    {
        (void)Value;
        (void)Rotation;
        (void)Text;
    }

    void OnRep_Ammo(const int32& Before) { AmmoBefore.push_back(Before); }
    void OnRep_Ranks(const TArray<int32>& Before) { RanksBefore.push_back(Before); }
};

// Defines ServerFire and registers it as "UNetTestWeapon.ServerFire". The argument types come last
// and are counted, so NumArguments is 4.
IMPLEMENT_REMOTE_CALL(UNetTestWeapon, ServerFire, Server, Reliable, WithValidation, FVector_NetQuantize,
                      FVector_NetQuantizeNormal, bool, float);
IMPLEMENT_REMOTE_CALL(UNetTestWeapon, ClientShotResult, Client, Unreliable, NoValidation, bool, float,
                      FVector_NetQuantize);
IMPLEMENT_REMOTE_CALL(UNetTestWeapon, MulticastShotFx, NetMulticast, Unreliable, NoValidation, FVector_NetQuantize,
                      FVector_NetQuantize);
// With no types after the validation choice, the call is registered with zero arguments.
IMPLEMENT_REMOTE_CALL(UNetTestWeapon, ServerReload, Server, Reliable, NoValidation);
IMPLEMENT_REMOTE_CALL(UNetTestWeapon, ClientNeverCalled, Client, Reliable, NoValidation, int32, FRotator,
                      const FString&);

class ANetTestPawn : public APawn
{
    GENERATED_BODY(ANetTestPawn, APawn)

public:
    // The weapon is a subobject of the pawn, so its role and its owning player are found through
    // the pawn and the controller that possesses it.
    ANetTestPawn() { Weapon = CreateDefaultSubobject<UNetTestWeapon>(FName("Weapon")); }
    TObjectPtr<UNetTestWeapon> Weapon;
};

// Records what leaves the machine instead of sending it.
class FRecordingTransport : public IRemoteCallTransport
{
public:
    // Keeps the name alone. The arguments pointer is not stored, so nothing here depends on how
    // long the arguments live.
    void SendRemoteCall(UObject& Object, const FRemoteFunction& Function, const void* Arguments) override
    {
        (void)Object;
        (void)Arguments;
        Sent.push_back(Function.FullName.ToStdString());
    }
    std::vector<std::string> Sent;
};

namespace
{
// The arguments are fixed because the expected log texts are built from them: X 100, Y 1, true and
// 7 for the shot, and damage 12 for the result.
void CallEachKind(UNetTestWeapon& Weapon)
{
    Weapon.ServerFire(FVector(100, 0, 0), FVector(0, 1, 0), true, 7.0f);
    Weapon.ClientShotResult(true, 12.0f, FVector::ZeroVector);
    Weapon.MulticastShotFx(FVector::ZeroVector, FVector(1, 0, 0));
}
}

TEST(WorldNet, EveryCallRunsOnceAtOnceInAStandaloneWorld)
{
    FWorldTestWorld Test;
    ANetTestPawn* Pawn = Test.Spawn<ANetTestPawn>();
    // A plain controller is enough. In a standalone world even the client call runs here, with no
    // player behind the pawn.
    Test.Spawn<AController>()->Possess(Pawn);

    // Cleared after spawning and possessing, so the log holds just the calls below.
    FWorldEventLog::Clear();
    CallEachKind(*Pawn->Weapon);
    Pawn->Weapon->ServerReload();
    // The order shows that each call ran before the next was made, and that the validation came
    // once, ahead of the shot.
    EXPECT_EQ(FWorldEventLog::Get(), (FEvents{"ServerFire_Validate", "ServerFire 100 1 ads 7",
                                              "ClientShotResult hit 12", "MulticastShotFx", "ServerReload"}));
}

TEST(WorldNet, AFailedValidationDropsTheCallWithAWarning)
{
    FWorldTestWorld Test;
    ANetTestPawn* Pawn = Test.Spawn<ANetTestPawn>();
    FWorldEventLog::Clear();
    // The NaN in the origin makes ServerFire_Validate return false. Its own entry is logged, but
    // no "ServerFire" entry may follow.
    Pawn->Weapon->ServerFire(FVector(std::numeric_limits<double>::quiet_NaN(), 0, 0), FVector(1, 0, 0), false, 0.0f);
    EXPECT_EQ(FWorldEventLog::Get(), (FEvents{"ServerFire_Validate"}));
}

TEST(WorldNet, EveryBoundFunctionIsRegisteredAtStartUpWithAStableIdKindAndArguments)
{
    const FRemoteFunctionRegistry& Registry = FRemoteFunctionRegistry::Get();
    const FRemoteFunction* Fire = Registry.FindByName("UNetTestWeapon.ServerFire");
    const FRemoteFunction* Result = Registry.FindByName("UNetTestWeapon.ClientShotResult");
    const FRemoteFunction* Reload = Registry.FindByName("UNetTestWeapon.ServerReload");
    // No test calls this function, so finding it shows that the macro registers it without a first
    // use.
    const FRemoteFunction* NeverCalled = Registry.FindByName("UNetTestWeapon.ClientNeverCalled");
    ASSERT_NE(NeverCalled, nullptr);
    EXPECT_EQ(NeverCalled->NumArguments, 3);
    ASSERT_NE(Fire, nullptr);
    ASSERT_NE(Result, nullptr);
    ASSERT_NE(Reload, nullptr);
    // Looking up by id has to lead back to the very same entry as looking up by name.
    EXPECT_EQ(Registry.FindById(Fire->Id), Fire);
    EXPECT_NE(Fire->Id, Result->Id);
    // 32-bit FNV-1a of the name: the same in every process, whatever order the functions registered in.
    EXPECT_EQ(Fire->Id, 0x638bd094u);
    // A known value of the hash: 0x811c9dc5 xor 0x61 gives 0x811c9da4, and that times 0x01000193,
    // kept to 32 bits, is 0xe40c292c.
    EXPECT_EQ(FRemoteFunctionRegistry::MakeId("a"), 0xe40c292cu);
    EXPECT_EQ(Fire->Kind, ERemoteCallKind::Server);
    EXPECT_EQ(Fire->Reliability, ERemoteCallReliability::Reliable);
    EXPECT_TRUE(Fire->bValidated);
    EXPECT_EQ(Fire->NumArguments, 4);
    EXPECT_EQ(Result->Kind, ERemoteCallKind::Client);
    EXPECT_EQ(Result->Reliability, ERemoteCallReliability::Unreliable);
    EXPECT_EQ(Reload->NumArguments, 0);
    EXPECT_EQ(Fire->OwnerClass(), UNetTestWeapon::StaticClass());
}

TEST(WorldNet, ACallArrivingForAnObjectOfAnotherClassIsRefused)
{
    FWorldTestWorld Test;
    AActor* Stranger = Test.Spawn<AActor>();
    const FRemoteFunction* Reload = FRemoteFunctionRegistry::Get().FindByName("UNetTestWeapon.ServerReload");
    ASSERT_NE(Reload, nullptr);
    // Invoke takes the arguments as a pointer to a tuple. ServerReload has none, so an empty tuple
    // fits it.
    const std::tuple<> NoArguments;
    // The object is checked before the call, so the function is not run on an actor that is no
    // UNetTestWeapon.
    EXPECT_FALSE(Reload->Invoke(*Stranger, &NoArguments));
}

TEST(WorldNet, CallsRouteByNetModeAuthorityAndOwnership)
{
    struct FCase
    {
        const char* What;
        ENetMode Mode;
        ENetRole Role;
        bool bLocalOwner; // owned by a player controller with a local player
        bool bRemoteOwner; // owned by a player controller without one
        // Ran is what was logged on this machine, while Sent below is what went to the transport.
        // A call may appear in both, in one or in neither.
        FEvents Ran;
        std::vector<std::string> Sent;
    };
    // Server calls run under authority, are sent by the client that owns the pawn, and are dropped
    // on the client that does not. Client calls run here unless a server has a remote owner to
    // send them to. Multicasts run in all four cases and are sent by the two servers. In the last
    // case ServerFire therefore appears in neither list.
    const FCase Cases[] = {
        {"listen server, own pawn",
         NM_ListenServer,
         ROLE_Authority,
         true,
         false,
         {"ServerFire_Validate", "ServerFire 100 1 ads 7", "ClientShotResult hit 12", "MulticastShotFx"},
         {"UNetTestWeapon.MulticastShotFx"}},
        {"server, a remote player's pawn",
         NM_DedicatedServer,
         ROLE_Authority,
         false,
         true,
         {"ServerFire_Validate", "ServerFire 100 1 ads 7", "MulticastShotFx"},
         {"UNetTestWeapon.ClientShotResult", "UNetTestWeapon.MulticastShotFx"}},
        {"client, own pawn",
         NM_Client,
         ROLE_AutonomousProxy,
         true,
         false,
         {"ClientShotResult hit 12", "MulticastShotFx"},
         {"UNetTestWeapon.ServerFire"}},
        {"client, somebody else's pawn",
         NM_Client,
         ROLE_SimulatedProxy,
         false,
         false,
         {"ClientShotResult hit 12", "MulticastShotFx"},
         {}},
    };
    for (const FCase& Case : Cases)
    {
        // A new world per case keeps roles, owners and the net mode of one case out of the next.
        FWorldTestWorld Test;
        FRecordingTransport Transport;
        // The world is handed a pointer to a local object that is destroyed before the fixture, so
        // the pointer has to be taken back at the end of the loop body.
        Test.World->SetRemoteCallTransport(&Transport);
        ANetTestPawn* Pawn = Test.Spawn<ANetTestPawn>();
        // With neither flag set, the pawn gets no controller, which stands for a pawn owned by
        // somebody else.
        if (Case.bLocalOwner || Case.bRemoteOwner)
        {
            APlayerController* Owner = Test.Spawn<APlayerController>();
            if (Case.bLocalOwner)
            {
                // The player is set before possession, so the controller is already local when it
                // takes the pawn.
                Owner->SetPlayer(Test.AddLocalPlayer());
            }
            Owner->Possess(Pawn);
        }
        // The net mode changes after the set-up, so spawning and possessing still run with
        // standalone semantics.
        Test.World->SetNetMode(Case.Mode);
        // Set last, so that nothing in the set-up above can replace the role the case asks for.
        Pawn->SetRole(Case.Role);

        FWorldEventLog::Clear();
        CallEachKind(*Pawn->Weapon);
        EXPECT_EQ(FWorldEventLog::Get(), Case.Ran) << Case.What;
        EXPECT_EQ(Transport.Sent, Case.Sent) << Case.What;
        // Standalone is restored and the transport removed before the fixture tears the world
        // down, so teardown cannot reach the recorder.
        Test.World->SetNetMode(NM_Standalone);
        Test.World->SetRemoteCallTransport(nullptr);
    }
}

TEST(WorldNet, ReplicatedPropertiesListTheirConditionsAndNotifies)
{
    FWorldTestWorld Test;
    const ANetTestPawn* Pawn = Test.Spawn<ANetTestPawn>();
    TArray<FLifetimeProperty> Properties;
    Pawn->Weapon->GetLifetimeReplicatedProps(Properties);

    // Three entries, exactly those of UNetTestWeapon, so the base component contributes none.
    ASSERT_EQ(Properties.Num(), 3);
    EXPECT_EQ(Properties[0].PropertyName, FName("Ammo"));
    EXPECT_EQ(Properties[0].Condition, COND_OwnerOnly);
    EXPECT_TRUE(Properties[0].bHasNotify);
    EXPECT_EQ(Properties[1].PropertyName, FName("bReloading"));
    EXPECT_EQ(Properties[1].Condition, COND_None);
    EXPECT_FALSE(Properties[1].bHasNotify);
    EXPECT_EQ(Properties[2].RepNotifyCondition, REPNOTIFY_Always);

    TArray<FLifetimeProperty> ActorProperties;
    // ANetTestPawn adds no properties of its own, so "bHidden" has to come from its base classes.
    Pawn->GetLifetimeReplicatedProps(ActorProperties);
    EXPECT_TRUE(ActorProperties.ContainsByPredicate(
        [](const FLifetimeProperty& Property) { return Property.PropertyName == FName("bHidden"); }));
}

TEST(WorldNet, AReceivedValueCallsItsNotifyWithTheValueItReplaced)
{
    FWorldTestWorld Test;
    ANetTestPawn* Pawn = Test.Spawn<ANetTestPawn>();
    UNetTestWeapon& Weapon = *Pawn->Weapon;
    TArray<FLifetimeProperty> Properties;
    Weapon.GetLifetimeReplicatedProps(Properties);
    // These are references into the array, so Properties must not grow or be emptied while they
    // are in use.
    const FLifetimeProperty& Ammo = Properties[0];
    const FLifetimeProperty& Reloading = Properties[1];
    const FLifetimeProperty& Ranks = Properties[2];

    const int32 Fewer = 29;
    // The value is passed by address, so it has to have the member's own type: int32 here,
    // TArray<int32> and bool further down.
    EXPECT_TRUE(Ammo.ApplyReceivedValue(Weapon, &Fewer));
    // The result means the value was accepted, not that it changed. The first call replaces 30 by
    // 29 and notifies with 30; the second finds 29 already there.
    EXPECT_TRUE(Ammo.ApplyReceivedValue(Weapon, &Fewer)); // unchanged: no notify on change only
    EXPECT_EQ(Weapon.Ammo, 29);
    EXPECT_EQ(Weapon.AmmoBefore, (std::vector<int32>{30}));

    // An empty array equals the initial Ranks, so neither call changes anything, and both notifies
    // come from REPNOTIFY_Always alone.
    const TArray<int32> SameRanks;
    EXPECT_TRUE(Ranks.ApplyReceivedValue(Weapon, &SameRanks));
    EXPECT_TRUE(Ranks.ApplyReceivedValue(Weapon, &SameRanks)); // notified always
    EXPECT_EQ(Weapon.RanksBefore.size(), 2u);

    const bool bReloading = true;
    EXPECT_TRUE(Reloading.ApplyReceivedValue(Weapon, &bReloading));
    EXPECT_TRUE(Weapon.bReloading);

    // A value for an object of another class is refused and writes nothing.
    AActor* Stranger = Test.Spawn<AActor>();
    EXPECT_FALSE(Ammo.ApplyReceivedValue(*Stranger, &Fewer));
}

TEST(WorldNet, RolesAndReplicationFlagsInAStandaloneWorld)
{
    FWorldTestWorld Test;
    AActor* Plain = Test.Spawn<AActor>();
    ANetTestPawn* Pawn = Test.Spawn<ANetTestPawn>();

    EXPECT_EQ(Plain->GetNetMode(), NM_Standalone);
    EXPECT_TRUE(Plain->HasAuthority());
    EXPECT_EQ(Plain->GetLocalRole(), ROLE_Authority);
    // A plain actor is not replicated and so has no remote role. The pawn below replicates from
    // the start and shows as a simulated proxy.
    EXPECT_EQ(Plain->GetRemoteRole(), ROLE_None);
    EXPECT_TRUE(Pawn->GetIsReplicated());
    EXPECT_EQ(Pawn->GetRemoteRole(), ROLE_SimulatedProxy);
    EXPECT_TRUE(Pawn->Weapon->GetIsReplicated());
    // The component has no role of its own here; it reports that of the pawn that owns it.
    EXPECT_EQ(Pawn->Weapon->GetOwnerRole(), ROLE_Authority);

    // The remote role follows the flag both ways, at once and without a step of the world.
    Plain->SetReplicates(true);
    EXPECT_EQ(Plain->GetRemoteRole(), ROLE_SimulatedProxy);
    Plain->SetReplicates(false);
    EXPECT_EQ(Plain->GetRemoteRole(), ROLE_None);

    // Standalone possession by a player makes no autonomous proxy; a networked one does.
    APlayerController* Controller = Test.Spawn<APlayerController>();
    Controller->Possess(Pawn);
    EXPECT_EQ(Pawn->GetRemoteRole(), ROLE_SimulatedProxy);
    // The remote role is worked out at possession, so the pawn is released and possessed again
    // after the net mode changes.
    Controller->UnPossess();
    Test.World->SetNetMode(NM_ListenServer);
    Controller->Possess(Pawn);
    EXPECT_EQ(Pawn->GetRemoteRole(), ROLE_AutonomousProxy);
    // Put back before the fixture's teardown, so the world ends in the mode it started in.
    Test.World->SetNetMode(NM_Standalone);
}
