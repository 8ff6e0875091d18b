// A simulated link: packets in flight with seeded delay, jitter, loss, duplication and reordering, shared by the
// in-process loopback network and the link conditioner over real sockets.
#pragma once

#include "Core/RandomStream.h"
#include "Net/NetTransport.h"

#include <deque>
#include <map>
#include <utility>

// What the link does to packets. Loss, duplication and reordering touch the unreliable channel only; the reliable
// channel is delayed like the rest but arrives once and in order, as a reliable transport guarantees.
struct FNetLinkSettings
{
    // One way, in seconds.
    double DelaySeconds = 0.0;
    // Each packet waits a further uniform [0, JitterSeconds).
    double JitterSeconds = 0.0;
    float LossFraction = 0.0f;
    float DuplicateFraction = 0.0f;
    // A reordered packet is held back by one more DelaySeconds + JitterSeconds.
    float ReorderFraction = 0.0f;
    int32 Seed = 1;

    bool operator==(const FNetLinkSettings& Other) const = default;
};

// Packets wait on the link until the clock the caller passes reaches their arrival time. A destination is the
// caller's name for where a packet goes (an endpoint, a peer); a direction, (sender, destination), keeps the
// reliable packets and connection events between two ends in their order.
class FNetLinkSimulation
{
public:
    using FDirection = std::pair<int64, int64>;

    explicit FNetLinkSimulation(const FNetLinkSettings& InSettings = FNetLinkSettings());

    // Replaces the settings and restarts the random draws from their seed.
    void SetSettings(const FNetLinkSettings& InSettings);
    const FNetLinkSettings& GetSettings() const { return Settings; }

    // Puts Event on the link at NowSeconds. bMayDisturb: an unreliable packet may be lost, duplicated or reordered;
    // anything else (reliable packets, connection events) is only delayed, never overtaking what went before it in
    // the same direction.
    void Post(double NowSeconds, const FDirection& Direction, FNetTransportEvent Event, bool bMayDisturb);
    // The earliest packet that has arrived by NowSeconds (ties in the order posted); false when none has.
    bool PopArrived(double NowSeconds, int64& OutDestination, FNetTransportEvent& OutEvent);
    // Forgets every packet in flight toward Destination.
    void DropToward(int64 Destination);

private:
    struct FInFlight
    {
        double ArrivalSeconds = 0.0;
        uint64 Order = 0;
        int64 Destination = 0;
        FNetTransportEvent Event;
    };

    double DrawDelay();
    void SortInFlight();

    FNetLinkSettings Settings;
    FRandomStream Random;
    uint64 NextOrder = 0;
    std::deque<FInFlight> InFlight;
    bool bSorted = true;
    // The latest arrival time per direction of the undisturbed traffic, which keeps it in order.
    std::map<FDirection, double> OrderedArrival;
};
