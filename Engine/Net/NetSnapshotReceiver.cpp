// The client's side of snapshots: entries read against the baseline, actors spawned with their roles, and the
// world brought to the snapshot: links, places, property values with their notifies, and actors gone.
#include "Net/NetSnapshotReceiver.h"

#include "Movement/Character.h"
#include "Net/NetActorRegistry.h"
#include "Net/NetReplicationLayout.h"
#include "World/Controller.h"
#include "World/GameInstance.h"
#include "World/GameStateBase.h"
#include "World/LocalPlayer.h"
#include "World/Pawn.h"
#include "World/PlayerController.h"
#include "World/PlayerState.h"
#include "World/World.h"
#include "World/WorldLog.h"

namespace
{
// Rebuilds a full snapshot state from a delta and then moves the world to it. Receive copies the
// baseline out of Received, lets ReadEntry edit that copy entry by entry, and keeps it only when
// the packet reads to its end. Actors are spawned while reading, since the layout of their
// properties comes from the live objects; a failed read destroys them again. Apply then compares
// the kept state with Applied, the record of what was last put on each actor, and touches what
// differs. Links to actors not here yet wait in UnresolvedLinks, and the places of simulated pawns
// go to Proxies.
template <typename Message>
bool ReadCanonicalBits(FBitReader& Reader, FNetBits& OutBits)
{
    Message Value;
    // The value is written out again so that what is kept has one form: later steps compare
    // places, links and properties bit by bit, and equal values must give equal bits.
    FBitWriter Canonical(MaxNetPacketBytes);
    if (!Value.Serialize(Reader) || !Value.Serialize(Canonical))
    {
        return false;
    }
    OutBits = FNetBits::FromWriter(Canonical);
    return true;
}

// A place that changed since Base: whole when Base is null (a new actor), else as the changes.
bool ReadMovement(FBitReader& Reader, const FNetBits* Base, int32 ElapsedMilliseconds, FNetBits& OutBits)
{
    if (Base == nullptr)
    {
        return ReadCanonicalBits<FNetActorMovement>(Reader, OutBits);
    }
    FNetActorMovement Value;
    FBitWriter Canonical(MaxNetPacketBytes);
    if (!Value.SerializeDelta(Reader, DecodeNetBits<FNetActorMovement>(*Base), ElapsedMilliseconds) ||
        !Value.Serialize(Canonical))
    {
        return false;
    }
    // The whole place is kept, not the change, so that a later snapshot can use this one as its
    // baseline.
    OutBits = FNetBits::FromWriter(Canonical);
    return true;
}

// A property's new value into Value, which holds the baseline's when it has one: then a flag tells whether the
// new one came whole or as its difference from that, which must make a value that reads and is written alike.
bool ReadPropertyValue(FBitReader& Reader, const FLifetimeProperty& Property, FNetBits& Value)
{
    bool bAsDifference = false;
    // With no baseline value there is nothing to differ from, so the stream holds no flag and the
    // value is whole.
    if (!Value.IsEmpty() && !SerializeBool(Reader, bAsDifference))
    {
        return false;
    }
    FBitWriter Canonical(MaxNetPacketBytes);
    if (!bAsDifference)
    {
        if (!Property.ReadValue(Reader, Canonical))
        {
            return false;
        }
        Value = FNetBits::FromWriter(Canonical);
        return true;
    }
    int32 Length = 0;
    FNetBits Difference;
    // The difference may be shorter than the value but not longer: against a baseline value of 32
    // bits the length is read as 1 to 32.
    if (!SerializeRangedInt(Reader, Length, 1, Value.NumBits) || !FNetBits::Read(Reader, Length, Difference))
    {
        return false;
    }
    const FNetBits Changed = FNetBits::ApplyDifference(Value, Difference);
    FBitReader ChangedReader = Changed.MakeReader();
    // The patched bits did not come through ReadValue, so they are read once here; bits that do
    // not come back identical are refused before they can become a baseline.
    if (!Property.ReadValue(ChangedReader, Canonical) || !(FNetBits::FromWriter(Canonical) == Changed))
    {
        return false;
    }
    Value = Changed;
    return true;
}

// The one property of a changed actor that changed: its place among all NumProperties of Objects, and its value.
bool ReadOneProperty(FBitReader& Reader, const TArray<FNetReplicatedObject>& Objects, int32 NumProperties,
                     TArray<TArray<FNetBits>>& Values)
{
    int32 Place = 0;
    if (NumProperties == 0 || !SerializeRangedInt(Reader, Place, 0, NumProperties - 1))
    {
        return false;
    }
    for (int32 ObjectIndex = 0; ObjectIndex < Objects.Num(); ++ObjectIndex)
    {
        const TArray<FLifetimeProperty>& Properties = *Objects[ObjectIndex].Properties;
        // Counts down through the objects: with 3, 0 and 4 properties, place 5 becomes 2 after the
        // first, stays 2 after the second, and names index 2 of the third. Values must already be
        // sized to match Objects.
        if (Place < Properties.Num())
        {
            return ReadPropertyValue(Reader, Properties[Place], Values[ObjectIndex][Place]);
        }
        Place -= Properties.Num();
    }
    return false;
}
}

FNetSnapshotReceiver::EResult FNetSnapshotReceiver::Receive(FBitReader& Reader, UWorld& World,
                                                            FNetSnapshotHeader& OutHeader,
                                                            const FReadRest& ReadRest)
{
    if (!OutHeader.Serialize(Reader) || !OutHeader.ResolveSequence(GetLatestSequence()))
    {
        return EResult::Malformed;
    }
    // An equal sequence is stale too, which drops duplicates. With nothing received the latest is
    // 0, so a first snapshot has to be numbered 1 or higher.
    if (OutHeader.Sequence <= GetLatestSequence())
    {
        return EResult::Stale;
    }
    FNetSnapshotState State;
    // Baseline 0 means a whole snapshot: State starts empty, so an entry that is not new fails to
    // read.
    if (OutHeader.Baseline != 0)
    {
        const auto Base = std::find_if(Received.begin(), Received.end(), [&OutHeader](const FNetSnapshotState& Kept) {
            return Kept.Sequence == OutHeader.Baseline;
        });
        if (Base == Received.end())
        {
            return EResult::MissingBaseline;
        }
        // A copy, since the baseline may serve again. Actors without an entry in the packet keep
        // the state they have here.
        State = *Base;
    }
    // State still holds the baseline's time here. Both the resolving and the elapsed time need it,
    // so they come before State takes the new time: a baseline at 5000 and a snapshot at 5050 give
    // 50.
    OutHeader.ResolveTime(State.ServerMilliseconds);
    const int32 ElapsedMilliseconds =
        OutHeader.Baseline != 0 ? static_cast<int32>(OutHeader.ServerMilliseconds - State.ServerMilliseconds) : 0;
    State.Sequence = OutHeader.Sequence;
    State.ServerMilliseconds = OutHeader.ServerMilliseconds;

    TArray<AActor*> Spawned;
    bool bRead = true;
    uint32 NetId = 0;
    for (int32 Entry = 0; bRead && Entry < OutHeader.NumEntries; ++Entry)
    {
        // The id of the previous entry goes in and the new one comes out in the same variable,
        // starting from 0, as the writer encodes it.
        bRead = SerializeNetIdAfter(Reader, NetId, NetId) &&
                ReadEntry(Reader, World, State, NetId, ElapsedMilliseconds, Spawned);
    }
    // ReadRest runs only after all entries have read, so it sees the finished state. Bits left
    // over after it make the whole packet malformed.
    bRead = bRead && ReadRest(Reader, State) && Reader.Align() && Reader.IsAtEnd();
    if (!bRead)
    {
        // Only actors spawned by this call are undone. State is dropped with them, so Received and
        // Applied remain as they were.
        for (AActor* Actor : Spawned)
        {
            Registry.Remove(Registry.Find(Actor));
            Actor->Destroy();
        }
        return EResult::Malformed;
    }

    // Stale snapshots were turned away above, so the deque is in rising sequence and its front is
    // the oldest. State is moved from here; Apply reads the stored one.
    Received.push_back(std::move(State));
    while (static_cast<int32>(Received.size()) > MaxKeptSnapshots)
    {
        Received.pop_front();
    }
    Apply(Received.back(), OutHeader.GetServerTimeSeconds());
    return EResult::Applied;
}

// Works on a copy of the actor's state and stores it back only at the end. The reads must follow
// WriteActorEntry step for step, because nothing in the stream marks where a field begins.
bool FNetSnapshotReceiver::ReadEntry(FBitReader& Reader, UWorld& World, FNetSnapshotState& State, uint32 NetId,
                                     int32 ElapsedMilliseconds, TArray<AActor*>& Spawned)
{
    ENetActorEntry Kind = ENetActorEntry::Changed;
    if (!SerializeEntryKind(Reader, Kind))
    {
        return false;
    }
    const auto Existing = State.Actors.find(NetId);
    if (Kind == ENetActorEntry::Gone)
    {
        if (Existing == State.Actors.end())
        {
            return false;
        }
        // Only the state loses the actor here; Apply destroys it once the whole packet has read.
        State.Actors.erase(Existing);
        return true;
    }

    const bool bNew = Kind == ENetActorEntry::New;
    if (!bNew && Existing == State.Actors.end())
    {
        return false;
    }
    // A new entry starts blank even if the baseline knows the id, since the server also sends one
    // when the number of objects differs.
    FNetActorState ActorState = bNew ? FNetActorState() : Existing->second;
    if (bNew && !SerializeString(Reader, ActorState.ClassName, MaxNetClassNameBytes))
    {
        return false;
    }
    // A changed actor of which only the place changed says so; otherwise flags tell whether the links and the
    // place follow.
    bool bOnlyPlace = false;
    bool bLinks = false;
    bool bMovement = false;
    if (!bNew && !SerializeBool(Reader, bOnlyPlace))
    {
        return false;
    }
    bMovement = bOnlyPlace;
    const FNetBits BaseMovement = ActorState.Movement;
    // The order of these terms is the order on the wire, and a term whose flag is false reads
    // nothing. A place is read whole when there is no earlier one to change. A new actor must
    // bring both links and place, because spawning needs them.
    if ((!bOnlyPlace && !SerializeBool(Reader, bLinks)) ||
        (bLinks && !ReadCanonicalBits<FNetActorLinks>(Reader, ActorState.Links)) ||
        (!bOnlyPlace && !SerializeBool(Reader, bMovement)) ||
        (bMovement && !ReadMovement(Reader, bNew || BaseMovement.IsEmpty() ? nullptr : &BaseMovement,
                                    ElapsedMilliseconds, ActorState.Movement)) ||
        (bNew && (!bLinks || !bMovement)))
    {
        return false;
    }

    AActor* Actor = Registry.FindActor(NetId);
    if (Actor != nullptr && Actor->GetClass()->GetName() != ActorState.ClassName)
    {
        return false;
    }
    // An entry can be new against an old baseline while its actor already stands here from a later
    // snapshot; that actor is reused. A changed entry whose actor is missing spawns it from the
    // state's links and place.
    if (Actor == nullptr)
    {
        Actor = SpawnReplicatedActor(World, ActorState.ClassName, DecodeNetBits<FNetActorLinks>(ActorState.Links),
                                     DecodeNetBits<FNetActorMovement>(ActorState.Movement));
        if (Actor == nullptr)
        {
            return false;
        }
        // Registered at once, so that Apply can resolve links to it whichever actor it handles
        // first. Spawned lets Receive take it back.
        Registry.Add(NetId, *Actor);
        Spawned.Add(Actor);
    }

    // Two cases carry no flag: a new actor, whose properties always follow, and a change of place
    // alone, which ends here.
    bool bAnyProperty = bNew;
    if (!bNew && !bOnlyPlace && !SerializeBool(Reader, bAnyProperty))
    {
        return false;
    }
    if (!bAnyProperty)
    {
        State.Actors[NetId] = std::move(ActorState);
        return true;
    }
    TArray<FNetReplicatedObject> Objects;
    GatherReplicatedObjects(*Actor, Objects);
    int32 NumObjects = ActorState.Properties.Num();
    // A changed actor keeps its baseline's count, a new one sends it. Either way it must equal the
    // objects gathered here, or the indexes would name different properties on the two ends.
    if ((bNew && !SerializeRangedInt(Reader, NumObjects, 0, MaxNetObjectsPerActor)) || NumObjects != Objects.Num())
    {
        return false;
    }
    ActorState.Properties.SetNum(NumObjects);
    int32 NumActorProperties = 0;
    for (int32 ObjectIndex = 0; ObjectIndex < NumObjects; ++ObjectIndex)
    {
        // Slots added here are empty, which stands for a value not sent. The sum bounds the place
        // that ReadOneProperty reads, so it has to equal the server's total.
        ActorState.Properties[ObjectIndex].SetNum(Objects[ObjectIndex].Properties->Num());
        NumActorProperties += Objects[ObjectIndex].Properties->Num();
    }
    bool bOneProperty = false;
    if (!bNew && (!SerializeBool(Reader, bOneProperty) ||
                  (bOneProperty && !ReadOneProperty(Reader, Objects, NumActorProperties, ActorState.Properties))))
    {
        return false;
    }
    for (int32 ObjectIndex = 0; !bOneProperty && ObjectIndex < NumObjects; ++ObjectIndex)
    {
        const TArray<FLifetimeProperty>& Properties = *Objects[ObjectIndex].Properties;
        TArray<FNetBits>& Values = ActorState.Properties[ObjectIndex];
        const int32 NumProperties = Properties.Num();
        Values.SetNum(NumProperties);
        bool bObjectChanged = false;
        if (!SerializeBool(Reader, bObjectChanged))
        {
            return false;
        }
        for (int32 Index = 0; bObjectChanged && Index < NumProperties; ++Index)
        {
            bool bPresent = false;
            if (!SerializeBool(Reader, bPresent))
            {
                return false;
            }
            // The baseline's value stays. For a new actor the slot stays empty, as with an
            // owner-only property of an actor this client does not own.
            if (!bPresent)
            {
                continue;
            }
            if (!ReadPropertyValue(Reader, Properties[Index], Values[Index]))
            {
                return false;
            }
        }
    }
    State.Actors[NetId] = std::move(ActorState);
    return true;
}

AActor* FNetSnapshotReceiver::SpawnReplicatedActor(UWorld& World, const FString& ClassName,
                                                   const FNetActorLinks& Links, const FNetActorMovement& Movement)
{
    UClass* Class = FindObjectClass(ClassName);
    if (Class == nullptr || !Class->IsChildOf(AActor::StaticClass()))
    {
        UE_LOG(LogNet, Warning, "A snapshot names the class %s, which is not an actor class here", *ClassName);
        return nullptr;
    }
    const FTransform Transform(Movement.Rotation, Movement.Location);
    // Spawning is deferred so that the roles and the local player can be set before
    // FinishSpawning. The owner is left null, since it may be in an entry not read yet; ApplyLinks
    // sets it.
    AActor* Actor = World.SpawnActorDeferred<AActor>(Class, Transform, nullptr, nullptr,
                                                     ESpawnActorCollisionHandlingMethod::AlwaysSpawn);
    if (Actor == nullptr)
    {
        return nullptr;
    }
    // The roles are in place before anything of the actor begins play.
    Actor->SetRole(Links.bAutonomous ? ROLE_AutonomousProxy : ROLE_SimulatedProxy);
    Actor->SetRemoteRole(ROLE_Authority);
    if (Links.bAutonomous)
    {
        if (APlayerController* Controller = Cast<APlayerController>(Actor))
        {
            UGameInstance* GameInstance = World.GetGameInstance();
            if (ULocalPlayer* Player = GameInstance != nullptr ? GameInstance->GetFirstGamePlayer() : nullptr)
            {
                Controller->SetPlayer(Player);
            }
        }
    }
    // An actor that did not survive its own start counts as not spawned, which makes the snapshot
    // malformed.
    if (!Actor->FinishSpawning(Transform) || !IsValid(Actor))
    {
        return nullptr;
    }
    if (AGameStateBase* GameState = Cast<AGameStateBase>(Actor))
    {
        World.SetGameState(GameState);
    }
    return Actor;
}

bool FNetSnapshotReceiver::ApplyLinks(AActor& Actor, const FNetBits& Bits)
{
    const FNetActorLinks Links = DecodeNetBits<FNetActorLinks>(Bits);
    bool bResolved = true;
    auto Resolve = [this, &bResolved](uint32 NetId) -> AActor* {
        // Id 0 means no actor and counts as resolved; any other id that is not found makes
        // ApplyLinks return false, and Apply then tries again.
        AActor* Found = NetId != 0 ? Registry.FindActor(NetId) : nullptr;
        bResolved = bResolved && (NetId == 0 || Found != nullptr);
        return Found;
    };
    AActor* Owner = Resolve(Links.OwnerId);
    // While the named owner is missing, the old one stays; only id 0 clears it.
    if (Owner != Actor.GetOwner() && (Links.OwnerId == 0 || Owner != nullptr))
    {
        Actor.SetOwner(Owner);
    }
    // Set before Apply looks at the local role, which decides whether the place is interpolated,
    // predicted or set directly.
    Actor.SetRole(Links.bAutonomous ? ROLE_AutonomousProxy : ROLE_SimulatedProxy);
    if (AController* Controller = Cast<AController>(&Actor))
    {
        APawn* Pawn = Cast<APawn>(Resolve(Links.PawnId));
        APlayerState* PlayerState = Cast<APlayerState>(Resolve(Links.PlayerStateId));
        // A missing pawn holds back both links. A missing player state does not: it is passed as
        // null and set when the links are applied again.
        if (Pawn != nullptr || Links.PawnId == 0)
        {
            Controller->SetLinksFromServer(Pawn, PlayerState);
        }
    }
    return bResolved;
}

void FNetSnapshotReceiver::Apply(const FNetSnapshotState& State, double ServerTimeSeconds)
{
    // Runs over Applied rather than the previous snapshot, so it also catches actors missing from
    // a whole snapshot without a gone entry.
    for (auto Known = Applied.begin(); Known != Applied.end();)
    {
        if (State.Actors.count(Known->first) != 0)
        {
            ++Known;
            continue;
        }
        if (AActor* Actor = Registry.FindActor(Known->first))
        {
            Actor->Destroy();
        }
        Registry.Remove(Known->first);
        UnresolvedLinks.erase(Known->first);
        Proxies.Forget(Known->first);
        Known = Applied.erase(Known);
    }

    for (const auto& [NetId, ActorState] : State.Actors)
    {
        AActor* Actor = Registry.FindActor(NetId);
        if (Actor == nullptr)
        {
            continue;
        }
        // Compared with what was last applied, not with the baseline. If snapshot 5 had a value of
        // 1 and 7 made it 2, then snapshot 9, built on 5 with the value back at 1, has no entry
        // for it, yet 1 differs from the 2 recorded here and is applied.
        FNetActorState& Done = Applied[NetId];
        Done.ClassName = ActorState.ClassName;
        // Links are recorded even when some id is missing, so equality alone would end the
        // attempts; the set keeps them going.
        if (!(Done.Links == ActorState.Links) || UnresolvedLinks.count(NetId) != 0)
        {
            Done.Links = ActorState.Links;
            if (ApplyLinks(*Actor, ActorState.Links))
            {
                UnresolvedLinks.erase(NetId);
            }
            else
            {
                UnresolvedLinks.insert(NetId);
            }
        }
        // Other machines' pawns take every snapshot's place, changed or not, so that one standing still is
        // interpolated as standing still.
        if (Actor->GetLocalRole() == ROLE_SimulatedProxy && Cast<APawn>(Actor) != nullptr)
        {
            Done.Movement = ActorState.Movement;
            const FNetActorMovement Movement = DecodeNetBits<FNetActorMovement>(ActorState.Movement);
            Proxies.AddSample(NetId, ServerTimeSeconds, Movement.Location, Movement.Rotation);
        }
        else if (!(Done.Movement == ActorState.Movement))
        {
            Done.Movement = ActorState.Movement;
            // The client's own character moves by its prediction; the server corrects it through move responses.
            const bool bPredicted = Actor->GetLocalRole() == ROLE_AutonomousProxy && Cast<ACharacter>(Actor) != nullptr;
            if (!bPredicted)
            {
                const FNetActorMovement Movement = DecodeNetBits<FNetActorMovement>(ActorState.Movement);
                Actor->SetActorLocationAndRotation(Movement.Location, Movement.Rotation, false, nullptr,
                                                   ETeleportType::TeleportPhysics);
            }
        }
        TArray<FNetReplicatedObject> Objects;
        GatherReplicatedObjects(*Actor, Objects);
        Done.Properties.SetNum(ActorState.Properties.Num());
        for (int32 ObjectIndex = 0; ObjectIndex < ActorState.Properties.Num() && ObjectIndex < Objects.Num();
             ++ObjectIndex)
        {
            const TArray<FLifetimeProperty>& Properties = *Objects[ObjectIndex].Properties;
            const TArray<FNetBits>& Values = ActorState.Properties[ObjectIndex];
            TArray<FNetBits>& DoneValues = Done.Properties[ObjectIndex];
            DoneValues.SetNum(Values.Num());
            for (int32 Index = 0; Index < Values.Num() && Index < Properties.Num(); ++Index)
            {
                // An empty value was not sent and leaves the object alone. The test is against the
                // last applied value, not the live one, so a local change stays until the server's
                // value changes.
                if (Values[Index].IsEmpty() || Values[Index] == DoneValues[Index])
                {
                    continue;
                }
                DoneValues[Index] = Values[Index];
                FBitReader ValueReader = Values[Index].MakeReader();
                // Comes after this actor's links and place, so a notify finds those in step with
                // the snapshot, while actors later in the loop may still show the previous one.
                Properties[Index].ApplyWireValue(*Objects[ObjectIndex].Object, ValueReader);
            }
        }
    }
}

void FNetSnapshotReceiver::DestroyReplicatedActors()
{
    for (const auto& [NetId, ActorState] : Applied)
    {
        if (AActor* Actor = Registry.FindActor(NetId))
        {
            Actor->Destroy();
        }
        Registry.Remove(NetId);
    }
    // With Received empty the latest sequence is 0 again, so numbering can restart from 1; with
    // Applied empty, values are applied afresh.
    Applied.clear();
    Received.clear();
    UnresolvedLinks.clear();
    Proxies.Reset();
}
