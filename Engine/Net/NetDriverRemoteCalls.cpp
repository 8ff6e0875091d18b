// Remote calls over the wire: sending a call by its route, and receiving one with its kind, target, ownership
// and arguments checked before it runs.
#include "Net/NetDriver.h"

#include "Net/NetConnection.h"
#include "Net/NetReplicationLayout.h"
#include "Net/NetSnapshotWriter.h"
#include "World/Actor.h"
#include "World/ActorComponent.h"
#include "World/PlayerController.h"
#include "World/WorldLog.h"

namespace
{
// Sends remote calls and runs received ones. SendRemoteCall finds the actor and component a call
// is about, packs header and arguments into one run of bits and queues it: on a client for the
// server, on a server for each open connection the function's kind selects. Queuing is all it
// does; a server's queued calls leave with the next snapshots. In the other direction
// RunRemoteCalls lets the channel choose which received calls are due and passes them one by one
// to RunRemoteCall. Components travel as positions in the list GatherReplicatedComponents fills,
// so both sides must gather them in the same order.
const AActor* ActorOfCall(const UObject& Object)
{
    if (const AActor* Actor = Cast<const AActor>(&Object))
    {
        return Actor;
    }
    const UActorComponent* Component = Cast<const UActorComponent>(&Object);
    return Component != nullptr ? Component->GetOwner() : nullptr;
}
}

// Gives -1 for the actor itself, 0 and up for a replicated component, and INDEX_NONE - 1, which is
// -2, for an object that is neither. The failure value must stay below -1, or SendRemoteCall would
// take it for the actor.
int32 UNetDriver::GetComponentIndex(const UObject& Object, const AActor& Actor) const
{
    if (&Object == &Actor)
    {
        return -1;
    }
    TArray<UActorComponent*> Components;
    GatherReplicatedComponents(Actor, Components);
    for (int32 Index = 0; Index < Components.Num(); ++Index)
    {
        if (Components[Index] == &Object)
        {
            return Index;
        }
    }
    return INDEX_NONE - 1;
}

// The reverse of GetComponentIndex on the receiving side. The index comes from the packet, so one
// past the list gives null: with two components, 0 and 1 are found and 2 is not.
UObject* UNetDriver::FindCallTarget(AActor& Actor, int32 ComponentIndex) const
{
    if (ComponentIndex < 0)
    {
        return &Actor;
    }
    TArray<UActorComponent*> Components;
    GatherReplicatedComponents(Actor, Components);
    return Components.IsValidIndex(ComponentIndex) ? Components[ComponentIndex] : nullptr;
}

void UNetDriver::SendRemoteCall(UObject& Object, const FRemoteFunction& Function, const void* Arguments)
{
    const AActor* Actor = ActorOfCall(Object);
    const uint32 NetId = Registry.Find(Actor);
    // An object without an actor gets the same -2 as a component that does not replicate, so the
    // test below stops both before Actor is dereferenced.
    const int32 ComponentIndex = Actor != nullptr ? GetComponentIndex(Object, *Actor) : INDEX_NONE - 1;
    if (Transport == nullptr || NetId == 0 || ComponentIndex < -1)
    {
        UE_LOG(LogNet, Warning, "The remote call %s on %s cannot be sent: %s", *Function.FullName,
               *Object.GetPathName(),
               Transport == nullptr ? "the connection is closed"
               : NetId == 0         ? "the actor is not known to the other side"
                                    : "the component does not replicate");
        return;
    }
    FNetRemoteCallHeader Header;
    Header.ActorNetId = NetId;
    Header.ComponentIndex = ComponentIndex;
    Header.FunctionIndex = FRemoteFunctionRegistry::Get().GetIndex(Function);
    FBitWriter Writer(MaxNetPacketBytes);
    Header.Serialize(Writer);
    Function.WriteArguments(Arguments, Writer);
    const FNetBits Call = FNetBits::FromWriter(Writer);
    // Checked once after header and arguments, so an overrun in either is caught before anything
    // is queued.
    if (!Writer.IsOk() || Call.NumBits > FNetCallChannel::MaxBitsPerPacket)
    {
        UE_LOG(LogNet, Warning, "The remote call %s does not fit in a packet; it is dropped", *Function.FullName);
        return;
    }
    const bool bReliable = Function.Reliability == ERemoteCallReliability::Reliable;
    if (!bServer)
    {
        if (!ServerCalls.Queue(Call, bReliable))
        {
            ClientClose("the server stopped acknowledging reliable remote calls");
        }
        return;
    }
    // CloseConnection removes its connection from Connections, which would upset the loop over
    // that array, so the connections to close are gathered first.
    TArray<UNetConnection*> Overflowing;
    for (const TObjectPtr<UNetConnection>& Connection : Connections)
    {
        if (Connection.Get() == nullptr || Connection->State != UNetConnection::EState::Open)
        {
            continue;
        }
        // A client call goes only to the connection that owns the actor, any other kind to every
        // open connection the actor is relevant for.
        const APlayerController* Viewer = Connection->PlayerController.Get();
        const bool bToThis = Function.Kind == ERemoteCallKind::Client ? IsOwnedByConnection(*Actor, Viewer)
                                                                       : IsNetRelevantFor(*Actor, Viewer);
        if (bToThis && !Connection->Calls.Queue(Call, bReliable))
        {
            Overflowing.Add(Connection.Get());
        }
    }
    for (UNetConnection* Connection : Overflowing)
    {
        CloseConnection(*Connection, "it stopped acknowledging reliable remote calls");
    }
}

void UNetDriver::RunRemoteCalls(UNetConnection* Connection, FNetCallChannel& Channel, const FNetReceivedCalls& Calls)
{
    std::vector<const FNetReceivedCall*> ToRun;
    Channel.Receive(Calls, ToRun);
    for (const FNetReceivedCall* Call : ToRun)
    {
        // A call may close the connection (too many refusals) or end the driver.
        if (Transport == nullptr || (Connection != nullptr && Connection->State == UNetConnection::EState::Closed))
        {
            return;
        }
        RunRemoteCall(Connection, *Call);
    }
}

void UNetDriver::RunRemoteCall(UNetConnection* Connection, const FNetReceivedCall& Call)
{
    const FNetRemoteCallHeader& Header = Call.Header;
    const FRemoteFunction* Function = Call.Function;
    // A server runs only server calls that clients send; a client runs only client calls and multicasts.
    const bool bKindAllowed = bServer ? Function->Kind == ERemoteCallKind::Server
                                      : Function->Kind != ERemoteCallKind::Server;
    if (!bKindAllowed)
    {
        CountRefused(Connection, FString::Printf("%s is not a call this side runs", *Function->FullName));
        return;
    }
    AActor* Actor = Registry.FindActor(Header.ActorNetId);
    if (Actor == nullptr)
    {
        if (bServer)
        {
            CountRefused(Connection, FString::Printf("%s names an actor that does not exist", *Function->FullName));
        }
        // A client may get a call for an actor that has not arrived yet or has just gone: it is dropped.
        return;
    }
    UObject* Target = FindCallTarget(*Actor, Header.ComponentIndex);
    // The sender picks function and component index separately, so they need not match; the class
    // test keeps a function from being invoked on an object of another class.
    if (Target == nullptr || !Target->IsA(Function->OwnerClass()))
    {
        CountRefused(Connection, FString::Printf("%s names an object that does not have it", *Function->FullName));
        return;
    }
    // Only the server asks for ownership. A client accepts multicasts on actors it does not own.
    if (bServer && !IsOwnedByConnection(*Actor, Connection != nullptr ? Connection->PlayerController.Get() : nullptr))
    {
        CountRefused(Connection,
                     FString::Printf("%s on %s, which the connection does not own", *Function->FullName,
                                     *Actor->GetName()));
        return;
    }
    // The arguments read when the packet was checked, so the call runs or its validation refuses it.
    FBitReader Arguments = Call.Arguments;
    if (Function->ReadAndInvoke(*Target, Arguments, Call.GetPlaces()) == ERemoteCallReceipt::Refused)
    {
        CountRefused(Connection, FString::Printf("%s failed validation", *Function->FullName));
    }
}
