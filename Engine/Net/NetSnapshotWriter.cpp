// The server's side of a snapshot: relevance, per-connection capture with conditions, and delta entries.
#include "Net/NetSnapshotWriter.h"

#include "Movement/Character.h"
#include "Net/NetActorRegistry.h"
#include "Net/NetReplicationLayout.h"
#include "World/Controller.h"
#include "World/Pawn.h"
#include "World/PlayerController.h"
#include "World/PlayerState.h"

namespace
{
bool IsSentTo(ELifetimeCondition Condition, bool bOwner, bool bInitial)
{
    switch (Condition)
    {
    case COND_None:
        return true;
    case COND_OwnerOnly:
        return bOwner;
    case COND_SkipOwner:
        return !bOwner;
    case COND_InitialOnly:
        return bInitial;
    }
    return false;
}

template <typename Message>
FNetBits CaptureMessage(Message Value)
{
    FBitWriter Writer(MaxNetPacketBytes);
    Value.Serialize(Writer);
    return FNetBits::FromWriter(Writer);
}

void WriteEntryKind(FBitWriter& Writer, ENetActorEntry Kind)
{
    SerializeEntryKind(Writer, Kind);
}

// A property's new value. Where the baseline has a value for it (which the client has too), a flag tells whether
// the new one travels as its difference from that one, when as long and shorter so, or whole.
void WritePropertyValue(FBitWriter& Writer, const FNetBits& Value, const FNetBits* Before)
{
    if (Before == nullptr || Before->IsEmpty())
    {
        Value.WriteTo(Writer);
        return;
    }
    const FNetBits Difference = Value.NumBits == Before->NumBits ? FNetBits::Difference(Value, *Before) : FNetBits();
    bool bAsDifference = !Difference.IsEmpty() &&
                         NetSerialization::BitsForSpan(static_cast<uint32>(Before->NumBits - 1)) + Difference.NumBits <
                             Value.NumBits;
    SerializeBool(Writer, bAsDifference);
    if (!bAsDifference)
    {
        Value.WriteTo(Writer);
        return;
    }
    int32 Length = Difference.NumBits;
    SerializeRangedInt(Writer, Length, 1, Before->NumBits);
    Difference.WriteTo(Writer);
}
}

bool IsOwnedByConnection(const AActor& Actor, const APlayerController* Viewer)
{
    return Viewer != nullptr && Actor.GetNetOwner() == Viewer;
}

bool IsNetRelevantFor(const AActor& Actor, const APlayerController* Viewer)
{
    if (!Actor.GetIsReplicated() || Actor.IsActorBeingDestroyed())
    {
        return false;
    }
    return Cast<const APlayerController>(&Actor) == nullptr || &Actor == Viewer;
}

void CaptureActorState(AActor& Actor, FNetActorRegistry& Registry, const APlayerController* Viewer,
                       const FNetActorState* FirstSent, FNetActorState& OutState)
{
    const bool bOwner = IsOwnedByConnection(Actor, Viewer);
    OutState.ClassName = Actor.GetClass()->GetName();

    FNetActorLinks Links;
    Links.OwnerId = Actor.GetOwner() != nullptr ? Registry.GetOrAssign(*Actor.GetOwner()) : 0;
    if (const AController* Controller = Cast<AController>(&Actor))
    {
        Links.PawnId = Controller->GetPawn() != nullptr ? Registry.GetOrAssign(*Controller->GetPawn()) : 0;
        Links.PlayerStateId =
            Controller->GetPlayerState() != nullptr ? Registry.GetOrAssign(*Controller->GetPlayerState()) : 0;
    }
    // The connection controls its own player controller and the pawn that controller possesses.
    const APawn* Pawn = Cast<APawn>(&Actor);
    Links.bAutonomous = Viewer != nullptr && (&Actor == Viewer || (Pawn != nullptr && Pawn->GetController() == Viewer));
    OutState.Links = CaptureMessage(Links);

    // A character the connection controls moves there by prediction and by move responses: after its arrival,
    // its place is not sent to it again.
    if (Links.bAutonomous && Cast<ACharacter>(&Actor) != nullptr && FirstSent != nullptr)
    {
        OutState.Movement = FirstSent->Movement;
    }
    else
    {
        FNetActorMovement Movement;
        Movement.Location = Actor.GetActorLocation();
        Movement.Velocity = Actor.GetVelocity();
        Movement.Rotation = Actor.GetActorRotation();
        OutState.Movement = CaptureMessage(Movement);
    }

    TArray<FNetReplicatedObject> Objects;
    GatherReplicatedObjects(Actor, Objects);
    OutState.Properties.Reset();
    OutState.Properties.AddDefaulted(Objects.Num());
    for (int32 ObjectIndex = 0; ObjectIndex < Objects.Num(); ++ObjectIndex)
    {
        const TArray<FLifetimeProperty>& Properties = *Objects[ObjectIndex].Properties;
        TArray<FNetBits>& Values = OutState.Properties[ObjectIndex];
        Values.AddDefaulted(Properties.Num());
        for (int32 Index = 0; Index < Properties.Num(); ++Index)
        {
            const FLifetimeProperty& Property = Properties[Index];
            if (Property.Condition == COND_InitialOnly && FirstSent != nullptr)
            {
                const bool bWasSent = FirstSent->Properties.IsValidIndex(ObjectIndex) &&
                                      FirstSent->Properties[ObjectIndex].IsValidIndex(Index);
                if (bWasSent)
                {
                    Values[Index] = FirstSent->Properties[ObjectIndex][Index];
                }
                continue;
            }
            if (!IsSentTo(Property.Condition, bOwner, FirstSent == nullptr))
            {
                continue;
            }
            FBitWriter Writer(MaxNetPacketBytes);
            if (Property.WriteValue(*Objects[ObjectIndex].Object, Writer))
            {
                Values[Index] = FNetBits::FromWriter(Writer);
            }
        }
    }
}

bool WriteActorEntry(FBitWriter& Writer, uint32 NetId, uint32 PreviousNetId, const FNetActorState& Current,
                     const FNetActorState* Baseline, int32 ElapsedMilliseconds)
{
    const bool bNew = Baseline == nullptr || Baseline->ClassName != Current.ClassName ||
                      Baseline->Properties.Num() != Current.Properties.Num();
    auto Changed = [bNew](const FNetBits& Now, const FNetBits* Before) {
        return !Now.IsEmpty() && (bNew || Before == nullptr || !(Now == *Before));
    };

    // How many properties changed; when one did (the usual change), its place among all the actor's properties.
    int32 NumChanged = 0;
    int32 NumPropertiesBefore = 0;
    int32 ChangedPlace = 0;
    for (int32 ObjectIndex = 0; !bNew && ObjectIndex < Current.Properties.Num(); ++ObjectIndex)
    {
        const TArray<FNetBits>& Before = Baseline->Properties[ObjectIndex];
        for (int32 Index = 0; Index < Current.Properties[ObjectIndex].Num(); ++Index)
        {
            if (Changed(Current.Properties[ObjectIndex][Index], Before.IsValidIndex(Index) ? &Before[Index] : nullptr))
            {
                ++NumChanged;
                ChangedPlace = NumPropertiesBefore + Index;
            }
        }
        NumPropertiesBefore += Current.Properties[ObjectIndex].Num();
    }
    bool bSendLinks = Changed(Current.Links, bNew ? nullptr : &Baseline->Links);
    bool bSendMovement = Changed(Current.Movement, bNew ? nullptr : &Baseline->Movement);
    if (!bNew && !bSendLinks && !bSendMovement && NumChanged == 0)
    {
        return false;
    }

    SerializeNetIdAfter(Writer, NetId, PreviousNetId);
    WriteEntryKind(Writer, bNew ? ENetActorEntry::New : ENetActorEntry::Changed);
    if (bNew)
    {
        FString ClassName = Current.ClassName;
        SerializeString(Writer, ClassName, MaxNetClassNameBytes);
    }
    // A changed actor of which only the place changed (a character on the move) says so in one bit; otherwise
    // flags tell what follows.
    bool bOnlyPlace = !bNew && !bSendLinks && bSendMovement && NumChanged == 0;
    if (!bNew)
    {
        SerializeBool(Writer, bOnlyPlace);
    }
    // Links come before the place: a new actor's roles depend on them.
    if (!bOnlyPlace)
    {
        SerializeBool(Writer, bSendLinks);
    }
    if (bSendLinks)
    {
        Current.Links.WriteTo(Writer);
    }
    // A new place whole; a changed one as its change from the baseline's, which the client has.
    const bool bBaselinePlace = !bNew && !Baseline->Movement.IsEmpty();
    if (!bOnlyPlace)
    {
        SerializeBool(Writer, bSendMovement);
    }
    if (bSendMovement && bBaselinePlace)
    {
        DecodeNetBits<FNetActorMovement>(Current.Movement)
            .SerializeDelta(Writer, DecodeNetBits<FNetActorMovement>(Baseline->Movement), ElapsedMilliseconds);
    }
    else if (bSendMovement)
    {
        Current.Movement.WriteTo(Writer);
    }
    if (bOnlyPlace)
    {
        return Writer.IsOk();
    }
    // Whether any property follows (a new actor's always do, after its number of objects). A changed actor has as
    // many objects as its baseline, which the client has; when one property of it changed, its place tells which.
    // Otherwise per object whether anything of it follows, and per property whether its value follows.
    bool bAnyProperty = bNew || NumChanged > 0;
    bool bOneProperty = NumChanged == 1;
    if (!bNew && (!SerializeBool(Writer, bAnyProperty) || (bAnyProperty && !SerializeBool(Writer, bOneProperty))))
    {
        return false;
    }
    if (!bAnyProperty)
    {
        return Writer.IsOk();
    }
    if (!bNew && bOneProperty)
    {
        SerializeRangedInt(Writer, ChangedPlace, 0, NumPropertiesBefore - 1);
        for (int32 ObjectIndex = 0; ObjectIndex < Current.Properties.Num(); ++ObjectIndex)
        {
            const int32 NumProperties = Current.Properties[ObjectIndex].Num();
            if (ChangedPlace < NumProperties)
            {
                const TArray<FNetBits>& Before = Baseline->Properties[ObjectIndex];
                WritePropertyValue(Writer, Current.Properties[ObjectIndex][ChangedPlace],
                                   Before.IsValidIndex(ChangedPlace) ? &Before[ChangedPlace] : nullptr);
                break;
            }
            ChangedPlace -= NumProperties;
        }
        return Writer.IsOk();
    }
    int32 NumObjects = Current.Properties.Num();
    if (bNew)
    {
        SerializeRangedInt(Writer, NumObjects, 0, MaxNetObjectsPerActor);
    }
    for (int32 ObjectIndex = 0; ObjectIndex < NumObjects; ++ObjectIndex)
    {
        const TArray<FNetBits>& Values = Current.Properties[ObjectIndex];
        const TArray<FNetBits>* Before = bNew ? nullptr : &Baseline->Properties[ObjectIndex];
        auto Previous = [Before](int32 Index) {
            return Before != nullptr && Before->IsValidIndex(Index) ? &(*Before)[Index] : nullptr;
        };
        bool bObjectChanged = false;
        for (int32 Index = 0; !bObjectChanged && Index < Values.Num(); ++Index)
        {
            bObjectChanged = Changed(Values[Index], Previous(Index));
        }
        SerializeBool(Writer, bObjectChanged);
        for (int32 Index = 0; bObjectChanged && Index < Values.Num(); ++Index)
        {
            bool bSend = Changed(Values[Index], Previous(Index));
            SerializeBool(Writer, bSend);
            if (bSend)
            {
                WritePropertyValue(Writer, Values[Index], Previous(Index));
            }
        }
    }
    return Writer.IsOk();
}

void WriteGoneEntry(FBitWriter& Writer, uint32 NetId, uint32 PreviousNetId)
{
    SerializeNetIdAfter(Writer, NetId, PreviousNetId);
    WriteEntryKind(Writer, ENetActorEntry::Gone);
}
