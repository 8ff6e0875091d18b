// Remote calls over the wire: each kind in its direction, reliable and unreliable, routed to the owner or to
// everybody, and refused when the caller does not own the actor or the validation fails.
#include "NetTestFixture.h"

#include <gtest/gtest.h>

// The calls are made on both ends of one pawn: on the owning client's copy for the server
// functions, on the server's for the rest. Each end writes what it runs into one shared log under
// its own name, so the log shows where a call ran.
TEST(NetRemoteCall, EachKindRunsWhereItShould)
{
    FNetTestSession Session;
    ASSERT_TRUE(Session.Join(2));
    FNetTestWorld& Caller = *Session.Clients[0];
    ANetTestCharacter* ServerPawn = Session.ServerPawnOf(Caller);
    // The second client must have its copy of the pawn before the multicast goes out, or it would
    // have no actor to run it on.
    ASSERT_TRUE(Session.StepUntil([&] {
        return Session.Clients[1]->FindCopyOf<ANetTestCharacter>(ServerPawn, *Session.Server->Driver) != nullptr;
    }));

    // Each call carries its own number, so a log line can be traced to one call.
    Caller.GetLocalPawn()->Test->ServerPing(41);
    Caller.GetLocalPawn()->Test->ServerAim(12.0f);
    ServerPawn->Test->ClientPong(42);
    ServerPawn->Test->ClientHint(FVector_NetQuantize(43.0, 0.0, 0.0));
    ServerPawn->Test->MulticastBoom(FVector_NetQuantize(44.0, 0.0, 0.0));
    Session.Step(10);

    // The rows with 0 matter as much as the others: they show that a call does not also run where
    // it was made, or on a client that does not own the pawn. A count of 1 also rules out a second
    // run.
    const struct
    {
        const char* Event;
        int32 Times;
    } Expected[] = {
        {"Server: ServerPing 41", 1},     {"Client1: ServerPing 41", 0},  {"Server: ServerAim 12", 1},
        {"Client1: ClientPong 42", 1},    {"Client2: ClientPong 42", 0},  {"Server: ClientPong 42", 0},
        {"Client1: ClientHint 43", 1},    {"Client2: ClientHint 43", 0},  {"Server: MulticastBoom 44", 1},
        {"Client1: MulticastBoom 44", 1}, {"Client2: MulticastBoom 44", 1},
    };
    for (const auto& Case : Expected)
    {
        EXPECT_EQ(FNetEventLog::Count(Case.Event), Case.Times) << Case.Event;
    }
    EXPECT_EQ(Session.Server->Driver->GetStatistics().CallsRefused, 0u);
}

TEST(NetRemoteCall, ReliableCallsArriveInOrderOverALossyLink)
{
    // Waits spread from 40 to 80 ms, and a quarter of the packets are lost and a quarter
    // reordered, so calls sent in order cannot be expected to arrive that way by themselves.
    FNetLinkSettings Link;
    Link.DelaySeconds = 0.04;
    Link.JitterSeconds = 0.04;
    Link.LossFraction = 0.25f;
    Link.ReorderFraction = 0.25f;
    FNetTestSession Session(Link);
    ASSERT_TRUE(Session.Join(1));
    FNetTestWorld& Caller = *Session.Clients[0];
    for (int32 Value = 1; Value <= 20; ++Value)
    {
        Caller.GetLocalPawn()->Test->ServerPing(Value);
        // One frame per call spreads the calls over time, so that loss and reordering fall between
        // them.
        Session.Step();
    }
    // Calls whose packets were lost near the end need these frames to be sent again.
    Session.Step(30);
    std::vector<std::string> Pings;
    for (const std::string& Event : FNetEventLog::Get())
    {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (Event.rfind("Server: ServerPing", 0) == 0)
        {
            Pings.push_back(Event);
        }
    }
    // Exactly 20 rules out both a missing call and a repeated one, and it keeps the indexing below
    // in range.
    ASSERT_EQ(Pings.size(), 20u);
    for (int32 Value = 1; Value <= 20; ++Value)
    {
        EXPECT_EQ(Pings[Value - 1], "Server: ServerPing " + std::to_string(Value));
    }
}

TEST(NetRemoteCall, TheServerRefusesCallsOnActorsTheCallerDoesNotOwnAndFailedValidation)
{
    FNetTestSession Session;
    ASSERT_TRUE(Session.Join(2));
    FNetTestWorld& Caller = *Session.Clients[0];
    ANetTestCharacter* OthersPawn = Session.ServerPawnOf(*Session.Clients[1]);
    ANetTestCharacter* OthersCopy = nullptr;
    ASSERT_TRUE(Session.StepUntil([&] {
        OthersCopy = Caller.FindCopyOf<ANetTestCharacter>(OthersPawn, *Session.Server->Driver);
        return OthersCopy != nullptr;
    }));

    // Game code on a client drops a server call on an actor it does not own; a hostile client sends it anyway.
    const FRemoteFunction* Ping = FRemoteFunctionRegistry::Get().FindByName("UNetTestComponent.ServerPing");
    ASSERT_NE(Ping, nullptr);
    const std::tuple<int32> Arguments{99};
    Caller.Driver->SendRemoteCall(*OthersCopy->Test, *Ping, &Arguments);
    // The caller owns this pawn, so ownership cannot be what stops the call; 500 has to fail the
    // validation that 12 passes in the first test.
    Caller.GetLocalPawn()->Test->ServerAim(500.0f);
    Session.Step(10);

    EXPECT_EQ(FNetEventLog::Count("Server: ServerPing 99"), 0);
    EXPECT_EQ(FNetEventLog::Count("Server: ServerAim 500"), 0);
    // One refusal is for ownership and one for validation. The counter shows that both calls
    // reached the server, which the empty log alone would not.
    EXPECT_EQ(Session.Server->Driver->GetStatistics().CallsRefused, 2u);
    EXPECT_EQ(Session.Server->Driver->GetNumClientConnections(), 2) << "a few refusals do not close the connection";
}
