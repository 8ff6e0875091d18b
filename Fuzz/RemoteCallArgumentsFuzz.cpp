// Remote-call arguments as a client sends them: the first byte picks one of the server calls its character's
// objects have, the rest is the argument bytes after a well-formed header naming the client's own character, as
// the one call of a client update. The server reads them with the function's own wire form and runs the call only
// when they and the packet read whole. Each input is the only packet the server reads while it is judged.
#include "NetFuzzSession.h"

#include "Net/NetProtocol.h"
#include "Net/NetReplicationLayout.h"
#include "World/ActorComponent.h"
#include "World/RemoteCall.h"

#include <vector>

namespace
{
struct FTarget
{
    int32 ComponentIndex = -1;
    const FRemoteFunction* Function = nullptr;
};

// Every server call bound on the character or one of its replicated components.
std::vector<FTarget> ServerCallsOf(const AActor& Actor)
{
    TArray<UActorComponent*> Components;
    GatherReplicatedComponents(Actor, Components);
    std::vector<FTarget> Targets;
    for (const char* Name : {"UHCWeaponComponent.ServerFire", "UHCWeaponComponent.ServerReload"})
    {
        const FRemoteFunction* Function = FRemoteFunctionRegistry::Get().FindByName(Name);
        FUZZ_REQUIRE(Function != nullptr);
        for (int32 Index = 0; Index < Components.Num(); ++Index)
        {
            if (Components[Index]->IsA(Function->OwnerClass()))
            {
                Targets.push_back({Index, Function});
            }
        }
    }
    FUZZ_REQUIRE(!Targets.empty());
    return Targets;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0)
    {
        return 0;
    }
    FNetFuzzSession& Session = FNetFuzzSession::Get();
    AHCPlayerCharacter* Character = Session.ServerCharacter();
    static const std::vector<FTarget> Targets = ServerCallsOf(*Character);
    const FTarget& Target = Targets[Data[0] % Targets.size()];

    // What the session's own client sent is read first, so that it is not counted with this input.
    Session.Server->TickReceive(0.0f);
    UNetConnection* Connection = Session.ClientConnection();
    FUZZ_REQUIRE(Connection != nullptr);

    FBitWriter Writer;
    ENetMessageType Type = ENetMessageType::ClientUpdate;
    SerializeMessageType(Writer, Type);
    FNetClientUpdateMessage Update;
    Update.PacketSequence = Connection->LastAckPacketSequence + 1;
    Update.Serialize(Writer);
    FNetCallsFrame Frame;
    Frame.NumUnreliable = 1;
    Frame.Serialize(Writer);
    FNetRemoteCallHeader Header;
    Header.ActorNetId = Session.Server->GetActorRegistry().Find(Character);
    Header.ComponentIndex = Target.ComponentIndex;
    Header.FunctionIndex = FRemoteFunctionRegistry::Get().GetIndex(*Target.Function);
    Header.Serialize(Writer);
    for (size_t Index = 1; Index < Size && Writer.IsOk(); ++Index)
    {
        uint32 Byte = Data[Index];
        Writer.SerializeBits(Byte, 8);
    }
    if (!Writer.IsOk())
    {
        return 0;
    }
    Writer.Align();

    const FNetStatistics Before = Session.Server->GetStatistics();
    Session.Client->SendRawPacket(Writer.GetBytes(), ENetSendChannel::Unreliable);
    Session.Server->TickReceive(0.0f);
    const FNetStatistics& After = Session.Server->GetStatistics();
    // The call ran, was refused, or did not read: counted once at most.
    FUZZ_REQUIRE(After.PacketsRejected + After.CallsRefused - Before.PacketsRejected - Before.CallsRefused <= 1);
    Session.Step();
    FUZZ_REQUIRE(Session.Server->GetNumClientConnections() == 1);
    return 0;
}
