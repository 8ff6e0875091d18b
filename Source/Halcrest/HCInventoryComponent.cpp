// The inventory component: loot into the bag, equipping through the server, the replicated mirror and its notices.
#include "HCInventoryComponent.h"

#include "HCHud.h"
#include "HCLootTable.h"
#include "World/Actor.h"
#include "World/Pawn.h"
#include "World/PlayerController.h"
#include "World/RemoteCall.h"
#include "World/Replication.h"

#include <algorithm>

// Keeps a player's bag on the server and mirrors it as a flat list for the owner to show. Equip
// requests run at once with authority and otherwise travel through ServerEquip, so both end in
// EquipOnAuthority. A successful equip and a dropped item lead to SyncItemsFromModel, which
// rebuilds Items and Power from Bag, raises the event and posts notices. On the owner's client
// OnRep_Items does the last two when the list arrives. Code that changes the bag through GetBag
// has to call SyncItemsFromModel afterwards, or the mirror stays as it was.
IMPLEMENT_REMOTE_CALL(UHCInventoryComponent, ServerEquip, Server, Reliable, NoValidation, int32);

namespace
{
constexpr int32 LevelPerRarity = 10;
constexpr int32 BaseItemLevel = 100;
// The last index of the colour and name tables below. Both need a further entry before this is
// raised, or the clamped lookups would read past their ends.
constexpr int32 HighestRarity = 4;
constexpr uint8 LootNoticeChannel = 0;
constexpr float LootNoticeSeconds = 8.0f;
const FString NoticeCatalogue(TEXT("boss_a_loot"));

uint8 ToByte(uint32 Value)
{
    // Limits before narrowing: 300 becomes 255, where a bare cast would wrap to 44.
    return static_cast<uint8>(std::min<uint32>(Value, 255));
}

// The caller supplies bEquipped, since it knows whether the item came from an equipment slot or
// from the carried list.
FHCItemData ToItemData(const HalcrestCore::ItemInstance& Item, bool bEquipped)
{
    FHCItemData Data;
    Data.InstanceId = static_cast<int32>(Item.instance_id);
    Data.ItemId = static_cast<int32>(Item.item_id);
    Data.Slot = ToByte(Item.slot);
    Data.Rarity = ToByte(Item.rarity);
    // A level above INT32_MAX would turn negative in the cast, and NetSerialize accepts levels
    // from 0 upwards.
    Data.Level = static_cast<int32>(std::min<uint32>(Item.level, INT32_MAX));
    Data.bEquipped = bEquipped;
    return Data;
}
}

UHCInventoryComponent::UHCInventoryComponent()
{
    SetIsReplicatedByDefault(true);
}

void UHCInventoryComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(OutLifetimeProps);
    // Other players' clients do not receive the list. OnRep_Items runs when the received list
    // differs from the local one, which rests on FHCItemData's operator==, so a new field has to
    // be compared there too.
    DOREPLIFETIME_WITH_NOTIFY(UHCInventoryComponent, Items, OnRep_Items, COND_OwnerOnly, REPNOTIFY_OnChanged);
    DOREPLIFETIME_CONDITION(UHCInventoryComponent, Power, COND_OwnerOnly);
}

void UHCInventoryComponent::EquipItem(int32 InstanceId)
{
    if (OwnerHasAuthority())
    {
        EquipOnAuthority(InstanceId);
        return;
    }
    // Nothing changes locally yet; the client sees the result when the server's Items replicate
    // back.
    ServerEquip(InstanceId);
}

void UHCInventoryComponent::ServerEquip_Implementation(int32 InstanceId)
{
    EquipOnAuthority(InstanceId);
}

void UHCInventoryComponent::EquipOnAuthority(int32 InstanceId)
{
    // A negative id turns into a large unsigned one, -1 into 4294967295, which AddLootItem never
    // hands out. A refusal skips the sync, so no event is raised.
    if (Bag.Equip(static_cast<uint32>(InstanceId)))
    {
        SyncItemsFromModel();
    }
}

bool UHCInventoryComponent::AddLootItem(const LootTableData& /*Table: the drop's entry carries the item*/,
                                        const HalcrestCore::DropResult& Drop)
{
    if (!Drop.dropped)
    {
        return false;
    }
    HalcrestCore::ItemInstance Item;
    Item.instance_id = static_cast<uint32>(NextInstanceId);
    // Stops at INT32_MAX, as going past it would overflow a signed integer.
    NextInstanceId = NextInstanceId < INT32_MAX ? NextInstanceId + 1 : NextInstanceId;
    Item.item_id = Drop.entry.item_id;
    Item.slot = Drop.entry.slot;
    Item.rarity = Drop.entry.rarity;
    // Gives levels 100 to 140 in steps of 10: rarity 2 makes 120, and a rarity above 4 counts as
    // 4.
    Item.level = std::min<uint32>(Item.rarity, HighestRarity) * LevelPerRarity + BaseItemLevel;
    const bool bAdded = Bag.Add(Item);
    // Runs even when the bag refused the item. If the bag is unchanged, the rebuilt list matches
    // the old one and yields no notices, though the event is still raised.
    SyncItemsFromModel();
    return bAdded;
}

void UHCInventoryComponent::SyncItemsFromModel()
{
    // The old list has to be copied before it is emptied, because the notices come from comparing
    // it with the new one.
    const TArray<FHCItemData> Before = Items;
    Items.Empty();
    // Equipped items come first, in slot order, and an empty slot adds nothing.
    for (uint32 Slot = 0; Slot < HalcrestCore::EquipmentSlotCount; ++Slot)
    {
        if (const HalcrestCore::ItemInstance* Equipped = Bag.EquippedAt(Slot))
        {
            Items.Add(ToItemData(*Equipped, true));
        }
    }
    for (const HalcrestCore::ItemInstance& Carried : Bag.Carried())
    {
        Items.Add(ToItemData(Carried, false));
    }
    Power = Bag.GearScore();
    OnInventoryChanged.Broadcast();
    PostLootNotices(Before, NoticeCatalogue);
}

// Items already holds the new list here and Before the previous one. The server does not depend on
// this call, since SyncItemsFromModel does the same work there.
void UHCInventoryComponent::OnRep_Items(const TArray<FHCItemData>& Before)
{
    OnInventoryChanged.Broadcast();
    PostLootNotices(Before, NoticeCatalogue);
}

void UHCInventoryComponent::PostLootNotices(const TArray<FHCItemData>& Before, const FString& CatalogueName)
{
    const APawn* Pawn = Cast<APawn>(GetOwner());
    const APlayerController* Controller = Pawn != nullptr ? Cast<APlayerController>(Pawn->GetController()) : nullptr;
    AHCHud* Hud = Controller != nullptr && Controller->GetLocalPlayer() != nullptr ? Controller->GetHUD<AHCHud>()
                                                                                  : nullptr;
    // Returning here also spares loading the table and comparing the lists when there is no HUD to
    // show the result.
    if (Hud == nullptr)
    {
        return;
    }
    for (const FHCLootNotice& Notice : MakeLootNotices(Before, Items, LoadLootTable(CatalogueName)))
    {
        Hud->AddNotice(Notice.Text, Notice.Color, LootNoticeChannel, LootNoticeSeconds);
    }
}

FString UHCInventoryComponent::FormatGearReport(const LootTableData* Catalogue) const
{
    FString Report = FString::Printf("Gear score %.1f\n", Power);
    for (const FHCItemData& Item : Items)
    {
        Report += FString::Printf("%s %s (%s, level %d)%s\n", Item.bEquipped ? "[E]" : "[ ]",
                                  *GetCatalogueItemName(Catalogue, Item.ItemId), *GetRarityName(Item.Rarity),
                                  Item.Level, "");
    }
    return Report;
}

FColor UHCInventoryComponent::GetRarityColor(int32 Rarity)
{
    static const FColor Colors[] = {
        FColor(154, 163, 171, 255), FColor(79, 163, 224, 255), FColor(176, 124, 216, 255),
        FColor(176, 124, 216, 255), FColor(255, 158, 44, 255),
    };
    // Clamps at both ends: -1 gives the first colour and 9 the last.
    return Colors[std::clamp(Rarity, 0, HighestRarity)];
}

FString UHCInventoryComponent::GetRarityName(int32 Rarity)
{
    static const char* const Names[] = {"Common", "Uncommon", "Rare", "Epic", "Legendary"};
    return FString(Names[std::clamp(Rarity, 0, HighestRarity)]);
}

bool UHCInventoryComponent::OwnerHasAuthority() const
{
    const AActor* Owner = GetOwner();
    return Owner != nullptr && Owner->HasAuthority();
}

FString GetCatalogueItemName(const LootTableData* Catalogue, int32 ItemId)
{
    const FString* Name = Catalogue != nullptr ? Catalogue->Names.Find(ItemId) : nullptr;
    return Name != nullptr ? *Name : FString("?");
}

TArray<FHCLootNotice> MakeLootNotices(const TArray<FHCItemData>& Before, const TArray<FHCItemData>& Items,
                                      const LootTableData* Catalogue)
{
    TArray<FHCLootNotice> Notices;
    for (const FHCItemData& Item : Items)
    {
        // Matching by instance id keeps two copies of the same catalogue item apart, so a second
        // copy still counts as new.
        const FHCItemData* Earlier =
            Before.FindByPredicate([&Item](const FHCItemData& Old) { return Old.InstanceId == Item.InstanceId; });
        // The null test comes first, so an item that is new and already equipped reads "Loot". One
        // that moves from equipped to carried gets no verb, and one that left the list is never
        // visited.
        const char* Verb = Earlier == nullptr                           ? "Loot"
                           : !Earlier->bEquipped && Item.bEquipped ? "Equipped"
                                                                   : nullptr;
        if (Verb == nullptr)
        {
            continue;
        }
        const FString Text = FString::Printf("%s: %s (%s, level %d)", Verb, *GetCatalogueItemName(Catalogue, Item.ItemId),
                                             *UHCInventoryComponent::GetRarityName(Item.Rarity), Item.Level);
        Notices.Add(FHCLootNotice{Text, UHCInventoryComponent::GetRarityColor(Item.Rarity)});
    }
    return Notices;
}
