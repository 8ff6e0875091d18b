// A server world and client worlds in one process over the loopback network, stepped frame by frame in the
// engine's order (receive, tick, send) on one injected clock; and the replicated test classes they play with.
#pragma once

#include "Core/CoreGlobals.h"
#include "Movement/Character.h"
#include "Net/LoopbackTransport.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Object/GarbageCollection.h"
#include "Physics/BoxComponent.h"
#include "Physics/CollisionProfile.h"
#include "World/ActorComponent.h"
#include "World/ActorIterator.h"
#include "World/Engine.h"
#include "World/GameInstance.h"
#include "World/GameModeBase.h"
#include "World/Level.h"
#include "World/LocalPlayer.h"
#include "World/PlayerController.h"
#include "World/RemoteCall.h"
#include "World/Replication.h"
#include "World/World.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the replicated test classes saw, in order, per world ("Client1: OnRep_Score 0->5").
struct FNetEventLog
{
    static std::vector<std::string>& Get()
    {
        static std::vector<std::string> Events;
        return Events;
    }
    static void Add(const UObject& Where, const std::string& Event);
    static int32 Count(const std::string& Event);
};

// A replicated component with a property under each condition and one remote call of each kind.
class UNetTestComponent : public UActorComponent
{
    GENERATED_BODY(UNetTestComponent, UActorComponent)

public:
    UNetTestComponent() { SetIsReplicatedByDefault(true); }
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

    int32 Score = 0;
    int32 Secret = 0;
    int32 Public = 0;
    int32 Birth = 0;
    TArray<int32> Ranks;

    UFUNCTION(Server, Reliable)
    void ServerPing(int32 Value);
    UFUNCTION(Server, Unreliable, WithValidation)
    void ServerAim(float Pitch);
    UFUNCTION(Client, Reliable)
    void ClientPong(int32 Value);
    UFUNCTION(Client, Unreliable)
    void ClientHint(FVector_NetQuantize Where);
    UFUNCTION(NetMulticast, Unreliable)
    void MulticastBoom(FVector_NetQuantize Where);

    void OnRep_Score(const int32& OldScore);

    void ServerPing_Implementation(int32 Value);
    bool ServerAim_Validate(float Pitch);
    void ServerAim_Implementation(float Pitch);
    void ClientPong_Implementation(int32 Value);
    void ClientHint_Implementation(FVector_NetQuantize Where);
    void MulticastBoom_Implementation(FVector_NetQuantize Where);
};

// The players' pawn: a character with the test component.
class ANetTestCharacter : public ACharacter
{
    GENERATED_BODY(ANetTestCharacter, ACharacter)

public:
    ANetTestCharacter();
    TObjectPtr<UNetTestComponent> Test;
};

// Players' pawns stand 3 m apart along Y, so that they never spawn inside each other.
class ANetTestGameMode : public AGameModeBase
{
    GENERATED_BODY(ANetTestGameMode, AGameModeBase)

public:
    ANetTestGameMode() { DefaultPawnClass = ANetTestCharacter::StaticClass(); }
    void PreLogin(const FString& Options, const FString& Address, FString& OutErrorMessage) override;
    APawn* SpawnDefaultPawnAtTransform(AController* NewPlayer, const FTransform& SpawnTransform) override;

private:
    int32 PawnsSpawned = 0;
};

// The level every world of a session has: a floor with its top at z 0.
class ANetTestFloor : public AActor
{
    GENERATED_BODY(ANetTestFloor, AActor)

public:
    ANetTestFloor();
    TObjectPtr<UBoxComponent> Box;
};

// One world with its game instance, a local player on clients, and its net driver.
struct FNetTestWorld
{
    UWorld* World = nullptr;
    UGameInstance* GameInstance = nullptr;
    ULocalPlayer* LocalPlayer = nullptr;
    UNetDriver* Driver = nullptr;

    FNetTestWorld(FName Name, bool bServer, UClass* GameModeClass = ANetTestGameMode::StaticClass());
    ~FNetTestWorld();
    FNetTestWorld(const FNetTestWorld&) = delete;
    FNetTestWorld& operator=(const FNetTestWorld&) = delete;

    APlayerController* GetLocalController() const;
    ANetTestCharacter* GetLocalPawn() const;
    // The actor of class T here whose copy on the server is ServerActor (found by network id).
    template <typename T>
    T* FindCopyOf(const AActor* ServerActor, UNetDriver& ServerDriver) const
    {
        const uint32 NetId = ServerDriver.GetActorRegistry().Find(ServerActor);
        return NetId != 0 ? Cast<T>(Driver->GetActorRegistry().FindActor(NetId)) : nullptr;
    }
};

// A dedicated server at loopback address 1 and clients that connect to it as the test asks.
struct FNetTestSession
{
    static constexpr float FrameSeconds = 1.0f / 60.0f;
    static constexpr int32 ServerAddress = 1;

    FLoopbackNetwork Network;
    std::unique_ptr<FNetTestWorld> Server;
    std::vector<std::unique_ptr<FNetTestWorld>> Clients;
    double TimeSeconds = 0.0;
    UClass* GameModeClass = nullptr;

    explicit FNetTestSession(const FNetLinkSettings& Link = FNetLinkSettings(),
                             UClass* GameModeClass = ANetTestGameMode::StaticClass());
    ~FNetTestSession();

    // A client world that connects with Options; joined once its driver is welcomed and its pawn arrived.
    FNetTestWorld& AddClient(const FString& Options = FString());
    // Adds Count clients and steps until each has its pawn; false when one does not within two seconds.
    bool Join(int32 Count);
    void Step(int32 Frames = 1);
    // Steps until Condition holds, at most MaxFrames; whether it held.
    bool StepUntil(const std::function<bool()>& Condition, int32 MaxFrames = 300);
    // The server's pawn of a client's connection.
    ANetTestCharacter* ServerPawnOf(const FNetTestWorld& Client) const;
    UNetConnection* ServerConnectionOf(const FNetTestWorld& Client) const;
};
