// The UDP transport over 127.0.0.1: a client that disconnects and goes at once is seen to leave by its server.
#include "Net/EnetTransport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
// Polls every transport until Seen holds for an event, for at most two seconds of wall time; whether it held.
bool PollUntil(const std::vector<INetTransport*>& Transports,
               const std::function<bool(INetTransport&, const FNetTransportEvent&)>& Seen)
{
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < Deadline)
    {
        for (INetTransport* Transport : Transports)
        {
            FNetTransportEvent Event;
            while (Transport->Poll(Event))
            {
                if (Seen(*Transport, Event))
                {
                    return true;
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}
}

// The client's last reliable packet is not acknowledged yet when it disconnects and closes its transport: the
// disconnect, which would wait for that acknowledgement, is sent as the transport goes.
TEST(NetEnetTransport, AClientThatDisconnectsAndClosesAtOnceIsSeenToLeave)
{
    // A port nobody holds, near one of this process's own.
    FString Error;
    std::unique_ptr<FEnetTransport> Server;
    int32 Port = 30000 + static_cast<int32>(::getpid() % 20000);
    for (int32 Attempt = 0; Attempt < 64 && Server == nullptr; ++Attempt)
    {
        Server = FEnetTransport::Listen(++Port, 4, Error);
    }
    ASSERT_NE(Server, nullptr) << *Error;
    std::unique_ptr<FEnetTransport> Client = FEnetTransport::Connect("127.0.0.1", Port, Error);
    ASSERT_NE(Client, nullptr) << *Error;
    int32 Connected = 0;
    ASSERT_TRUE(PollUntil({Server.get(), Client.get()}, [&](INetTransport&, const FNetTransportEvent& Event) {
        Connected += Event.Type == FNetTransportEvent::EType::Connected ? 1 : 0;
        return Connected == 2;
    }));

    ASSERT_TRUE(Client->Send(FEnetTransport::ServerPeer, ENetSendChannel::Reliable, TArray<uint8>{1, 2, 3}));
    Client->Flush();
    Client->Disconnect(FEnetTransport::ServerPeer);
    Client.reset();

    EXPECT_TRUE(PollUntil({Server.get()}, [](INetTransport&, const FNetTransportEvent& Event) {
        return Event.Type == FNetTransportEvent::EType::Disconnected;
    })) << "the server saw the client leave within two seconds";
}
