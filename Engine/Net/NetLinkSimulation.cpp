// The simulated link's draws and its queue of packets in flight.
#include "Net/NetLinkSimulation.h"

#include <algorithm>

// Gives each posted packet an arrival time and hands packets back in that order once the caller's
// clock reaches it. Post appends and marks the queue unsorted; PopArrived sorts it when needed and
// takes from the front. Delays and disturbances come from one seeded stream, so the same settings
// and the same posts give the same outcome.
FNetLinkSimulation::FNetLinkSimulation(const FNetLinkSettings& InSettings)
{
    SetSettings(InSettings);
}

void FNetLinkSimulation::SetSettings(const FNetLinkSettings& InSettings)
{
    Settings = InSettings;
    Random.Initialize(Settings.Seed);
}

double FNetLinkSimulation::DrawDelay()
{
    return Settings.DelaySeconds + Settings.JitterSeconds * Random.GetFraction();
}

void FNetLinkSimulation::Post(double NowSeconds, const FDirection& Direction, FNetTransportEvent Event,
                              bool bMayDisturb)
{
    const bool bUnreliable = bMayDisturb && Event.Channel == ENetSendChannel::Unreliable;
    int32 Copies = 1;
    double Delay = DrawDelay();
    if (bUnreliable)
    {
        if (Random.GetFraction() < Settings.LossFraction)
        {
            return;
        }
        if (Random.GetFraction() < Settings.DuplicateFraction)
        {
            Copies = 2;
        }
        if (Random.GetFraction() < Settings.ReorderFraction)
        {
            // With a delay of 0.06 s and a jitter of 0.04 s this adds 0.1 s, which puts the packet
            // behind one posted at the same moment without it.
            Delay += Settings.DelaySeconds + Settings.JitterSeconds;
        }
    }
    double Arrival = NowSeconds + Delay;
    if (!bUnreliable)
    {
        double& Latest = OrderedArrival[Direction];
        // If the previous arrival is 1.09 and this one comes to 1.07, it is raised to 1.09; the
        // tie then falls to the order of posting.
        Arrival = std::max(Arrival, Latest);
        Latest = Arrival;
    }
    for (int32 Copy = 0; Copy < Copies; ++Copy)
    {
        InFlight.push_back({Arrival + Copy * 1e-6, NextOrder++, Direction.second, Event});
    }
    bSorted = false;
}

void FNetLinkSimulation::SortInFlight()
{
    if (!bSorted)
    {
        std::stable_sort(InFlight.begin(), InFlight.end(), [](const FInFlight& A, const FInFlight& B) {
            return A.ArrivalSeconds != B.ArrivalSeconds ? A.ArrivalSeconds < B.ArrivalSeconds : A.Order < B.Order;
        });
        bSorted = true;
    }
}

bool FNetLinkSimulation::PopArrived(double NowSeconds, int64& OutDestination, FNetTransportEvent& OutEvent)
{
    SortInFlight();
    if (InFlight.empty() || InFlight.front().ArrivalSeconds > NowSeconds)
    {
        return false;
    }
    OutDestination = InFlight.front().Destination;
    OutEvent = std::move(InFlight.front().Event);
    InFlight.pop_front();
    return true;
}

void FNetLinkSimulation::DropToward(int64 Destination)
{
    // Removal keeps the relative order of the rest, so bSorted needs no change.
    std::erase_if(InFlight, [Destination](const FInFlight& Packet) { return Packet.Destination == Destination; });
}
