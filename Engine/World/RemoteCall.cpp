// Remote calls: the registry of functions by stable id, and the routing of a call made on this machine.
#include "World/RemoteCall.h"

#include "World/Actor.h"
#include "World/ActorComponent.h"
#include "World/Controller.h"
#include "World/PlayerController.h"
#include "World/World.h"
#include "World/WorldLog.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <vector>

namespace
{
// A deque keeps every registered function where it is, so the references handed out stay valid.
std::deque<FRemoteFunction>& Functions()
{
    // Built on first use: the registrations are static members initialised at start-up, in an
    // order across source files that the language leaves open, so a namespace-scope container
    // might not exist yet when the first one arrives.
    static std::deque<FRemoteFunction> Registered;
    return Registered;
}

std::unordered_map<uint32, const FRemoteFunction*>& FunctionsById()
{
    static std::unordered_map<uint32, const FRemoteFunction*> ById;
    return ById;
}

// The functions by id, and each one's place in that order; made again when a function registers.
struct FFunctionOrder
{
    std::vector<const FRemoteFunction*> ByIndex;
    std::unordered_map<const FRemoteFunction*, int32> IndexOf;
    uint32 Digest = 2166136261u;
};

// The table is brought up to date on demand, so functions may register in any order and at any
// time before a lookup. A later registration can shift indices: with ids 10 and 30 the second has
// index 1, and once id 20 registers it has index 2.
FFunctionOrder& Order()
{
    static FFunctionOrder Made;
    // Functions are added and never removed, so a differing count is enough to tell that the table
    // is stale. With nothing registered both counts are 0 and the empty table already holds.
    if (Made.ByIndex.size() != Functions().size())
    {
        Made = FFunctionOrder();
        for (const FRemoteFunction& Function : Functions())
        {
            Made.ByIndex.push_back(&Function);
        }
        // Registration order may differ between builds, but ids come from the names alone.
        // Register lets no two functions share an id, so the sort has no ties and gives one
        // possible order.
        std::sort(Made.ByIndex.begin(), Made.ByIndex.end(),
                  [](const FRemoteFunction* A, const FRemoteFunction* B) { return A->Id < B->Id; });
        for (size_t Index = 0; Index < Made.ByIndex.size(); ++Index)
        {
            Made.IndexOf.emplace(Made.ByIndex[Index], static_cast<int32>(Index));
            // Feeds the id in byte by byte, lowest first, by shifting instead of reading memory,
            // so the digest doesn't depend on the machine's byte order: 0x01020304 goes in as 04,
            // 03, 02, 01.
            for (int32 Shift = 0; Shift < 32; Shift += 8)
            {
                Made.Digest = (Made.Digest ^ ((Made.ByIndex[Index]->Id >> Shift) & 0xffu)) * 16777619u;
            }
        }
    }
    return Made;
}

const AActor* ActorOf(const UObject& Object)
{
    if (const AActor* Actor = Cast<const AActor>(&Object))
    {
        return Actor;
    }
    const UActorComponent* Component = Cast<const UActorComponent>(&Object);
    return Component != nullptr ? Component->GetOwner() : nullptr;
}

// A standalone world does not count: it has authority but no clients to send to.
bool IsServer(ENetMode Mode)
{
    return Mode == NM_ListenServer || Mode == NM_DedicatedServer;
}

void LogDropped(const UObject& Object, const FRemoteFunction& Function, const char* Reason)
{
    UE_LOG(LogNet, Warning, "The remote call %s on %s is dropped: %s", *Function.FullName, *Object.GetPathName(),
           Reason);
}
}

FRemoteFunctionRegistry& FRemoteFunctionRegistry::Get()
{
    static FRemoteFunctionRegistry Registry;
    return Registry;
}

uint32 FRemoteFunctionRegistry::MakeId(const FString& FullName)
{
    uint32 Hash = 2166136261u;
    for (const char Character : FullName)
    {
        // Without the cast, a character above 127 would be sign-extended where char is signed and
        // flip the upper bits too, giving another id on such platforms.
        Hash ^= static_cast<unsigned char>(Character);
        Hash *= 16777619u;
    }
    return Hash;
}

const FRemoteFunction& FRemoteFunctionRegistry::Register(const FRemoteFunction& Function)
{
    // Registering the same name twice ends here as well, since equal names make equal ids.
    if (const FRemoteFunction* Existing = FindById(Function.Id))
    {
        checkf(false, "The remote calls %s and %s have the same id %u; rename one of them", *Existing->FullName,
               *Function.FullName, Function.Id);
    }
    // The map must point at the deque's copy, because the argument is usually a temporary from
    // Describe.
    const FRemoteFunction& Registered = Functions().emplace_back(Function);
    FunctionsById().emplace(Registered.Id, &Registered);
    return Registered;
}

const FRemoteFunction* FRemoteFunctionRegistry::FindById(uint32 Id) const
{
    const auto Found = FunctionsById().find(Id);
    return Found != FunctionsById().end() ? Found->second : nullptr;
}

const FRemoteFunction* FRemoteFunctionRegistry::FindByName(const FString& FullName) const
{
    // The name is compared after the lookup because an unregistered name can hash to the id of a
    // registered function.
    const FRemoteFunction* Found = FindById(MakeId(FullName));
    return Found != nullptr && Found->FullName.Equals(FullName) ? Found : nullptr;
}

int32 FRemoteFunctionRegistry::Num() const
{
    return static_cast<int32>(Functions().size());
}

int32 FRemoteFunctionRegistry::GetIndex(const FRemoteFunction& Function) const
{
    const FFunctionOrder& Made = Order();
    // The lookup goes by address, so a copy of a registered function yields -1; pass the reference
    // that Register or a Find method gave.
    const auto Found = Made.IndexOf.find(&Function);
    return Found != Made.IndexOf.end() ? Found->second : -1;
}

const FRemoteFunction* FRemoteFunctionRegistry::FindByIndex(int32 Index) const
{
    const FFunctionOrder& Made = Order();
    return Index >= 0 && Index < static_cast<int32>(Made.ByIndex.size()) ? Made.ByIndex[static_cast<size_t>(Index)]
                                                                         : nullptr;
}

uint32 FRemoteFunctionRegistry::GetTableDigest() const
{
    return Order().Digest;
}

void RemoteCallDetail::LogWrongClass(const UObject& Object, const FRemoteFunction& Function)
{
    UE_LOG(LogNet, Warning, "The remote call %s cannot run on %s, which is a %s", *Function.FullName,
           *Object.GetPathName(), *Object.GetClass()->GetCppName());
}

void RemoteCallDetail::LogFailedValidation(const UObject& Object, const FRemoteFunction& Function)
{
    UE_LOG(LogNet, Warning, "The remote call %s on %s failed validation; the call is dropped", *Function.FullName,
           *Object.GetPathName());
}

ERemoteCallRoute GetRemoteCallRoute(const UObject& Object, const FRemoteFunction& Function)
{
    const AActor* Actor = ActorOf(Object);
    if (Actor == nullptr)
    {
        return ERemoteCallRoute::Drop;
    }
    const ENetMode Mode = Actor->GetNetMode();
    switch (Function.Kind)
    {
    case ERemoteCallKind::Server:
        // Authority is asked before the net mode, which lets standalone worlds and servers share
        // this path.
        if (Actor->HasAuthority())
        {
            return ERemoteCallRoute::RunHere;
        }
        return Mode == NM_Client && Actor->HasLocalNetOwner() ? ERemoteCallRoute::Send : ERemoteCallRoute::Drop;
    case ERemoteCallKind::Client:
        if (!IsServer(Mode) || Actor->HasLocalNetOwner())
        {
            return ERemoteCallRoute::RunHere;
        }
        // Only a player controller as net owner leads to a client that can receive the call.
        return Cast<APlayerController>(Actor->GetNetOwner()) != nullptr ? ERemoteCallRoute::Send
                                                                        : ERemoteCallRoute::Drop;
    case ERemoteCallKind::NetMulticast:
        // A multicast called on a client, or without authority, stays on this machine and is not
        // forwarded to the server.
        return IsServer(Mode) && Actor->HasAuthority() ? ERemoteCallRoute::RunHereAndSend : ERemoteCallRoute::RunHere;
    }
    return ERemoteCallRoute::Drop;
}

void DispatchRemoteCall(UObject& Object, const FRemoteFunction& Function, const void* Arguments)
{
    const ERemoteCallRoute Route = GetRemoteCallRoute(Object, Function);
    if (Route == ERemoteCallRoute::Drop)
    {
        // A multicast on an actor is never dropped by the route, so the last text is for client
        // calls.
        const char* Reason = ActorOf(Object) == nullptr                 ? "it belongs to no actor"
                             : Function.Kind == ERemoteCallKind::Server ? "this machine neither has authority over "
                                                                          "the actor nor owns it"
                                                                        : "no player owns the actor";
        LogDropped(Object, Function, Reason);
        return;
    }
    if (Route == ERemoteCallRoute::RunHere || Route == ERemoteCallRoute::RunHereAndSend)
    {
        // The local run comes before the send, so remote calls made inside the implementation go
        // out ahead of this one. A refusal is logged by Invoke itself, and its result is not
        // needed here.
        Function.Invoke(Object, Arguments);
    }
    if (Route == ERemoteCallRoute::Send || Route == ERemoteCallRoute::RunHereAndSend)
    {
        const UWorld* World = Object.GetWorld();
        IRemoteCallTransport* Transport = World != nullptr ? World->GetRemoteCallTransport() : nullptr;
        if (Transport == nullptr)
        {
            // A multicast that gets here has already run locally; only its sending is given up.
            LogDropped(Object, Function, "the world has no network connection");
            return;
        }
        // Arguments points to a tuple on the stack of the calling function, so the transport has
        // to serialise or copy it before returning.
        Transport->SendRemoteCall(Object, Function, Arguments);
    }
}
