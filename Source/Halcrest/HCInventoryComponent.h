// UHCInventoryComponent: one player's gear — the server's bag and pity counters, mirrored to the owner.
#pragma once

#include "Core/Array.h"
#include "Core/Color.h"
#include "Core/CoreTypes.h"
#include "Core/Delegate.h"
#include "Core/String.h"
#include "HalcrestCore/Items.h"
#include "HalcrestCore/Loot.h"
#include "Object/ObjectMacros.h"
#include "World/ActorComponent.h"
#include "World/NetSerialization.h"

#include <cstdint>

struct LootTableData;

// The replicated form of one item.
USTRUCT(BlueprintType)
struct FHCItemData
{
    UPROPERTY(BlueprintReadOnly, Category = "Inventory")
    int32 InstanceId = 0;
    UPROPERTY(BlueprintReadOnly, Category = "Inventory")
    int32 ItemId = 0;
    // Equipment slot 0-7.
    UPROPERTY(BlueprintReadOnly, Category = "Inventory")
    uint8 Slot = 0;
    // 0-4, Common to Legendary.
    UPROPERTY(BlueprintReadOnly, Category = "Inventory")
    uint8 Rarity = 0;
    UPROPERTY(BlueprintReadOnly, Category = "Inventory")
    int32 Level = 0;
    UPROPERTY(BlueprintReadOnly, Category = "Inventory")
    bool bEquipped = false;

    friend bool operator==(const FHCItemData& A, const FHCItemData& B)
    {
        return A.InstanceId == B.InstanceId && A.ItemId == B.ItemId && A.Slot == B.Slot && A.Rarity == B.Rarity &&
               A.Level == B.Level && A.bEquipped == B.bEquipped;
    }
};

// An item travels field by field; instance ids and levels are never negative.
template <typename Stream>
bool NetSerialize(Stream& S, FHCItemData& Value)
{
    return SerializeRangedInt(S, Value.InstanceId, 0, INT32_MAX) && NetSerialize(S, Value.ItemId) &&
           NetSerialize(S, Value.Slot) && NetSerialize(S, Value.Rarity) &&
           SerializeRangedInt(S, Value.Level, 0, INT32_MAX) && NetSerialize(S, Value.bEquipped);
}

// One notice for the owner's HUD: "Loot: <name> (<rarity>, level <n>)" or "Equipped: …" in the rarity colour.
struct FHCLootNotice
{
    FString Text;
    FColor Color;
};

// Raised after every change of the items, on the server and on the owner's client.
DECLARE_MULTICAST_DELEGATE(FHCOnInventoryChanged);

UCLASS(ClassGroup = (Halcrest), meta = (BlueprintSpawnableComponent))
class UHCInventoryComponent : public UActorComponent
{
    GENERATED_BODY(UHCInventoryComponent, UActorComponent)

public:
    UHCInventoryComponent();

    FHCOnInventoryChanged OnInventoryChanged;

    // Equips a carried item: here with authority, else through the server. A refused equip changes nothing.
    UFUNCTION(BlueprintCallable, Category = "Inventory")
    void EquipItem(int32 InstanceId);
    UFUNCTION(BlueprintPure, Category = "Inventory")
    const TArray<FHCItemData>& GetItems() const { return Items; }
    UFUNCTION(BlueprintPure, Category = "Inventory")
    float GetPower() const { return Power; }

    // The server's new item from a personal drop: numbered, levelled by rarity and put in the bag. False when
    // nothing dropped or the bag refused it (the number is spent either way).
    bool AddLootItem(const LootTableData& Table, const HalcrestCore::DropResult& Drop);
    // Rebuilds the items and the power from the bag, raises OnInventoryChanged and posts the change's notices.
    void SyncItemsFromModel();
    // Shows the notices of the change from Before on the HUD of the owner's local player, names from the
    // catalogue table; nothing for a pawn that no local player controls (bots, remote players on the server).
    void PostLootNotices(const TArray<FHCItemData>& Before, const FString& CatalogueName);
    // "[E]"/"[ ]" lines of every item under a "Gear score" line; names from Catalogue, "?" without one.
    FString FormatGearReport(const LootTableData* Catalogue) const;

    // The rarity's colour (Rare and Epic share one purple); the index is clamped to 4.
    static FColor GetRarityColor(int32 Rarity);
    // "Common" to "Legendary"; the index is clamped to 0-4.
    static FString GetRarityName(int32 Rarity);

    // The server's model, for the personal drop and for scenarios that fill the bag directly.
    HalcrestCore::Bag& GetBag() { return Bag; }
    HalcrestCore::PityCounters& GetPityCounters() { return PityCounters; }
    int32 GetNextInstanceId() const { return NextInstanceId; }

    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

private:
    UPROPERTY(ReplicatedUsing = OnRep_Items)
    TArray<FHCItemData> Items;
    UPROPERTY(Replicated)
    float Power = 0.0f;

    UFUNCTION(Server, Reliable)
    void ServerEquip(int32 InstanceId);
    void ServerEquip_Implementation(int32 InstanceId);

    UFUNCTION()
    void OnRep_Items(const TArray<FHCItemData>& Before);

    bool OwnerHasAuthority() const;
    void EquipOnAuthority(int32 InstanceId);

    HalcrestCore::Bag Bag;
    HalcrestCore::PityCounters PityCounters{};
    int32 NextInstanceId = 1;
};

// The notices that the change from Before to Items shows: "Loot" for each item that is new, "Equipped" for each
// item that was carried and is now equipped. Names come from Catalogue ("?" without one or for an unknown id).
TArray<FHCLootNotice> MakeLootNotices(const TArray<FHCItemData>& Before, const TArray<FHCItemData>& Items,
                                      const LootTableData* Catalogue);
// The catalogue's name for an item id: "" for a listed item without a name, "?" without a catalogue or entry.
FString GetCatalogueItemName(const LootTableData* Catalogue, int32 ItemId);
