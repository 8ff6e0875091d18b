// Remote calls in packets: queueing, writing as many as fit, reading them whole, and running each reliable one once.
#include "Net/NetCallChannel.h"

#include "World/RemoteCall.h"

namespace
{
// How many of Calls, from the first, fit in BudgetBits, which they then take.
int32 CountFitting(const std::deque<FNetBits>& Calls, int32& BudgetBits)
{
    int32 Count = 0;
    for (const FNetBits& Call : Calls)
    {
        if (Count == FNetCallChannel::MaxCallsPerPacket || Call.NumBits > BudgetBits)
        {
            break;
        }
        BudgetBits -= Call.NumBits;
        ++Count;
    }
    return Count;
}

// The last place of the calls so far in a packet, by actor.
using FLastPlaces = std::map<uint32, FVector>;

FRemoteCallLastPlace FindLastPlace(const FLastPlaces& LastPlaces, uint32 ActorNetId)
{
    const auto Found = LastPlaces.find(ActorNetId);
    return Found != LastPlaces.end() ? FRemoteCallLastPlace{true, Found->second} : FRemoteCallLastPlace();
}

// A waiting call (its places whole) with its places against those of Places and LastPlaces.
FNetBits RewriteCall(const FNetBits& Call, const FNetSnapshotState& Places, FLastPlaces& LastPlaces)
{
    FBitReader Reader = Call.MakeReader();
    FNetRemoteCallHeader Header;
    Header.Serialize(Reader);
    const FRemoteFunction* Function = FRemoteFunctionRegistry::Get().FindByIndex(Header.FunctionIndex);
    FVector ActorPlace;
    const bool bHasActorPlace = Places.FindPlace(Header.ActorNetId, ActorPlace);
    const FRemoteCallLastPlace Earlier = FindLastPlace(LastPlaces, Header.ActorNetId);
    const FRemoteCallPlaces CallPlaces{bHasActorPlace ? &ActorPlace : nullptr, Earlier.bHas ? &Earlier.Place : nullptr};
    FBitWriter Writer(MaxNetPacketBytes);
    Header.Serialize(Writer);
    FRemoteCallLastPlace Last;
    if (Function == nullptr || !Function->RewriteArguments(Reader, Writer, CallPlaces, Last))
    {
        // A call that was queued reads; should it not, its places whole read against any places (and leave the
        // last place as it was).
        return Call;
    }
    if (Last.bHas)
    {
        LastPlaces[Header.ActorNetId] = Last.Place;
    }
    return FNetBits::FromWriter(Writer);
}

void WriteCalls(FBitWriter& Writer, const std::deque<FNetBits>& Calls, int32 Count, const FNetSnapshotState* Places,
                FLastPlaces& LastPlaces)
{
    for (int32 Index = 0; Index < Count; ++Index)
    {
        const FNetBits& Call = Calls[static_cast<size_t>(Index)];
        (Places != nullptr ? RewriteCall(Call, *Places, LastPlaces) : Call).WriteTo(Writer);
    }
}

bool ReadCalls(FBitReader& Reader, int32 Count, const FNetSnapshotState* Places, FLastPlaces& LastPlaces,
               std::vector<FNetReceivedCall>& OutCalls, FString& OutError)
{
    for (int32 Index = 0; Index < Count; ++Index)
    {
        FNetReceivedCall Call;
        if (!Call.Header.Serialize(Reader))
        {
            OutError = "a remote call's header does not read";
            return false;
        }
        Call.Function = FRemoteFunctionRegistry::Get().FindByIndex(Call.Header.FunctionIndex);
        if (Call.Function == nullptr)
        {
            OutError = "a remote call names no function";
            return false;
        }
        Call.bHasActorPlace = Places != nullptr && Places->FindPlace(Call.Header.ActorNetId, Call.ActorPlace);
        if (Places != nullptr)
        {
            Call.Earlier = FindLastPlace(LastPlaces, Call.Header.ActorNetId);
        }
        Call.Arguments = Reader;
        FRemoteCallLastPlace Last;
        if (!Call.Function->SkipArguments(Reader, Call.GetPlaces(), Last))
        {
            OutError = "a remote call's arguments do not read";
            return false;
        }
        if (Places != nullptr && Last.bHas)
        {
            LastPlaces[Call.Header.ActorNetId] = Last.Place;
        }
        OutCalls.push_back(Call);
    }
    return true;
}
}

bool FNetCallChannel::Queue(const FNetBits& Call, bool bReliable)
{
    if (Call.NumBits > MaxBitsPerPacket || (bReliable && static_cast<int32>(Reliable.size()) >= MaxWaitingReliable))
    {
        return false;
    }
    if (!bReliable && static_cast<int32>(Unreliable.size()) >= MaxWaitingUnreliable)
    {
        Unreliable.pop_front();
    }
    (bReliable ? Reliable : Unreliable).push_back(Call);
    return true;
}

FNetCallChannel::FPlan FNetCallChannel::PlanWrite() const
{
    FPlan Plan;
    int32 BudgetBits = MaxBitsPerPacket;
    Plan.Frame.bHasAck = bAckDue;
    Plan.Frame.Ack = LastReliableRun;
    Plan.Frame.NumReliable = CountFitting(Reliable, BudgetBits);
    Plan.Frame.NumUnreliable = CountFitting(Unreliable, BudgetBits);
    Plan.Frame.FirstReliableSequence = FirstReliableSequence;
    Plan.CallBits = MaxBitsPerPacket - BudgetBits;
    return Plan;
}

int32 FNetCallChannel::GetWriteBits() const
{
    FPlan Plan = PlanWrite();
    FBitMeasurer Measurer;
    Plan.Frame.Serialize(Measurer);
    return Measurer.GetNumBits() + Plan.CallBits;
}

void FNetCallChannel::Write(FBitWriter& Writer, const FNetSnapshotState* Places)
{
    FPlan Plan = PlanWrite();
    Plan.Frame.Serialize(Writer);
    bAckDue = false;
    FLastPlaces LastPlaces;
    WriteCalls(Writer, Reliable, Plan.Frame.NumReliable, Places, LastPlaces);
    WriteCalls(Writer, Unreliable, Plan.Frame.NumUnreliable, Places, LastPlaces);
    Unreliable.erase(Unreliable.begin(), Unreliable.begin() + Plan.Frame.NumUnreliable);
}

bool FNetCallChannel::Read(FBitReader& Reader, const FNetSnapshotState* Places, FNetReceivedCalls& OutCalls,
                           FString& OutError)
{
    FNetCallsFrame Frame;
    if (!Frame.Serialize(Reader))
    {
        OutError = "the remote calls' acknowledgement or number does not read";
        return false;
    }
    OutCalls.bHasAck = Frame.bHasAck;
    OutCalls.Ack = Frame.Ack;
    OutCalls.FirstReliableSequence = Frame.FirstReliableSequence;
    FLastPlaces LastPlaces;
    return ReadCalls(Reader, Frame.NumReliable, Places, LastPlaces, OutCalls.Reliable, OutError) &&
           ReadCalls(Reader, Frame.NumUnreliable, Places, LastPlaces, OutCalls.Unreliable, OutError);
}

void FNetCallChannel::Receive(const FNetReceivedCalls& Calls, std::vector<const FNetReceivedCall*>& OutToRun)
{
    // The other end acknowledges only what it was sent; a number beyond that acknowledges nothing more. Numbers
    // are near the ones this end knows: the acknowledgement near the last one acknowledged, the first reliable
    // call's near the one after the last run here.
    const uint32 LastSent = FirstReliableSequence + static_cast<uint32>(Reliable.size()) - 1;
    const uint32 Ack = ExpandSequence(Calls.Ack, FirstReliableSequence - 1);
    if (Calls.bHasAck && Ack <= LastSent)
    {
        while (!Reliable.empty() && FirstReliableSequence <= Ack)
        {
            Reliable.pop_front();
            ++FirstReliableSequence;
        }
    }
    const uint32 FirstSequence = ExpandSequence(Calls.FirstReliableSequence, LastReliableRun);
    for (size_t Index = 0; Index < Calls.Reliable.size(); ++Index)
    {
        const uint32 Sequence = FirstSequence + static_cast<uint32>(Index);
        if (Sequence == LastReliableRun + 1)
        {
            OutToRun.push_back(&Calls.Reliable[Index]);
            LastReliableRun = Sequence;
        }
    }
    // Told again after every packet with reliable calls, so that a lost acknowledgement is repeated.
    bAckDue = bAckDue || !Calls.Reliable.empty();
    for (const FNetReceivedCall& Call : Calls.Unreliable)
    {
        OutToRun.push_back(&Call);
    }
}
