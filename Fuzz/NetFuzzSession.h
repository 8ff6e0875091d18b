// A server world and one logged-in client world over the loopback network, made once per fuzz process, that the
// network fuzz targets hand their packets to; each packet is followed by one frame of both.
#pragma once

#include "FuzzSupport.h"

#include "HCPlayerCharacter.h"
#include "Net/LoopbackTransport.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "World/Engine.h"
#include "World/GameInstance.h"
#include "World/GameModeBase.h"
#include "World/Level.h"
#include "World/LocalPlayer.h"
#include "World/PlayerController.h"
#include "World/World.h"

// Players get the game's character, with its weapon and its remote calls.
class AFuzzNetGameMode : public AGameModeBase
{
    GENERATED_BODY(AFuzzNetGameMode, AGameModeBase)

public:
    AFuzzNetGameMode() { DefaultPawnClass = AHCPlayerCharacter::StaticClass(); }
};

struct FNetFuzzSession
{
    FLoopbackNetwork Network;
    UWorld* ServerWorld = nullptr;
    UWorld* ClientWorld = nullptr;
    UNetDriver* Server = nullptr;
    UNetDriver* Client = nullptr;

    static FNetFuzzSession& Get()
    {
        static FNetFuzzSession Session;
        return Session;
    }

    void Step()
    {
        Time += 1.0 / 60.0;
        Network.SetTime(Time);
        for (UNetDriver* Driver : {Server, Client})
        {
            Driver->TickReceive(1.0f / 60.0f);
        }
        for (UWorld* World : {ServerWorld, ClientWorld})
        {
            World->Tick(LEVELTICK_All, 1.0f / 60.0f);
        }
        for (UNetDriver* Driver : {Server, Client})
        {
            Driver->TickSend(1.0f / 60.0f);
        }
    }

    UNetConnection* ClientConnection() const
    {
        const auto& Connections = Server->GetClientConnections();
        return Connections.IsEmpty() ? nullptr : Connections[0].Get();
    }

    AHCPlayerCharacter* ServerCharacter() const
    {
        const UNetConnection* Connection = ClientConnection();
        const APlayerController* Controller = Connection != nullptr ? Connection->PlayerController.Get() : nullptr;
        return Controller != nullptr ? Cast<AHCPlayerCharacter>(Controller->GetPawn()) : nullptr;
    }

    // A new client connection in the same client world, after the old one ended (a server may refuse it).
    void Reconnect()
    {
        Client->Shutdown("the fuzz target reconnects");
        Client->RemoveFromRoot();
        Client->MarkAsGarbage();
        Client = MakeDriver();
        Client->MaxStrikes = 1 << 30;
        Client->InitConnect(Network.Connect(1), FString());
        Client->SetWorld(ClientWorld);
        WaitForLogin();
    }

private:
    void WaitForLogin()
    {
        for (int32 Frame = 0; Frame < 120 && !(Client->IsConnected() && ServerCharacter() != nullptr &&
                                                Server->GetNumClientConnections() == 1);
             ++Frame)
        {
            Step();
        }
        Step();
        FUZZ_REQUIRE(ServerCharacter() != nullptr);
    }

    FNetFuzzSession()
    {
        GEngine->DefaultGameModeClass = AFuzzNetGameMode::StaticClass();
        ServerWorld = MakeWorld("FuzzServer", NM_DedicatedServer);
        ClientWorld = MakeWorld("FuzzClient", NM_Client);
        Server = MakeDriver();
        Client = MakeDriver();
        // Every input would otherwise count towards closing the connection.
        Server->MaxStrikes = 1 << 30;
        Client->MaxStrikes = 1 << 30;
        Server->InitListen(ServerWorld, Network.Listen(1), NM_DedicatedServer);
        Client->InitConnect(Network.Connect(1), FString());
        Client->SetWorld(ClientWorld);
        WaitForLogin();
    }

    static UWorld* MakeWorld(const char* Name, ENetMode Mode)
    {
        UWorld* World = GEngine->CreateGameWorldWithOwnInstance(FName(Name), Mode);
        if (Mode == NM_Client)
        {
            World->GetGameInstance()->AddLocalPlayer(NewObject<ULocalPlayer>(GEngine), 0);
        }
        World->SetGameMode(FURL());
        World->InitializeActorsForPlay(FURL(), true);
        World->BeginPlay();
        return World;
    }

    static UNetDriver* MakeDriver()
    {
        UNetDriver* Driver = NewObject<UNetDriver>(GEngine);
        Driver->AddToRoot();
        return Driver;
    }

    double Time = 0.0;
};
