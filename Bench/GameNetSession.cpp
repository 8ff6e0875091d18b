// The network's costs in one process over the loopback link: bytes per second down and up per client for six
// moving, shooting characters (two clients' and four server-side AI pawns) at the default update rate, counted
// with the UDP and IP headers; server time per frame with six connections; and one snapshot's serialisation.
#include "Core/CoreGlobals.h"
#include "Core/Log.h"
#include "HCPlayerCharacter.h"
#include "HCWeaponComponent.h"
#include "Net/LoopbackTransport.h"
#include "Net/NetActorRegistry.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Net/NetSnapshotWriter.h"
#include "Object/GarbageCollection.h"
#include "Physics/BoxComponent.h"
#include "Physics/CollisionProfile.h"
#include "World/ActorIterator.h"
#include "World/Engine.h"
#include "World/GameInstance.h"
#include "World/GameModeBase.h"
#include "World/Level.h"
#include "World/LocalPlayer.h"
#include "World/PlayerController.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

// The game's character for every player, 3 m apart.
class ABenchNetGameMode : public AGameModeBase
{
    GENERATED_BODY(ABenchNetGameMode, AGameModeBase)

public:
    ABenchNetGameMode() { DefaultPawnClass = AHCPlayerCharacter::StaticClass(); }
    APawn* SpawnDefaultPawnAtTransform(AController* NewPlayer, const FTransform& SpawnTransform) override
    {
        FTransform Spread = SpawnTransform;
        // Replaces the location but keeps the rotation and scale of the given transform. The first
        // pawn stands at Y 0, the second at 300 and the sixth at 1500.
        Spread.SetLocation(FVector(0.0, 300.0 * Spawned++, 100.0));
        return Super::SpawnDefaultPawnAtTransform(NewPlayer, Spread);
    }

private:
    int32 Spawned = 0;
};

// Ground for the characters. Each FBenchWorld spawns its own, server and client alike, so movement
// meets the same floor on both sides.
class ABenchFloor : public AActor
{
    GENERATED_BODY(ABenchFloor, AActor)

public:
    ABenchFloor()
    {
        Box = CreateDefaultSubobject<UBoxComponent>(FName("Box"));
        Box->SetCollisionProfileName(FCollisionProfile::BlockAll_ProfileName());
        // Extents are half sizes: the box is 100 thick, and spawned at Z -50 its top lies at Z 0.
        Box->SetBoxExtent(FVector(100000.0, 100000.0, 50.0));
        SetRootComponent(Box.Get());
    }
    TObjectPtr<UBoxComponent> Box;
};

namespace
{
constexpr float FrameSeconds = 1.0f / 60.0f;

// A client's transport that tallies the wire bytes it sends and receives by the message type each packet starts
// with, so that the benchmark shows where the bytes go.
class FTallyingTransport : public INetTransport
{
public:
    // Indexed by the message type's value; Count is the array size and not a message of its own.
    struct FTally
    {
        uint64 BytesIn[static_cast<int32>(ENetMessageType::Count)] = {};
        uint64 BytesOut[static_cast<int32>(ENetMessageType::Count)] = {};
    };

    FTallyingTransport(std::unique_ptr<INetTransport> InInner, FTally& InTally)
        : Inner(std::move(InInner)), Tally(InTally)
    {
    }

    bool Send(FNetPeerId Peer, ENetSendChannel Channel, const TArray<uint8>& Data) override
    {
        const bool bSent = Inner->Send(Peer, Channel, Data);
        // A packet the inner transport refuses is not tallied.
        if (bSent)
        {
            Count(Data, Tally.BytesOut);
        }
        return bSent;
    }
    void Disconnect(FNetPeerId Peer) override { Inner->Disconnect(Peer); }
    bool Poll(FNetTransportEvent& OutEvent) override
    {
        const bool bEvent = Inner->Poll(OutEvent);
        // Poll also reports events that carry no packet, such as connections, so only received
        // data is counted.
        if (bEvent && OutEvent.Type == FNetTransportEvent::EType::Received)
        {
            Count(OutEvent.Data, Tally.BytesIn);
        }
        return bEvent;
    }
    void Flush() override { Inner->Flush(); }
    int32 GetWireBytes(int32 PayloadBytes) const override { return Inner->GetWireBytes(PayloadBytes); }

private:
    // Reads the type through a reader of its own and leaves the packet untouched for the driver.
    // The size added is the wire size with headers, not the payload's length. A packet whose type
    // cannot be read adds nothing.
    void Count(const TArray<uint8>& Data, uint64* Bytes) const
    {
        FBitReader Reader(Data.GetData(), Data.Num());
        ENetMessageType Type = ENetMessageType::Count;
        if (SerializeMessageType(Reader, Type))
        {
            Bytes[static_cast<int32>(Type)] += static_cast<uint64>(Inner->GetWireBytes(Data.Num()));
        }
    }

    std::unique_ptr<INetTransport> Inner;
    FTally& Tally;
};

// Supplies the middle part of the counter names. There is no default label, so a compiler that
// warns about switches can point out a message type added later.
const char* MessageTypeName(ENetMessageType Type)
{
    switch (Type)
    {
    case ENetMessageType::Hello:
        return "hello";
    case ENetMessageType::Welcome:
        return "welcome";
    case ENetMessageType::Refusal:
        return "refusal";
    case ENetMessageType::Snapshot:
        return "snapshot";
    case ENetMessageType::ClientUpdate:
        return "update";
    case ENetMessageType::Count:
        break;
    }
    return "unknown";
}

// One world with its game instance and net driver. Several live side by side in the process and
// share GEngine and the garbage collector.
struct FBenchWorld
{
    UWorld* World = nullptr;
    UGameInstance* GameInstance = nullptr;
    UNetDriver* Driver = nullptr;

    FBenchWorld(const char* Name, ENetMode Mode)
    {
        World = GEngine->CreateGameWorldWithOwnInstance(FName(Name), Mode);
        GameInstance = World->GetGameInstance();
        if (Mode == NM_Client)
        {
            // Only a client gets a local player; the dedicated server has none, and its player
            // controllers come from connections.
            GameInstance->AddLocalPlayer(NewObject<ULocalPlayer>(GEngine), 0);
        }
        // Set before SetGameMode, because the empty URL names no game mode and the engine's
        // default is used.
        GEngine->DefaultGameModeClass = ABenchNetGameMode::StaticClass();
        World->SetGameMode(FURL());
        World->InitializeActorsForPlay(FURL(), true);
        World->BeginPlay();
        World->SpawnActor<ABenchFloor>(FVector(0.0, 0.0, -50.0), FRotator::ZeroRotator);
        Driver = NewObject<UNetDriver>(GEngine);
        // The collector cannot see a pointer held in a plain struct, and Step collects garbage
        // regularly, so the driver has to be rooted to survive.
        Driver->AddToRoot();
    }

    // The driver is shut down while its world still exists, then unrooted and marked so that the
    // collection at the end can free it together with the world.
    ~FBenchWorld()
    {
        Driver->Shutdown("the benchmark ends");
        Driver->RemoveFromRoot();
        Driver->MarkAsGarbage();
        GEngine->DestroyGameWorldWithOwnInstance(World);
        CollectGarbage();
    }

    // Null until the client has both a controller and a pawn of the game's class, which is how
    // AllJoined tells that a join is complete.
    AHCPlayerCharacter* LocalCharacter() const
    {
        const APlayerController* Controller = World->GetFirstPlayerController();
        return Controller != nullptr ? Cast<AHCPlayerCharacter>(Controller->GetPawn()) : nullptr;
    }
};

// A dedicated server with Clients clients and Bots server-side AI characters, all strafing and firing.
struct FBenchSession
{
    // Declared first and so destroyed last, after the worlds whose drivers use its transports.
    FLoopbackNetwork Network;
    std::unique_ptr<FBenchWorld> Server;
    std::vector<std::unique_ptr<FBenchWorld>> Clients;
    std::vector<AHCPlayerCharacter*> Bots;
    std::vector<FTallyingTransport::FTally> Tallies;
    double Time = 0.0;
    int32 Frame = 0;

    FBenchSession(int32 NumClients, int32 NumBots)
    {
        GLog->SetStandardErrorEnabled(false);
        Server = std::make_unique<FBenchWorld>("BenchServer", NM_DedicatedServer);
        Server->Driver->InitListen(Server->World, Network.Listen(1), NM_DedicatedServer);
        // Sized in full before the loop, since each transport keeps a reference to its element and
        // a later growth of the vector would move them.
        Tallies.resize(NumClients);
        for (int32 Index = 0; Index < NumClients; ++Index)
        {
            Clients.push_back(std::make_unique<FBenchWorld>("BenchClient", NM_Client));
            // The tally wraps the client's end only, so "in" means down from the server and "out"
            // means up to it.
            Clients.back()->Driver->InitConnect(std::make_unique<FTallyingTransport>(Network.Connect(1), Tallies[Index]),
                                                FString());
            Clients.back()->Driver->SetWorld(Clients.back()->World);
        }
        for (int32 Index = 0; Index < NumBots; ++Index)
        {
            // Placed in the same rows as the players but 1500 ahead and turned to face them. They
            // exist in the server's world, and clients learn of them through replication.
            AHCPlayerCharacter* Bot = Server->World->SpawnActor<AHCPlayerCharacter>(
                FVector(1500.0, 300.0 * Index, 100.0), FRotator(0.0, 180.0, 0.0));
            Bot->SpawnDefaultController();
            Bots.push_back(Bot);
        }
        // Two simulated seconds for the connections to be made and the pawns to arrive. Nothing
        // here checks the result, so callers test AllJoined before they measure.
        for (int32 Warmup = 0; Warmup < 120; ++Warmup)
        {
            Step();
        }
    }


    bool AllJoined() const
    {
        for (const auto& Client : Clients)
        {
            if (Client->LocalCharacter() == nullptr)
            {
                return false;
            }
        }
        return true;
    }

    // Everybody strafes, turning every two seconds, and holds the trigger.
    void Play()
    {
        // Integer division gives blocks of 120 frames: Side is 1 up to frame 119, -1 from 120 to
        // 239, then 1 again.
        const double Side = (Frame / 120) % 2 == 0 ? 1.0 : -1.0;
        const FVector Input(0.3, Side, 0.0);
        for (const auto& Client : Clients)
        {
            // While a client is still joining it has no character and is passed over, so Play can
            // run during the warm-up.
            if (AHCPlayerCharacter* Character = Client->LocalCharacter())
            {
                Character->AddMovementInput(Input, 1.0f);
                Character->GetWeapon()->StartFire();
            }
        }
        for (AHCPlayerCharacter* Bot : Bots)
        {
            // The bots face the other way, so the negated input makes them advance and strafe
            // relative to their own facing as the players do.
            Bot->AddMovementInput(-Input, 1.0f);
            Bot->GetWeapon()->StartFire();
        }
    }

    // Receive, tick and send are separate steps so that a benchmark can time the server's share
    // without the clients'.
    void ServerReceive() { Server->Driver->TickReceive(FrameSeconds); }
    void ServerTick() { Server->World->Tick(LEVELTICK_All, FrameSeconds); }
    void ServerSend() { Server->Driver->TickSend(FrameSeconds); }

    void ClientsReceive()
    {
        for (const auto& Client : Clients)
        {
            Client->Driver->TickReceive(FrameSeconds);
        }
    }
    void ClientsTick()
    {
        for (const auto& Client : Clients)
        {
            Client->World->Tick(LEVELTICK_All, FrameSeconds);
        }
    }
    void ClientsSend()
    {
        for (const auto& Client : Clients)
        {
            Client->Driver->TickSend(FrameSeconds);
        }
    }

    // Has to run once per frame before the other steps. The frame counter is global to the
    // process, so it rises once for all worlds together, and the network follows simulated time
    // instead of the clock.
    void Advance()
    {
        ++Frame;
        ++GFrameCounter;
        Time += FrameSeconds;
        Network.SetTime(Time);
    }

    // Everybody receives before ticking and sends after it, so a tick works on the newest arrivals
    // and its results go out in the same frame. As both sides send last, a packet is read in the
    // next frame at the earliest.
    void Step()
    {
        Advance();
        Play();
        ServerReceive();
        ClientsReceive();
        ServerTick();
        ClientsTick();
        ServerSend();
        ClientsSend();
        if (Frame % 60 == 0)
        {
            CollectGarbage();
        }
    }
};
}

// Ten simulated seconds of play after a two-second warm-up; the counters are per client and per second.
void BM_NetBandwidthTwoClientsFourBots(benchmark::State& State)
{
    constexpr int32 Frames = 600;
    double DownBytesPerSecond = 0.0;
    double UpBytesPerSecond = 0.0;
    for (auto _ : State)
    {
        FBenchSession Session(2, 4);
        if (!Session.AllJoined())
        {
            State.SkipWithError("the clients did not join");
            return;
        }
        // Copies of the running totals; subtracting them later leaves out the traffic of the
        // joining and the warm-up.
        std::vector<FNetStatistics> Before;
        for (const auto& Client : Session.Clients)
        {
            Before.push_back(Client->Driver->GetStatistics());
        }
        const std::vector<FTallyingTransport::FTally> TalliesBefore = Session.Tallies;
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            Session.Step();
        }
        // A run where nobody moved or shot measures nothing.
        for (const AHCPlayerCharacter* Bot : Session.Bots)
        {
            if (Bot->GetWeapon()->ServerShots == 0 || Bot->GetVelocity().IsNearlyZero())
            {
                State.SkipWithError("a bot stood still or never shot");
                return;
            }
        }
        // 600 frames of 1/60 s make 10 simulated seconds. The rates use this and not the wall
        // time, so the machine's speed does not change them.
        const double Seconds = Frames * FrameSeconds;
        DownBytesPerSecond = 0.0;
        UpBytesPerSecond = 0.0;
        for (size_t Index = 0; Index < Session.Clients.size(); ++Index)
        {
            const FNetStatistics& After = Session.Clients[Index]->Driver->GetStatistics();
            DownBytesPerSecond += static_cast<double>(After.BytesIn - Before[Index].BytesIn) / Seconds;
            UpBytesPerSecond += static_cast<double>(After.BytesOut - Before[Index].BytesOut) / Seconds;
        }
        // The sums become means per client: 20,000 and 22,000 bytes per second add up to 42,000
        // and are reported as 21,000.
        DownBytesPerSecond /= Session.Clients.size();
        UpBytesPerSecond /= Session.Clients.size();
        for (int32 Type = 0; Type < static_cast<int32>(ENetMessageType::Count); ++Type)
        {
            double Down = 0.0;
            double Up = 0.0;
            for (size_t Index = 0; Index < Session.Clients.size(); ++Index)
            {
                Down += static_cast<double>(Session.Tallies[Index].BytesIn[Type] - TalliesBefore[Index].BytesIn[Type]);
                Up += static_cast<double>(Session.Tallies[Index].BytesOut[Type] - TalliesBefore[Index].BytesOut[Type]);
            }
            const FString Name(MessageTypeName(static_cast<ENetMessageType>(Type)));
            // Types without traffic in this direction get no counter; those with some get names
            // such as down_snapshot_bytes_per_s.
            if (Down > 0.0)
            {
                State.counters[*("down_" + Name + "_bytes_per_s")] = Down / Seconds / Session.Clients.size();
            }
            if (Up > 0.0)
            {
                State.counters[*("up_" + Name + "_bytes_per_s")] = Up / Seconds / Session.Clients.size();
            }
        }
    }
    State.counters["down_bytes_per_s"] = DownBytesPerSecond;
    State.counters["up_bytes_per_s"] = UpBytesPerSecond;
}
// A single iteration is enough, as the results are counters over simulated time. The reported time
// also includes building the session.
BENCHMARK(BM_NetBandwidthTwoClientsFourBots)->Iterations(1)->Unit(benchmark::kMillisecond);

// The server's frame (receive, world tick, send) with six connected, strafing, firing players.
void BM_ServerFrameSixConnections(benchmark::State& State)
{
    // Built outside the loop, so joining and warm-up are not timed. All six characters belong to
    // clients here, which gives the server six connections to serve.
    FBenchSession Session(6, 0);
    if (!Session.AllJoined())
    {
        State.SkipWithError("the clients did not join");
        return;
    }
    for (auto _ : State)
    {
        // The clients' work is kept out of the timing. Unlike in Step, they have already sent this
        // frame's packets when the server starts to receive.
        State.PauseTiming();
        Session.Advance();
        Session.Play();
        Session.ClientsReceive();
        Session.ClientsTick();
        Session.ClientsSend();
        State.ResumeTiming();
        Session.ServerReceive();
        Session.ServerTick();
        Session.ServerSend();
    }
}
BENCHMARK(BM_ServerFrameSixConnections)->Unit(benchmark::kMicrosecond);

// One connection's snapshot of six characters and the world's other replicated actors, written whole (what a new
// client gets) or as a delta against the previous frame (what every update costs).
void BM_SerializeOneSnapshot(benchmark::State& State)
{
    const bool bDelta = State.range(0) != 0;
    FBenchSession Session(2, 4);
    const APlayerController* Viewer = Session.Server->World->GetFirstPlayerController();
    // Separate from the driver's registry. It is kept across captures so that an actor has the
    // same id each time and can be found in Previous.
    FNetActorRegistry Registry;
    std::map<uint32, FNetActorState> Previous;
    // Writes one snapshot and returns its size in bytes. With Keep set, it also stores the
    // captured states as a baseline for later calls.
    auto Capture = [&](std::map<uint32, FNetActorState>* Keep) {
        FBitWriter Writer(64 * 1024);
        // Each id goes after the one before it when they rise, as in a snapshot.
        uint32 PreviousNetId = 0;
        for (TActorIterator<AActor> It(Session.Server->World); It; ++It)
        {
            if (!IsNetRelevantFor(**It, Viewer))
            {
                continue;
            }
            const uint32 NetId = Registry.GetOrAssign(**It);
            FNetActorState ActorState;
            CaptureActorState(**It, Registry, Viewer, nullptr, ActorState);
            const auto Before = Previous.find(NetId);
            // For ids 3, 7 and 5, all written, the entries are given 0, 3 and 0, because 5 does
            // not rise above 7. An actor without a baseline is written whole even in delta mode.
            // The interval is cut to 16 whole milliseconds.
            if (WriteActorEntry(Writer, NetId, NetId > PreviousNetId ? PreviousNetId : 0, ActorState,
                                bDelta && Before != Previous.end() ? &Before->second : nullptr,
                                static_cast<int32>(FrameSeconds * 1000.0f)))
            {
                // Moves on only when an entry was really written, so the next id refers to one
                // that is present in the snapshot.
                PreviousNetId = NetId;
            }
            // Comes after the write, since the move empties ActorState.
            if (Keep != nullptr)
            {
                (*Keep)[NetId] = std::move(ActorState);
            }
        }
        return Writer.GetNumBytes();
    };
    // The first capture fills the baseline and assigns the ids, and one step then moves the
    // characters, so a delta covers one frame of play. The timed captures pass null and leave the
    // baseline alone, so each iteration does the same work.
    Capture(&Previous);
    Session.Step();
    int32 Bytes = 0;
    for (auto _ : State)
    {
        Bytes = Capture(nullptr);
        // Keeps the compiler from dropping the result as unused.
        benchmark::DoNotOptimize(Bytes);
    }
    State.counters["bytes"] = Bytes;
}
// Argument 0 measures the whole snapshot, 1 the delta.
BENCHMARK(BM_SerializeOneSnapshot)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
