// Items and bags: item instances, a bag of carried items with eight equipment slots, and the bag check.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace HalcrestCore
{
inline constexpr size_t BagCapacity = 40;
inline constexpr size_t EquipmentSlotCount = 8;

struct ItemInstance
{
    uint32_t instance_id = 0; // unique per bag
    uint32_t item_id = 0;     // catalogue item
    uint32_t slot = 0;        // equipment slot 0-7 the item fits
    uint32_t rarity = 0;      // 0-4, Common to Legendary
    uint32_t level = 1;       // 0 is invalid
};

// Carried items in arrival order and one item per equipment slot; an unoccupied slot's record is ignored.
// Slots outside 0-7 are refused by every operation, never read or written.
struct Bag
{
    std::vector<ItemInstance> carried;
    std::array<ItemInstance, EquipmentSlotCount> equipped{};
    std::array<bool, EquipmentSlotCount> occupied{};

    // Admits the item unless the bag is full or its instance id is already carried or equipped.
    bool Add(const ItemInstance& Item);
    const std::vector<ItemInstance>& Carried() const { return carried; }
    // Moves a carried item into its slot; a previous occupant takes its place in the carried list.
    bool Equip(uint32_t InstanceId);
    // The slot's item, or null when the slot is not occupied.
    const ItemInstance* EquippedAt(uint32_t Slot) const;
    // Removes the item from the carried list, or else from its slot.
    bool Remove(uint32_t InstanceId);
    // Moves the slot's item to the end of the carried list when there is room.
    bool Unequip(uint32_t Slot);
    // Average item level over all eight slots; empty slots count as level 0.
    float GearScore() const;
};

// Every problem of the bag in check order; empty when valid.
std::vector<std::string> ValidateBag(const Bag& Inventory);
}
