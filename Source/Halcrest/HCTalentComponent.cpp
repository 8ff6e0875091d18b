// The talent component: loading and checking a tree, spending through the server, and publishing the ranks.
#include "HCTalentComponent.h"

#include "Core/Log.h"
#include "HCAbilityComponent.h"
#include "HCDataFile.h"
#include "HCTalentData.h"
#include "HalcrestCore/NumericRules.h"
#include "World/Actor.h"
#include "World/RemoteCall.h"
#include "World/Replication.h"

// Each of these calls, made on the owning client, runs the matching _Implementation method on the
// server.
IMPLEMENT_REMOTE_CALL(UHCTalentComponent, ServerSpend, Server, Reliable, NoValidation, int32);
IMPLEMENT_REMOTE_CALL(UHCTalentComponent, ServerRefund, Server, Reliable, NoValidation, int32);
IMPLEMENT_REMOTE_CALL(UHCTalentComponent, ServerRespec, Server, Reliable, NoValidation);

UHCTalentComponent::UHCTalentComponent()
{
    // Without replication Ranks would not reach the owning client.
    SetIsReplicatedByDefault(true);
}

void UHCTalentComponent::BeginPlay()
{
    Super::BeginPlay();
    // A tree loaded before play began is kept.
    if (!Tree.nodes.empty())
    {
        return;
    }
    const AActor* Owner = GetOwner();
    if (const UHCAbilityComponent* Abilities = Owner != nullptr ? Owner->FindComponentByClass<UHCAbilityComponent>()
                                                                : nullptr)
    {
        // The ability component's class names the tree. If the owner has none, State stays null,
        // and the methods below refuse or return their defaults.
        LoadTalentTree(Abilities->ClassId);
    }
}

void UHCTalentComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(OutLifetimeProps);
    // Ranks goes to the owning client only; other players' machines do not receive it, so talents
    // cannot be read there.
    DOREPLIFETIME_WITH_NOTIFY(UHCTalentComponent, Ranks, OnRep_Ranks, COND_OwnerOnly, REPNOTIFY_OnChanged);
}

// Loads all or nothing: the file is read into Data, and Tree and Effects are replaced only when
// every check has passed. After a failure they are empty, yet State exists, built on the empty
// tree. Names are the exception: they are kept as soon as the file is read, even if a check then
// fails.
bool UHCTalentComponent::LoadTalentTree(FName InClassId)
{
    Tree = HalcrestCore::TalentTree();
    Effects.clear();
    NodeNames.Empty();
    BranchNames.Empty();

    const FString Name = InClassId.ToString();
    // The name is checked before it becomes part of a path, so a refused one never reaches the
    // file system.
    const TSharedPtr<FJsonObject> Root =
        IsSafeDataName(Name) ? LoadDataFileObject(MakeDataFilePath("talents", Name)) : nullptr;
    if (!IsSafeDataName(Name))
    {
        UE_LOG(LogTemp, Warning, TEXT("HC_TALENT refused tree name %s: only letters, digits and _ may name a tree"),
               *Name);
    }
    else if (!Root)
    {
        UE_LOG(LogTemp, Warning, TEXT("HC_TALENT cannot load tree %s"), *Name);
    }
    if (!Root)
    {
        State = std::make_shared<HalcrestCore::TalentState>(Tree);
        return false;
    }

    FHCTalentData Data = ReadTalentData(*Root);
    NodeNames = Data.NodeNames;
    BranchNames = Data.BranchNames;
    for (const FString& Line : Data.UnknownKinds)
    {
        UE_LOG(LogTemp, Warning, TEXT("%s"), *Line);
    }
    // One unknown kind is enough to refuse the whole tree, and the checks below are then skipped.
    bool bLoaded = Data.UnknownKinds.IsEmpty();
    if (bLoaded)
    {
        // The loop runs on after the first problem, so one load logs everything this check finds.
        for (const std::string& Problem : HalcrestCore::ValidateTalentTree(Data.Tree))
        {
            UE_LOG(LogTemp, Warning, TEXT("HC_TALENT %s: %s"), *Name, Problem.c_str());
            bLoaded = false;
        }
    }
    // Effects are checked against the tree, so this waits until the tree itself has passed.
    if (bLoaded)
    {
        for (const std::string& Problem : HalcrestCore::ValidateTalentEffects(Data.Effects, Data.Tree))
        {
            UE_LOG(LogTemp, Warning, TEXT("HC_TALENT %s: %s"), *Name, Problem.c_str());
            bLoaded = false;
        }
    }
    if (bLoaded)
    {
        Tree = std::move(Data.Tree);
        Effects = std::move(Data.Effects);
    }
    // Built only now, when Tree has its final content. A new State also starts with no ranks
    // carried over from the previous tree.
    State = std::make_shared<HalcrestCore::TalentState>(Tree);
    return bLoaded;
}

// With authority the result is final. On a client it is a forecast: State is not changed here but
// when the server's Ranks arrive, so two quick calls are both judged against the same old ranks.
bool UHCTalentComponent::Spend(int32 NodeId)
{
    if (!State)
    {
        return false;
    }
    if (OwnerHasAuthority())
    {
        return SpendOnAuthority(NodeId);
    }
    const bool bPredicted = State->CanRankUp(NodeId);
    // Sent even when the forecast is false, because the client's ranks may lag behind; the server
    // decides.
    ServerSpend(NodeId);
    return bPredicted;
}

bool UHCTalentComponent::Refund(int32 NodeId)
{
    if (!State)
    {
        return false;
    }
    if (OwnerHasAuthority())
    {
        return RefundOnAuthority(NodeId);
    }
    ServerRefund(NodeId);
    // A looser forecast than Spend's: it only tells whether there is a rank to give back, and the
    // server can still refuse the refund.
    return State->RankOf(NodeId) > 0;
}

void UHCTalentComponent::Respec()
{
    if (!State)
    {
        return;
    }
    if (OwnerHasAuthority())
    {
        RespecOnAuthority();
        return;
    }
    ServerRespec();
}

void UHCTalentComponent::ServerSpend_Implementation(int32 NodeId)
{
    // SpendOnAuthority uses State unchecked, so a request that arrives before a tree was loaded
    // has to stop here.
    if (State)
    {
        SpendOnAuthority(NodeId);
    }
}

void UHCTalentComponent::ServerRefund_Implementation(int32 NodeId)
{
    if (State)
    {
        RefundOnAuthority(NodeId);
    }
}

void UHCTalentComponent::ServerRespec_Implementation()
{
    if (State)
    {
        RespecOnAuthority();
    }
}

// Needs a non-null State. RankUp applies the rules again on the server, so a client's forecast
// carries no weight; a refusal publishes nothing.
bool UHCTalentComponent::SpendOnAuthority(int32 NodeId)
{
    if (!State->RankUp(NodeId))
    {
        return false;
    }
    ApplyTalents();
    return true;
}

bool UHCTalentComponent::RefundOnAuthority(int32 NodeId)
{
    if (!State->Refund(NodeId))
    {
        return false;
    }
    ApplyTalents();
    return true;
}

void UHCTalentComponent::RespecOnAuthority()
{
    State->Respec();
    ApplyTalents();
}

// Publishes State after a change on the server: first the ranks to replicate, then the ability
// modifiers, and the broadcast last, so that listeners find both up to date.
void UHCTalentComponent::ApplyTalents()
{
    if (!State)
    {
        return;
    }
    // Rebuilt from nothing, so that no entry outlives a refund or a respec.
    Ranks.Empty();
    for (const HalcrestCore::TalentAllocation& Allocation : State->Allocations())
    {
        Ranks.Add(FHCTalentRank{Allocation.node_id, DataNumberToInt(Allocation.rank)});
    }
    const AActor* Owner = GetOwner();
    if (UHCAbilityComponent* Abilities = Owner != nullptr ? Owner->FindComponentByClass<UHCAbilityComponent>()
                                                          : nullptr)
    {
        // The full set is collected and handed over each time, not the difference to the last one.
        Abilities->ApplyAbilityModifiers(HalcrestCore::CollectAbilityModifiers(Effects, *State));
    }
    OnTalentsChanged.Broadcast();
}

void UHCTalentComponent::OnRep_Ranks(const TArray<FHCTalentRank>& Before)
{
    (void)Before;
    // Brings the client's State in line with the server's ranks, replacing any forecast. Without a
    // tree the ranks have no nodes to refer to and State is left alone, but listeners are told
    // either way.
    if (State && !Tree.nodes.empty())
    {
        std::vector<HalcrestCore::TalentAllocation> List;
        for (const FHCTalentRank& Entry : Ranks)
        {
            // The rank turns unsigned here; a plain cast would make 4294967295 out of -1.
            List.push_back({Entry.NodeId, HalcrestCore::ClampToCount<uint32>(Entry.Rank)});
        }
        State->ApplyAllocations(List);
    }
    OnTalentsChanged.Broadcast();
}

HalcrestCore::StatModifiers UHCTalentComponent::GetStatModifiers() const
{
    // Summed afresh on each call, so a caller that keeps the result must ask again after
    // OnTalentsChanged.
    return State ? HalcrestCore::SumStatModifiers(Effects, *State) : HalcrestCore::StatModifiers();
}

bool UHCTalentComponent::CanSpend(int32 NodeId) const
{
    return State && State->CanRankUp(NodeId);
}

int32 UHCTalentComponent::GetRank(int32 NodeId) const
{
    return State ? DataNumberToInt(State->RankOf(NodeId)) : 0;
}

int32 UHCTalentComponent::PointsLeft() const
{
    return State ? DataNumberToInt(State->PointsLeft()) : 0;
}

FString UHCTalentComponent::GetNodeName(int32 NodeId) const
{
    const FString* Name = NodeNames.Find(NodeId);
    // An unknown id gives a visible placeholder, so callers need no check of their own.
    return Name != nullptr ? *Name : FString("?");
}

FString UHCTalentComponent::GetBranchName(int32 BranchId) const
{
    const FString* Name = BranchNames.Find(BranchId);
    return Name != nullptr ? *Name : FString("?");
}

bool UHCTalentComponent::OwnerHasAuthority() const
{
    const AActor* Owner = GetOwner();
    // A component without an owner counts as having no authority, so Spend, Refund and Respec take
    // the client's path.
    return Owner != nullptr && Owner->HasAuthority();
}
