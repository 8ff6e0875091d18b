// UHCTalentComponent: one player's talent tree, the points spent in it, and the ability modifiers they add up to.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Delegate.h"
#include "Core/Map.h"
#include "Core/Name.h"
#include "Core/String.h"
#include "HalcrestCore/TalentEffects.h"
#include "HalcrestCore/TalentTree.h"
#include "Object/ObjectMacros.h"
#include "World/ActorComponent.h"
#include "World/NetSerialization.h"

#include <cstdint>
#include <memory>
#include <vector>

// The replicated form of one allocation.
USTRUCT(BlueprintType)
struct FHCTalentRank
{
    UPROPERTY(BlueprintReadWrite, Category = "Talents")
    int32 NodeId = 0;
    UPROPERTY(BlueprintReadWrite, Category = "Talents")
    int32 Rank = 0;

    friend bool operator==(const FHCTalentRank& A, const FHCTalentRank& B)
    {
        return A.NodeId == B.NodeId && A.Rank == B.Rank;
    }
};

// An allocation travels as its node id and a rank that is never negative.
template <typename Stream>
bool NetSerialize(Stream& S, FHCTalentRank& Value)
{
    return NetSerialize(S, Value.NodeId) && SerializeRangedInt(S, Value.Rank, 0, INT32_MAX);
}

// Broadcast after every successful spend, refund or respec, and whenever the owner's client receives its ranks.
DECLARE_MULTICAST_DELEGATE(FHCOnTalentsChanged);

// The tree file is Data/talents/<ClassId>.json, named by the owner's ability component. The server decides every
// change; the owning client follows the ranks it receives and predicts its own spends.
UCLASS(ClassGroup = (Halcrest), meta = (BlueprintSpawnableComponent))
class UHCTalentComponent : public UActorComponent
{
    GENERATED_BODY(UHCTalentComponent, UActorComponent)

public:
    UHCTalentComponent();

    FHCOnTalentsChanged OnTalentsChanged;

    UFUNCTION(BlueprintCallable, Category = "Talents")
    bool Spend(int32 NodeId);
    UFUNCTION(BlueprintCallable, Category = "Talents")
    bool Refund(int32 NodeId);
    UFUNCTION(BlueprintCallable, Category = "Talents")
    void Respec();
    UFUNCTION(BlueprintPure, Category = "Talents")
    int32 GetRank(int32 NodeId) const;
    UFUNCTION(BlueprintPure, Category = "Talents")
    int32 PointsLeft() const;
    // The node's name ("" for a listed node without one), "?" for an id the file does not list.
    UFUNCTION(BlueprintPure, Category = "Talents")
    FString GetNodeName(int32 NodeId) const;
    UFUNCTION(BlueprintPure, Category = "Talents")
    FString GetBranchName(int32 BranchId) const;

    // Loads Data/talents/<InClassId>.json; on any failure the tree is the empty default. Every load starts a
    // fresh state with all ranks 0 and changes neither the ranks sent nor the kit.
    bool LoadTalentTree(FName InClassId);
    // Publishes the state: the replicated ranks, the owner's ability modifiers, the event.
    void ApplyTalents();
    // The summed stat modifiers of the ranks; neutral without a state.
    HalcrestCore::StatModifiers GetStatModifiers() const;
    // Whether a point could be spent on the node now.
    bool CanSpend(int32 NodeId) const;

    const HalcrestCore::TalentTree& GetTree() const { return Tree; }
    const TArray<FHCTalentRank>& GetRanks() const { return Ranks; }

    void BeginPlay() override;
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

private:
    UPROPERTY(ReplicatedUsing = OnRep_Ranks)
    TArray<FHCTalentRank> Ranks;

    UFUNCTION(Server, Reliable)
    void ServerSpend(int32 NodeId);
    void ServerSpend_Implementation(int32 NodeId);
    UFUNCTION(Server, Reliable)
    void ServerRefund(int32 NodeId);
    void ServerRefund_Implementation(int32 NodeId);
    UFUNCTION(Server, Reliable)
    void ServerRespec();
    void ServerRespec_Implementation();

    UFUNCTION()
    void OnRep_Ranks(const TArray<FHCTalentRank>& Before);

    bool OwnerHasAuthority() const;
    bool SpendOnAuthority(int32 NodeId);
    bool RefundOnAuthority(int32 NodeId);
    void RespecOnAuthority();

    HalcrestCore::TalentTree Tree;
    std::vector<HalcrestCore::TalentEffect> Effects;
    std::shared_ptr<HalcrestCore::TalentState> State;
    TMap<int32, FString> NodeNames;
    TMap<int32, FString> BranchNames;
};
