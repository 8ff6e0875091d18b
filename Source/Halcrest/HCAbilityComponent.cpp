// The ability component's frame: class loading, the kit and its snapshots, the getters and the use routing.
#include "HCAbilityComponent.h"

#include "Core/Log.h"
#include "HCCodeFx.h"
#include "HCDataFile.h"
#include "World/Actor.h"
#include "World/RemoteCall.h"
#include "World/Replication.h"
#include "World/SceneComponent.h"
#include "World/World.h"

#include <algorithm>
#include <cstdlib>

// Loads a class by name, builds its ability kit where the owner has authority, and copies the
// kit's state into snapshots that replicate to the owning client. A use runs from UseAbility,
// directly or through ServerUse, into TryUseAbility, which lets the kit spend, runs the effect and
// refreshes the snapshots. The getters read the kit under authority and the snapshots elsewhere.
// One slot indexes both AbilityEntries and ClassDefinition.abilities, so the two are replaced
// together, and the kit has to be rebuilt whenever the definition or the modifiers change.
IMPLEMENT_REMOTE_CALL(UHCAbilityComponent, ServerUse, Server, Reliable, NoValidation, int32);
IMPLEMENT_REMOTE_CALL(UHCAbilityComponent, MulticastFx, NetMulticast, Unreliable, NoValidation, int32, FVector,
                      FRotator);

namespace
{
constexpr int32 MaxSnapCharges = 255;
}

UHCAbilityComponent::UHCAbilityComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    SetIsReplicatedByDefault(true);
}

void UHCAbilityComponent::BeginPlay()
{
    Super::BeginPlay();
    // Clients load the class too (without a kit), so that they can name, show and request their abilities.
    if (!Kit)
    {
        // Skipped when a kit already exists, because loading again would clear its modifiers and
        // start it afresh.
        LoadClassData(ClassId);
    }
}

void UHCAbilityComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                        FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    if (Kit && OwnerHasAuthority())
    {
        Kit->Tick(DeltaTime);
        // Runs each tick because cooldowns and the resource can change with time alone, without
        // any use.
        UpdateAbilitySnapshots();
    }
}

void UHCAbilityComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(OutLifetimeProps);
    // Goes to every client, as each needs the entries to look up the effect of a MulticastFx slot.
    // The snapshots below reach the owner only; on other clients they keep their defaults, so
    // CanUse is false there.
    DOREPLIFETIME_WITH_NOTIFY(UHCAbilityComponent, ClassId, OnRep_ClassId, COND_None, REPNOTIFY_OnChanged);
    DOREPLIFETIME_CONDITION(UHCAbilityComponent, SnapResource, COND_OwnerOnly);
    DOREPLIFETIME_CONDITION(UHCAbilityComponent, SnapResourceMax, COND_OwnerOnly);
    DOREPLIFETIME_CONDITION(UHCAbilityComponent, SnapCooldown, COND_OwnerOnly);
    DOREPLIFETIME_CONDITION(UHCAbilityComponent, SnapCharges, COND_OwnerOnly);
}

void UHCAbilityComponent::OnRep_ClassId()
{
    LoadClassData(ClassId);
}

bool UHCAbilityComponent::LoadClassData(FName InClassId)
{
    const FString Name = InClassId.ToString();
    // Checked before the name becomes part of a file path.
    if (!IsSafeDataName(Name))
    {
        UE_LOG(LogTemp, Warning, TEXT("HC_ABILITY refused class name %s: only letters, digits and _ may name a class"),
               *Name);
        return false;
    }
    const TSharedPtr<FJsonObject> Root = LoadDataFileObject(MakeDataFilePath("classes", Name));
    if (!Root)
    {
        UE_LOG(LogTemp, Error, TEXT("HC_ABILITY cannot load class %s"), *Name);
        return false;
    }
    FHCClassData Data = ReadClassData(*Root);
    const std::vector<std::string> Problems = HalcrestCore::ValidateClassDef(Data.Definition);
    if (!Problems.empty())
    {
        UE_LOG(LogTemp, Error, TEXT("HC_ABILITY invalid class %s: %s"), *Name, *FString(Problems.front().c_str()));
        return false;
    }

    // Members change only from here on, after every check has passed, so a failed load leaves the
    // previous class usable.
    ClassId = InClassId;
    ClassDefinition = std::move(Data.Definition);
    AbilityEntries = std::move(Data.Entries);
    // The modifiers belonged to the previous class; a caller that wants some on the new one must
    // apply them after loading.
    Modifiers.clear();
    if (OwnerHasAuthority())
    {
        RebuildKit();
        UpdateAbilitySnapshots();
    }
    return true;
}

void UHCAbilityComponent::ApplyAbilityModifiers(const std::vector<HalcrestCore::AbilityModifier>& List)
{
    if (!Kit || !OwnerHasAuthority())
    {
        return;
    }
    Modifiers = List;
    RebuildKit();
    UpdateAbilitySnapshots();
}

void UHCAbilityComponent::RebuildKit()
{
    // Reads ClassDefinition and Modifiers as they stand, so both must be set first. Cooldowns
    // running in the old kit are dropped with it.
    Kit = std::make_unique<HalcrestCore::AbilityKit>(HalcrestCore::BuildAbilityKit(ClassDefinition, Modifiers));
}

void UHCAbilityComponent::UpdateAbilitySnapshots()
{
    if (!Kit)
    {
        return;
    }
    SnapResource = Kit->Resource();
    SnapResourceMax = Kit->ResourceMax();
    const int32 Count = GetAbilityCount();
    // Sized to the class each time, so that a slot means the same in the snapshots as in the
    // entries, even after a class with fewer abilities is loaded.
    SnapCooldown.SetNum(Count);
    SnapCharges.SetNum(Count);
    for (int32 Slot = 0; Slot < Count; ++Slot)
    {
        const int32 Id = AbilityIdAt(Slot);
        SnapCooldown[Slot] = Kit->CooldownRemaining(Id);
        // A byte on the wire: more charges than it holds show as full, never wrapped.
        SnapCharges[Slot] = static_cast<uint8>(std::clamp(Kit->Charges(Id), 0, MaxSnapCharges));
    }
}

void UHCAbilityComponent::UseAbility(int32 Slot)
{
    if (OwnerHasAuthority())
    {
        TryUseAbility(Slot);
        return;
    }
    // Only spares a request the server would refuse: the snapshots may lag behind, and
    // TryUseAbility decides again there. Until the first snapshot arrives SnapCharges has no such
    // index and nothing is sent.
    if (IsLoadedSlot(Slot) && SnapCharges.IsValidIndex(Slot) && SnapCharges[Slot] != 0 &&
        SnapResource >= GetAbilityCost(Slot))
    {
        ServerUse(Slot);
    }
}

void UHCAbilityComponent::ServerUse_Implementation(int32 Slot)
{
    // The slot is whatever the client sent; TryUseAbility turns down one outside the class.
    TryUseAbility(Slot);
}

bool UHCAbilityComponent::TryUseAbility(int32 Slot)
{
    if (!Kit || !IsLoadedSlot(Slot))
    {
        return false;
    }
    // A copy: the effect may reload the class, which replaces the entries.
    const FHCAbilityEntry Entry = AbilityEntries[Slot];
    // The order matters: TryUse spends, so the effect is asked first and an effect that cannot act
    // costs nothing.
    if (!CanExecuteAbilityEffect(Entry) || !Kit->TryUse(AbilityIdAt(Slot)))
    {
        return false;
    }
    ExecuteAbilityEffect(Slot, Entry);
    UpdateAbilitySnapshots();
    // The location is read after the effect, so one that moves the owner reports where it ended.
    OnAbilityUsed.Broadcast(Slot, GetOwnerLocation());
    return true;
}

void UHCAbilityComponent::MulticastFx_Implementation(int32 Slot, FVector Location, FRotator Rotation)
{
    // A multicast runs on the server as well, which stops here. Clients find the effect name in
    // their own class data, so only slot and placement travel.
    if (OwnerHasAuthority() || !IsLoadedSlot(Slot))
    {
        return;
    }
    const TSharedPtr<FJsonObject>& Effect = AbilityEntries[Slot].Effect;
    if (Effect)
    {
        PlayAbilityFx(FName(ReadDataString(*Effect, "fx")), Location, Rotation, 1.0f, 1.0f);
    }
}

void UHCAbilityComponent::PlayAbilityFx(FName FxName, const FVector& Location, const FRotator& Rotation,
                                        float ScaleA, float ScaleB)
{
    // The mask keeps 0 to 32767 whatever the platform's RAND_MAX is. Scaling spreads that over the
    // seed range: a draw of 0 gives seed 1, a draw of 1 gives 4, and 32767 scales to about 100000,
    // is cut to 99999 and gives 100000.
    const int32 Drawn = std::rand() & 0x7FFF;
    const int32 Seed = std::min(static_cast<int32>(static_cast<float>(Drawn) * 3.0518510f), 99999) + 1;
    SpawnCodeEffect(GetWorld(), FxName, Location, Rotation, Seed, ScaleA, ScaleB);
}

bool UHCAbilityComponent::CanUse(int32 Slot) const
{
    if (!IsLoadedSlot(Slot))
    {
        return false;
    }
    if (AnswersFromKit())
    {
        return Kit->CanUse(AbilityIdAt(Slot));
    }
    return SnapCharges.IsValidIndex(Slot) && SnapCharges[Slot] > 0 && SnapResource >= GetAbilityCost(Slot);
}

float UHCAbilityComponent::GetAbilityCost(int32 Slot) const
{
    return IsLoadedSlot(Slot) ? ClassDefinition.abilities[Slot].cost : 0.0f;
}

int32 UHCAbilityComponent::GetAbilityCount() const
{
    return AbilityEntries.Num();
}

FString UHCAbilityComponent::GetAbilityIcon(int32 Slot) const
{
    if (!IsLoadedSlot(Slot) || !AbilityEntries[Slot].Effect)
    {
        return FString();
    }
    return ReadDataString(*AbilityEntries[Slot].Effect, "icon");
}

FString UHCAbilityComponent::GetAbilityName(int32 Slot) const
{
    return IsLoadedSlot(Slot) ? AbilityEntries[Slot].Name : FString();
}

int32 UHCAbilityComponent::GetCharges(int32 Slot) const
{
    if (!IsLoadedSlot(Slot))
    {
        return 0;
    }
    if (AnswersFromKit())
    {
        return Kit->Charges(AbilityIdAt(Slot));
    }
    return SnapCharges.IsValidIndex(Slot) ? SnapCharges[Slot] : 0;
}

float UHCAbilityComponent::GetCooldownRemaining(int32 Slot) const
{
    if (!IsLoadedSlot(Slot))
    {
        return 0.0f;
    }
    if (AnswersFromKit())
    {
        return Kit->CooldownRemaining(AbilityIdAt(Slot));
    }
    return SnapCooldown.IsValidIndex(Slot) ? SnapCooldown[Slot] : 0.0f;
}

float UHCAbilityComponent::GetResource() const
{
    return AnswersFromKit() ? Kit->Resource() : SnapResource;
}

float UHCAbilityComponent::GetResourceMax() const
{
    if (AnswersFromKit())
    {
        return Kit->ResourceMax();
    }
    // With authority but no kit, as after a failed load, the snapshots were never filled, so the
    // class definition answers instead.
    return OwnerHasAuthority() ? ClassDefinition.resource_max : SnapResourceMax;
}

bool UHCAbilityComponent::OwnerHasAuthority() const
{
    const AActor* Owner = GetOwner();
    return Owner != nullptr && Owner->HasAuthority();
}

bool UHCAbilityComponent::AnswersFromKit() const
{
    return Kit && OwnerHasAuthority();
}

int32 UHCAbilityComponent::AbilityIdAt(int32 Slot) const
{
    // Has no range check of its own: callers test IsLoadedSlot or stay below GetAbilityCount
    // first.
    return ClassDefinition.abilities[Slot].id;
}

float UHCAbilityComponent::GetWorldSeconds() const
{
    const UWorld* World = GetWorld();
    // The fallback of 0 still differs from the -1 that marks a timed effect as not active.
    return World != nullptr ? static_cast<float>(World->GetTimeSeconds()) : 0.0f;
}

FVector UHCAbilityComponent::GetOwnerLocation() const
{
    const AActor* Owner = GetOwner();
    const USceneComponent* Root = Owner != nullptr ? Owner->GetRootComponent() : nullptr;
    // Without an owner or root this is the world origin, which a listener cannot tell from a real
    // position there.
    return Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector;
}
