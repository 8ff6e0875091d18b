// The in-process network session of the net tests: worlds, drivers, the frame order, and the test classes.
#include "NetTestFixture.h"

#include <algorithm>

// Target, reliability and validation repeat the UFUNCTION line of each call in the header, and the
// last argument is its parameter type. Change both places together.
IMPLEMENT_REMOTE_CALL(UNetTestComponent, ServerPing, Server, Reliable, NoValidation, int32);
IMPLEMENT_REMOTE_CALL(UNetTestComponent, ServerAim, Server, Unreliable, WithValidation, float);
IMPLEMENT_REMOTE_CALL(UNetTestComponent, ClientPong, Client, Reliable, NoValidation, int32);
IMPLEMENT_REMOTE_CALL(UNetTestComponent, ClientHint, Client, Unreliable, NoValidation, FVector_NetQuantize);
IMPLEMENT_REMOTE_CALL(UNetTestComponent, MulticastBoom, NetMulticast, Unreliable, NoValidation,
                      FVector_NetQuantize);

void FNetEventLog::Add(const UObject& Where, const std::string& Event)
{
    // All worlds of the process write to one list, so the world's name in front is what tells a
    // client's event from the server's. An object without a world is logged under "?".
    const UWorld* World = Where.GetWorld();
    Get().push_back(std::string(World != nullptr ? *World->GetName() : "?") + ": " + Event);
}

int32 FNetEventLog::Count(const std::string& Event)
{
    // Compares whole strings: "Client1: OnRep_Score 0->5" does not count an event ending in 0->50.
    return static_cast<int32>(std::count(Get().begin(), Get().end(), Event));
}

void UNetTestComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(OutLifetimeProps);
    // OnChanged keeps the notify from running when the value that arrives equals the one already
    // there; the tests count on seeing no 5->5.
    DOREPLIFETIME_WITH_NOTIFY(UNetTestComponent, Score, OnRep_Score, COND_None, REPNOTIFY_OnChanged);
    DOREPLIFETIME_CONDITION(UNetTestComponent, Secret, COND_OwnerOnly);
    DOREPLIFETIME_CONDITION(UNetTestComponent, Public, COND_SkipOwner);
    DOREPLIFETIME_CONDITION(UNetTestComponent, Birth, COND_InitialOnly);
    DOREPLIFETIME(UNetTestComponent, Ranks);
}

void UNetTestComponent::OnRep_Score(const int32& OldScore)
{
    // Score already holds the new value when the notify runs, so the old one has to come in as the
    // argument.
    FNetEventLog::Add(*this, "OnRep_Score " + std::to_string(OldScore) + "->" + std::to_string(Score));
}

void UNetTestComponent::ServerPing_Implementation(int32 Value)
{
    FNetEventLog::Add(*this, "ServerPing " + std::to_string(Value));
}

bool UNetTestComponent::ServerAim_Validate(float Pitch)
{
    // Both ends of the range are allowed. A NaN fails both comparisons and is refused too.
    return Pitch >= -90.0f && Pitch <= 90.0f;
}

void UNetTestComponent::ServerAim_Implementation(float Pitch)
{
    // The cast cuts the fraction, so 45.7 is logged as 45 and the text can be compared exactly.
    FNetEventLog::Add(*this, "ServerAim " + std::to_string(static_cast<int>(Pitch)));
}

void UNetTestComponent::ClientPong_Implementation(int32 Value)
{
    FNetEventLog::Add(*this, "ClientPong " + std::to_string(Value));
}

void UNetTestComponent::ClientHint_Implementation(FVector_NetQuantize Where)
{
    FNetEventLog::Add(*this, "ClientHint " + std::to_string(static_cast<int>(Where.X)));
}

void UNetTestComponent::MulticastBoom_Implementation(FVector_NetQuantize Where)
{
    FNetEventLog::Add(*this, "MulticastBoom " + std::to_string(static_cast<int>(Where.X)));
}

ANetTestCharacter::ANetTestCharacter()
{
    // Made in the constructor, so the server's actor and each client's copy have the component
    // under the same name.
    Test = CreateDefaultSubobject<UNetTestComponent>(FName("Test"));
}

void ANetTestGameMode::PreLogin(const FString& Options, const FString& Address, FString& OutErrorMessage)
{
    Super::PreLogin(Options, Address, OutErrorMessage);
    // Runs after the base class, so "banned" replaces any message that it left.
    if (Options.Contains("Banned=1"))
    {
        OutErrorMessage = "banned";
    }
}

APawn* ANetTestGameMode::SpawnDefaultPawnAtTransform(AController* NewPlayer, const FTransform& SpawnTransform)
{
    FTransform Spread = SpawnTransform;
    // The count is read before it rises: the first pawn gets 0 along Y, the second 300, the third
    // 600. It never falls, so a place is not used again after a player leaves. The 100 along Z
    // lifts the pawn off the floor.
    Spread.SetLocation(SpawnTransform.GetLocation() + FVector(0.0, 300.0 * PawnsSpawned++, 100.0));
    return Super::SpawnDefaultPawnAtTransform(NewPlayer, Spread);
}

ANetTestFloor::ANetTestFloor()
{
    Box = CreateDefaultSubobject<UBoxComponent>(FName("Box"));
    Box->SetCollisionProfileName(FCollisionProfile::BlockAll_ProfileName());
    // These are half sizes: the box is 100 thick, and with its centre at z -50, where
    // FNetTestWorld spawns it, its top lies at 0.
    Box->SetBoxExtent(FVector(100000.0, 100000.0, 50.0));
    SetRootComponent(Box.Get());
}

FNetTestWorld::FNetTestWorld(FName Name, bool bServer, UClass* GameModeClass)
{
    // The server's world starts as standalone; the session makes it a dedicated server when it
    // calls InitListen.
    World = GEngine->CreateGameWorldWithOwnInstance(Name, bServer ? NM_Standalone : NM_Client);
    GameInstance = World->GetGameInstance();
    Driver = NewObject<UNetDriver>(GEngine);
    // The driver is held here by a raw pointer, which the garbage collector does not see. Without
    // the root, a collection, such as the one that ends another test world, could free it.
    Driver->AddToRoot();
    if (!bServer)
    {
        LocalPlayer = NewObject<ULocalPlayer>(GEngine);
        GameInstance->AddLocalPlayer(LocalPlayer, 0);
    }
    // The default game mode belongs to the whole engine. It is swapped only for the SetGameMode
    // call and then put back, so that worlds made later do not inherit it.
    const TSubclassOf<AGameModeBase> PreviousGameMode = GEngine->DefaultGameModeClass;
    GEngine->DefaultGameModeClass = GameModeClass;
    World->SetGameMode(FURL());
    GEngine->DefaultGameModeClass = PreviousGameMode;
    World->InitializeActorsForPlay(FURL(), true);
    World->BeginPlay();
    World->SpawnActor<ANetTestFloor>(FVector(0.0, 0.0, -50.0), FRotator::ZeroRotator);
}

FNetTestWorld::~FNetTestWorld()
{
    // The driver shuts down while its world still exists. It then leaves the root and is marked as
    // garbage, so that the collection at the end can free it along with the world.
    Driver->Shutdown("the test ends");
    Driver->RemoveFromRoot();
    Driver->MarkAsGarbage();
    if (LocalPlayer != nullptr)
    {
        GameInstance->RemoveLocalPlayer(LocalPlayer);
    }
    GEngine->DestroyGameWorldWithOwnInstance(World);
    CollectGarbage();
}

APlayerController* FNetTestWorld::GetLocalController() const
{
    return LocalPlayer != nullptr ? LocalPlayer->PlayerController.Get() : nullptr;
}

ANetTestCharacter* FNetTestWorld::GetLocalPawn() const
{
    const APlayerController* Controller = GetLocalController();
    return Controller != nullptr ? Cast<ANetTestCharacter>(Controller->GetPawn()) : nullptr;
}

FNetTestSession::FNetTestSession(const FNetLinkSettings& Link, UClass* InGameModeClass)
    : Network(Link), GameModeClass(InGameModeClass)
{
    // The log is static and outlives a session. It is emptied before the server's world is made,
    // so that counts hold only this session's events.
    FNetEventLog::Get().clear();
    Server = std::make_unique<FNetTestWorld>(FName("Server"), true, GameModeClass);
    Server->Driver->InitListen(Server->World, Network.Listen(ServerAddress), NM_DedicatedServer);
}

FNetTestSession::~FNetTestSession()
{
    // Clients go before the server. Network is declared ahead of both in the session, so it is
    // still there while their drivers shut down.
    Clients.clear();
    Server.reset();
}

FNetTestWorld& FNetTestSession::AddClient(const FString& Options)
{
    // Numbers start at 1, so Clients[0] is "Client1" in the event log.
    const FName Name(*FString::Printf("Client%d", static_cast<int32>(Clients.size()) + 1));
    Clients.push_back(std::make_unique<FNetTestWorld>(Name, false));
    // The reference is to the world on the heap, so it stays good when later clients make the
    // vector grow.
    FNetTestWorld& Client = *Clients.back();
    Client.Driver->InitConnect(Network.Connect(ServerAddress), Options);
    Client.Driver->SetWorld(Client.World);
    return Client;
}

bool FNetTestSession::Join(int32 Count)
{
    // Waits only for the clients added by this call. Earlier ones that were refused and have no
    // pawn do not hold it up.
    std::vector<FNetTestWorld*> Joining;
    for (int32 Index = 0; Index < Count; ++Index)
    {
        Joining.push_back(&AddClient());
    }
    return StepUntil(
        [&Joining] {
            return std::all_of(Joining.begin(), Joining.end(),
                               [](const FNetTestWorld* Client) { return Client->GetLocalPawn() != nullptr; });
        },
        120);
}

void FNetTestSession::Step(int32 Frames)
{
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        // No engine loop runs in these tests, so the frame counter is moved on by hand.
        ++GFrameCounter;
        TimeSeconds += FrameSeconds;
        // The network's clock moves before any driver receives, so that packets due by this frame
        // can be delivered in it.
        Network.SetTime(TimeSeconds);
        std::vector<FNetTestWorld*> Worlds{Server.get()};
        for (const std::unique_ptr<FNetTestWorld>& Client : Clients)
        {
            Worlds.push_back(Client.get());
        }
        // Receive, tick and send are separate passes over all worlds. In a single pass, a world
        // later in the list could read in the same frame what an earlier one had just sent, and
        // results would depend on the list's order.
        for (FNetTestWorld* Each : Worlds)
        {
            Each->Driver->TickReceive(FrameSeconds);
        }
        for (FNetTestWorld* Each : Worlds)
        {
            Each->World->Tick(LEVELTICK_All, FrameSeconds);
        }
        for (FNetTestWorld* Each : Worlds)
        {
            Each->Driver->TickSend(FrameSeconds);
        }
    }
}

bool FNetTestSession::StepUntil(const std::function<bool()>& Condition, int32 MaxFrames)
{
    for (int32 Frame = 0; Frame < MaxFrames; ++Frame)
    {
        // Checked before stepping, so a condition that already holds costs no frame. The check
        // after the loop covers the last step: 10 frames mean 10 steps and up to 11 checks.
        if (Condition())
        {
            return true;
        }
        Step();
    }
    return Condition();
}

UNetConnection* FNetTestSession::ServerConnectionOf(const FNetTestWorld& Client) const
{
    for (const TObjectPtr<UNetConnection>& Connection : Server->Driver->GetClientConnections())
    {
        // The two ends of a connection are separate objects, and the id is what they share.
        if (Connection.Get() != nullptr && Connection->ConnectionId == Client.Driver->GetConnectionId())
        {
            return Connection.Get();
        }
    }
    return nullptr;
}

ANetTestCharacter* FNetTestSession::ServerPawnOf(const FNetTestWorld& Client) const
{
    const UNetConnection* Connection = ServerConnectionOf(Client);
    const APlayerController* Controller = Connection != nullptr ? Connection->PlayerController.Get() : nullptr;
    // Null when the connection, its controller or the pawn is missing, and also when the pawn is
    // of another class.
    return Controller != nullptr ? Cast<ANetTestCharacter>(Controller->GetPawn()) : nullptr;
}
