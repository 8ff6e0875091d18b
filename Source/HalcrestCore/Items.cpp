// Items and bags: admitting, equipping, removing and scoring items, and the bag check.
#include "HalcrestCore/Items.h"

#include "HalcrestCore/NumericRules.h"

#include <algorithm>

namespace HalcrestCore
{
namespace
{
// Moves item instances between a bag's carried list and its equipment slots, scores the equipped
// ones and reports a bag's problems. Add refuses an instance id that is already present, and Equip
// and Unequip move the record, so these operations do not create duplicates. The occupied flag
// alone decides whether a slot's record counts, so clearing it empties the slot. The bag's fields
// are public and can be filled directly, so ValidateBag checks the capacity and the ids
// independently.
bool IsSlot(uint32_t Slot)
{
    return Slot < EquipmentSlotCount;
}

std::vector<ItemInstance>::const_iterator FindCarried(const std::vector<ItemInstance>& Carried, uint32_t InstanceId)
{
    return std::find_if(Carried.begin(), Carried.end(),
                        [InstanceId](const ItemInstance& Item) { return Item.instance_id == InstanceId; });
}
}

bool Bag::Add(const ItemInstance& Item)
{
    // The item's slot and level are not looked at: an item for slot 9 can be carried, but Equip
    // refuses it.
    if (carried.size() >= BagCapacity || FindCarried(carried, Item.instance_id) != carried.end())
    {
        return false;
    }
    for (size_t Slot = 0; Slot < EquipmentSlotCount; ++Slot)
    {
        if (occupied[Slot] && equipped[Slot].instance_id == Item.instance_id)
        {
            return false;
        }
    }
    carried.push_back(Item);
    return true;
}

bool Bag::Equip(uint32_t InstanceId)
{
    const auto Found = FindCarried(carried, InstanceId);
    if (Found == carried.end() || !IsSlot(Found->slot))
    {
        return false;
    }
    const size_t Position = static_cast<size_t>(Found - carried.begin());
    // A copy is needed because the carried entry is overwritten or erased before the item is
    // written to its slot.
    const ItemInstance Item = *Found;
    if (occupied[Item.slot])
    {
        // A swap leaves the carried count unchanged, so equipping also works with a full bag.
        carried[Position] = equipped[Item.slot];
    }
    else
    {
        carried.erase(carried.begin() + static_cast<std::ptrdiff_t>(Position));
    }
    equipped[Item.slot] = Item;
    occupied[Item.slot] = true;
    return true;
}

const ItemInstance* Bag::EquippedAt(uint32_t Slot) const
{
    return IsSlot(Slot) && occupied[Slot] ? &equipped[Slot] : nullptr;
}

bool Bag::Remove(uint32_t InstanceId)
{
    const auto Found = FindCarried(carried, InstanceId);
    if (Found != carried.end())
    {
        carried.erase(Found);
        return true;
    }
    for (size_t Slot = 0; Slot < EquipmentSlotCount; ++Slot)
    {
        if (occupied[Slot] && equipped[Slot].instance_id == InstanceId)
        {
            occupied[Slot] = false;
            return true;
        }
    }
    return false;
}

bool Bag::Unequip(uint32_t Slot)
{
    // Unlike the swap in Equip, this adds a carried item, so a full bag refuses it and the item
    // stays equipped.
    if (!IsSlot(Slot) || !occupied[Slot] || carried.size() >= BagCapacity)
    {
        return false;
    }
    carried.push_back(equipped[Slot]);
    occupied[Slot] = false;
    return true;
}

float Bag::GearScore() const
{
    float Sum = 0.0f;
    for (size_t Slot = 0; Slot < EquipmentSlotCount; ++Slot)
    {
        if (occupied[Slot])
        {
            Sum += static_cast<float>(equipped[Slot].level);
        }
    }
    // The factor is one eighth and must change together with EquipmentSlotCount. Four items of
    // level 40 with four empty slots score 160 * 0.125 = 20.
    return Sum * 0.125f;
}

std::vector<std::string> ValidateBag(const Bag& Inventory)
{
    std::vector<std::string> Messages;
    if (Inventory.carried.size() > BagCapacity)
    {
        Messages.emplace_back("bag over capacity");
    }

    // Shared by both loops below, so an id that is both carried and equipped is found too.
    std::vector<uint32_t> Seen;
    const auto CheckItem = [&Messages, &Seen](const ItemInstance& Item) {
        const std::string Id = IdText(Item.instance_id);
        if (Item.level == 0)
        {
            Messages.push_back("item level zero: instance " + Id);
        }
        if (std::find(Seen.begin(), Seen.end(), Item.instance_id) != Seen.end())
        {
            Messages.push_back("duplicate instance_id " + Id);
        }
        // Recorded even when it is a duplicate, so an id present three times gives two messages.
        Seen.push_back(Item.instance_id);
    };

    for (const ItemInstance& Item : Inventory.carried)
    {
        CheckItem(Item);
    }
    for (size_t Slot = 0; Slot < EquipmentSlotCount; ++Slot)
    {
        if (!Inventory.occupied[Slot])
        {
            continue;
        }
        const ItemInstance& Item = Inventory.equipped[Slot];
        if (Item.slot != Slot)
        {
            Messages.push_back("wrong slot: instance " + IdText(Item.instance_id));
        }
        CheckItem(Item);
    }
    return Messages;
}
}
