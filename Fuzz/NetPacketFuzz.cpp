// Packets as a peer sends them: the first byte says which way (bit 0 clear: a client to the server, set: the
// server to its client) and on which channel (bit 1), the rest is the packet. Whatever arrives, neither side
// crashes, the connection stays open (strikes are off here) unless the server refused the client, and nothing a
// client sends fills the server's world.
#include "NetFuzzSession.h"

#include "World/ActorIterator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0)
    {
        return 0;
    }
    FNetFuzzSession& Session = FNetFuzzSession::Get();
    TArray<uint8> Packet;
    Packet.AddDefaulted(static_cast<int32>(Size - 1));
    std::copy_n(Data + 1, Size - 1, Packet.GetData());
    const bool bToServer = (Data[0] & 1) == 0;
    const ENetSendChannel Channel = (Data[0] & 2) != 0 ? ENetSendChannel::Reliable : ENetSendChannel::Unreliable;
    const int32 ServerActorsBefore = Session.ServerWorld->GetActorCount();

    if (bToServer)
    {
        Session.Client->SendRawPacket(Packet, Channel);
    }
    else
    {
        Session.Server->SendRawPacket(Packet, Channel, Session.ClientConnection());
    }
    Session.Step();

    // A refusal (message type 2 in the first three bits) from the server ends the client's connection.
    const bool bRefusal = !bToServer && !Packet.IsEmpty() && (Packet[0] & 7) == 2;
    if (bRefusal && !Session.Client->IsConnected())
    {
        Session.Reconnect();
        return 0;
    }
    FUZZ_REQUIRE(Session.Server->GetNumClientConnections() == 1);
    FUZZ_REQUIRE(Session.Client->IsConnected());
    FUZZ_REQUIRE(Session.ServerCharacter() != nullptr);
    // Nothing a client sends spawns or destroys actors on the server (a shot may spawn a projectile, which goes
    // again; the weapon's own rate gate bounds them).
    FUZZ_REQUIRE(Session.ServerWorld->GetActorCount() <= ServerActorsBefore + 4);
    return 0;
}
