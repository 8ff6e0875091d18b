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

void WriteCalls(FBitWriter& Writer, const std::deque<FNetBits>& Calls, int32 Count)
{
    for (int32 Index = 0; Index < Count; ++Index)
    {
        Calls[static_cast<size_t>(Index)].WriteTo(Writer);
    }
}

bool ReadCalls(FBitReader& Reader, int32 Count, std::vector<FNetReceivedCall>& OutCalls, FString& OutError)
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
        Call.Arguments = Reader;
        if (!Call.Function->SkipArguments(Reader))
        {
            OutError = "a remote call's arguments do not read";
            return false;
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

void FNetCallChannel::Write(FBitWriter& Writer)
{
    SerializeBool(Writer, bAckDue);
    if (bAckDue)
    {
        SerializeSequence(Writer, LastReliableRun);
        bAckDue = false;
    }
    int32 BudgetBits = MaxBitsPerPacket;
    int32 NumReliable = CountFitting(Reliable, BudgetBits);
    int32 NumUnreliable = CountFitting(Unreliable, BudgetBits);
    bool bAnyCalls = NumReliable + NumUnreliable > 0;
    SerializeBool(Writer, bAnyCalls);
    if (!bAnyCalls)
    {
        return;
    }
    SerializeRangedInt(Writer, NumReliable, 0, MaxCallsPerPacket);
    SerializeRangedInt(Writer, NumUnreliable, 0, MaxCallsPerPacket);
    if (NumReliable > 0)
    {
        SerializeSequence(Writer, FirstReliableSequence);
        WriteCalls(Writer, Reliable, NumReliable);
    }
    WriteCalls(Writer, Unreliable, NumUnreliable);
    Unreliable.erase(Unreliable.begin(), Unreliable.begin() + NumUnreliable);
}

bool FNetCallChannel::Read(FBitReader& Reader, FNetReceivedCalls& OutCalls, FString& OutError)
{
    bool bAnyCalls = false;
    if (!SerializeBool(Reader, OutCalls.bHasAck) || (OutCalls.bHasAck && !SerializeSequence(Reader, OutCalls.Ack)) ||
        !SerializeBool(Reader, bAnyCalls))
    {
        OutError = "the remote calls' acknowledgement does not read";
        return false;
    }
    int32 NumReliable = 0;
    int32 NumUnreliable = 0;
    if (bAnyCalls && (!SerializeRangedInt(Reader, NumReliable, 0, MaxCallsPerPacket) ||
                      !SerializeRangedInt(Reader, NumUnreliable, 0, MaxCallsPerPacket)))
    {
        OutError = "the number of remote calls does not read";
        return false;
    }
    if (NumReliable > 0 && (!SerializeSequence(Reader, OutCalls.FirstReliableSequence) ||
                            OutCalls.FirstReliableSequence == 0 ||
                            OutCalls.FirstReliableSequence > NetProtocol::MaxSequence - MaxCallsPerPacket))
    {
        OutError = "the reliable calls' number does not read";
        return false;
    }
    return ReadCalls(Reader, NumReliable, OutCalls.Reliable, OutError) &&
           ReadCalls(Reader, NumUnreliable, OutCalls.Unreliable, OutError);
}

void FNetCallChannel::Receive(const FNetReceivedCalls& Calls, std::vector<const FNetReceivedCall*>& OutToRun)
{
    // The other end acknowledges only what it was sent; a number beyond that acknowledges nothing more.
    const uint32 LastSent = FirstReliableSequence + static_cast<uint32>(Reliable.size()) - 1;
    if (Calls.bHasAck && Calls.Ack <= LastSent)
    {
        while (!Reliable.empty() && FirstReliableSequence <= Calls.Ack)
        {
            Reliable.pop_front();
            ++FirstReliableSequence;
        }
    }
    for (size_t Index = 0; Index < Calls.Reliable.size(); ++Index)
    {
        const uint32 Sequence = Calls.FirstReliableSequence + static_cast<uint32>(Index);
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
