// Tests of items and bags: capacity, equip and swap, removal, gear score, slot range and the bag check.
#include "HalcrestCore/Items.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace HalcrestCore;

namespace
{
// Items get an item_id derived from the instance id, so tests pick only the id, the slot and the
// level. At the default level of 100 a single equipped item gives a gear score of 100 / 8 = 12.5.
ItemInstance Item(uint32_t InstanceId, uint32_t Slot, uint32_t Level = 100)
{
    ItemInstance Result;
    Result.instance_id = InstanceId;
    Result.item_id = 1000 + InstanceId;
    Result.slot = Slot;
    Result.level = Level;
    return Result;
}

// Reduces the carried list to its ids in list order, so one comparison checks both which items are
// there and where they stand.
std::vector<uint32_t> CarriedIds(const Bag& Inventory)
{
    std::vector<uint32_t> Ids;
    for (const ItemInstance& Carried : Inventory.Carried())
    {
        Ids.push_back(Carried.instance_id);
    }
    return Ids;
}

// Fills the carried list with ids 1 to BagCapacity and equips nothing. The remainder keeps each
// slot below EquipmentSlotCount, and with eight slots it puts id 3 in slot 3, which the capacity
// test relies on.
Bag FullBag()
{
    Bag Inventory;
    for (uint32_t Id = 1; Id <= BagCapacity; ++Id)
    {
        EXPECT_TRUE(Inventory.Add(Item(Id, Id % EquipmentSlotCount)));
    }
    return Inventory;
}
}

TEST(Items, NewItemAndBagDefaults)
{
    const ItemInstance Fresh;
    EXPECT_EQ(Fresh.level, 1u);
    EXPECT_EQ(Fresh.slot, 0u);
    const Bag Empty;
    EXPECT_TRUE(Empty.Carried().empty());
    for (uint32_t Slot = 0; Slot < EquipmentSlotCount; ++Slot)
    {
        EXPECT_EQ(Empty.EquippedAt(Slot), nullptr);
    }
    EXPECT_EQ(Empty.GearScore(), 0.0f);
}

TEST(Items, CapacityAdmitsAgainAfterAnEquip)
{
    Bag Inventory = FullBag();
    EXPECT_FALSE(Inventory.Add(Item(41, 0)));
    // Capacity counts carried items only: equipping id 3 frees one place, which id 41 takes, so id
    // 42 is refused again.
    ASSERT_TRUE(Inventory.Equip(3));
    EXPECT_EQ(Inventory.Carried().size(), BagCapacity - 1);
    EXPECT_TRUE(Inventory.Add(Item(41, 0)));
    EXPECT_FALSE(Inventory.Add(Item(42, 0)));
    // No room to take the item back either.
    EXPECT_FALSE(Inventory.Unequip(3));
    // The refused Unequip must leave the item in its slot, or it would be lost from both places.
    EXPECT_NE(Inventory.EquippedAt(3), nullptr);
}

TEST(Items, AddRefusesAnIdAlreadyInTheBag)
{
    Bag Inventory;
    ASSERT_TRUE(Inventory.Add(Item(1, 3)));
    ASSERT_TRUE(Inventory.Add(Item(2, 5)));
    ASSERT_TRUE(Inventory.Equip(2));
    // The refused items name slot 0, which nothing here uses, so the refusal can rest only on the
    // id.
    EXPECT_FALSE(Inventory.Add(Item(1, 0))) << "carried";
    EXPECT_FALSE(Inventory.Add(Item(2, 0))) << "equipped";
    EXPECT_EQ(CarriedIds(Inventory), (std::vector<uint32_t>{1}));
}

TEST(Items, EquipSwapsThePreviousItemIntoThePlace)
{
    Bag Inventory;
    // The two items for slot 3 stand between others, so a swap in place can be told from an
    // append.
    for (const ItemInstance& Each : {Item(1, 0), Item(10, 3), Item(2, 1), Item(11, 3), Item(3, 2)})
    {
        ASSERT_TRUE(Inventory.Add(Each));
    }
    ASSERT_TRUE(Inventory.Equip(10));
    // The slot was empty, so the place of item 10 closes up and the order of the rest is kept.
    EXPECT_EQ(CarriedIds(Inventory), (std::vector<uint32_t>{1, 2, 11, 3}));
    ASSERT_TRUE(Inventory.Equip(11));
    // Item 10 comes back at index 2, where item 11 stood; appending it would have given 1, 2, 3,
    // 10.
    EXPECT_EQ(CarriedIds(Inventory), (std::vector<uint32_t>{1, 2, 10, 3}));
    ASSERT_NE(Inventory.EquippedAt(3), nullptr);
    EXPECT_EQ(Inventory.EquippedAt(3)->instance_id, 11u);

    EXPECT_FALSE(Inventory.Equip(11)) << "equipped, not carried";
    EXPECT_FALSE(Inventory.Equip(99)) << "unknown";
    EXPECT_EQ(CarriedIds(Inventory), (std::vector<uint32_t>{1, 2, 10, 3}));
}

TEST(Items, RemoveTakesCarriedItemsFirstThenEquipped)
{
    Bag Inventory;
    ASSERT_TRUE(Inventory.Add(Item(1, 3)));
    ASSERT_TRUE(Inventory.Add(Item(2, 4)));
    ASSERT_TRUE(Inventory.Add(Item(3, 5)));
    ASSERT_TRUE(Inventory.Equip(1));
    // The same id carried and equipped cannot come from the operations; put it in by hand.
    Inventory.carried.push_back(Item(1, 3));

    // The carried list is now 2, 3, 1. The first Remove takes the carried copy, the second the
    // equipped one, and the third finds nothing.
    EXPECT_TRUE(Inventory.Remove(1));
    EXPECT_EQ(CarriedIds(Inventory), (std::vector<uint32_t>{2, 3}));
    EXPECT_NE(Inventory.EquippedAt(3), nullptr);
    EXPECT_TRUE(Inventory.Remove(1));
    EXPECT_EQ(Inventory.EquippedAt(3), nullptr);
    EXPECT_FALSE(Inventory.Remove(1));
    EXPECT_TRUE(Inventory.Remove(2));
    EXPECT_EQ(CarriedIds(Inventory), (std::vector<uint32_t>{3}));
}

TEST(Items, UnequipAppendsToTheCarriedList)
{
    Bag Inventory;
    ASSERT_TRUE(Inventory.Add(Item(1, 6)));
    ASSERT_TRUE(Inventory.Add(Item(2, 0)));
    ASSERT_TRUE(Inventory.Equip(1));
    EXPECT_FALSE(Inventory.Unequip(5)) << "empty slot";
    EXPECT_TRUE(Inventory.Unequip(6));
    // Item 1 was added first but comes back behind item 2, so its earlier place is not restored.
    EXPECT_EQ(CarriedIds(Inventory), (std::vector<uint32_t>{2, 1}));
    EXPECT_EQ(Inventory.EquippedAt(6), nullptr);
    EXPECT_FALSE(Inventory.Unequip(6));
}

TEST(Items, GearScoreAveragesOverAllEightSlots)
{
    Bag Inventory;
    ASSERT_TRUE(Inventory.Add(Item(1, 3, 100)));
    ASSERT_TRUE(Inventory.Add(Item(2, 5, 140)));
    ASSERT_TRUE(Inventory.Add(Item(3, 0, 500))); // carried items do not count
    ASSERT_TRUE(Inventory.Equip(1));
    ASSERT_TRUE(Inventory.Equip(2));
    // (100 + 140) / 8 = 30: empty slots count as zero. Without item 2 it is 100 / 8 = 12.5. Both
    // values are exact in a float, so plain equality works.
    EXPECT_EQ(Inventory.GearScore(), 30.0f);
    ASSERT_TRUE(Inventory.Remove(2));
    EXPECT_EQ(Inventory.GearScore(), 12.5f);
}

TEST(Items, SlotsOutsideTheEightAreRefused)
{
    Bag Inventory;
    ASSERT_TRUE(Inventory.Add(Item(1, 2)));
    // Add accepts a slot beyond the eight; the range is checked when the item is equipped.
    ASSERT_TRUE(Inventory.Add(Item(2, 8)));
    ASSERT_TRUE(Inventory.Add(Item(3, UINT32_MAX)));
    ASSERT_TRUE(Inventory.Equip(1));
    // A copy taken before the refused calls, to show that they change neither the carried order
    // nor the occupied slots.
    const Bag Before = Inventory;

    EXPECT_FALSE(Inventory.Equip(2));
    EXPECT_FALSE(Inventory.Equip(3));
    EXPECT_EQ(CarriedIds(Inventory), CarriedIds(Before));
    EXPECT_EQ(Inventory.occupied, Before.occupied);
    for (const uint32_t Slot : {8u, 9u, UINT32_MAX})
    {
        EXPECT_EQ(Inventory.EquippedAt(Slot), nullptr) << Slot;
        EXPECT_FALSE(Inventory.Unequip(Slot)) << Slot;
    }
    EXPECT_EQ(Inventory.GearScore(), 12.5f);
}

TEST(Items, ValidateBagReportsEveryProblemInOrder)
{
    struct Case
    {
        const char* Name;
        std::vector<ItemInstance> Carried;
        std::vector<ItemInstance> Equipped; // placed in the slot its own `slot` names unless given below
        // Runs parallel to Equipped and may be shorter; entries past its end fall back to the
        // item's own slot.
        std::vector<uint32_t> PlaceAt;
        std::vector<std::string> Expected;
    };
    // One item more than the bag holds. Leaving out the last gives exactly forty, the largest
    // valid count.
    std::vector<ItemInstance> FortyOne;
    for (uint32_t Id = 1; Id <= 41; ++Id)
    {
        FortyOne.push_back(Item(Id, 0));
    }
    // Each repeat after the first sighting of an id is reported, so three copies give two
    // messages. In the last case item 9 is placed in slot 5 before item 8 in slot 1, yet slot 1 is
    // reported first. Within one item the order is wrong slot, level zero, duplicate.
    const Case Cases[] = {
        {"valid", {Item(1, 0), Item(2, 1)}, {Item(3, 3), Item(4, 7)}, {}, {}},
        {"over capacity", FortyOne, {}, {}, {"bag over capacity"}},
        {"forty carried", std::vector<ItemInstance>(FortyOne.begin(), FortyOne.end() - 1), {}, {}, {}},
        {"level zero", {Item(5, 0, 0)}, {}, {}, {"item level zero: instance 5"}},
        {"carried and equipped", {Item(6, 3)}, {Item(6, 3)}, {}, {"duplicate instance_id 6"}},
        {"twice carried", {Item(6, 3), Item(6, 3), Item(6, 3)}, {}, {},
         {"duplicate instance_id 6", "duplicate instance_id 6"}},
        {"wrong slot", {}, {Item(7, 2)}, {4}, {"wrong slot: instance 7"}},
        {"every problem, carried items first, then the slots in slot order",
         {Item(8, 0, 0), Item(9, 0)},
         {Item(9, 6, 0), Item(8, 2)},
         {5, 1},
         {"item level zero: instance 8", "wrong slot: instance 8", "duplicate instance_id 8", "wrong slot: instance 9",
          "item level zero: instance 9", "duplicate instance_id 9"}},
    };
    for (const Case& Each : Cases)
    {
        Bag Inventory;
        // The fields are filled directly because Add and Equip would refuse or never produce most
        // of these states.
        Inventory.carried = Each.Carried;
        for (size_t Index = 0; Index < Each.Equipped.size(); ++Index)
        {
            const uint32_t Slot = Index < Each.PlaceAt.size() ? Each.PlaceAt[Index] : Each.Equipped[Index].slot;
            // The item and its occupied mark are separate members, so both have to be set for the
            // slot.
            Inventory.equipped[Slot] = Each.Equipped[Index];
            Inventory.occupied[Slot] = true;
        }
        EXPECT_EQ(ValidateBag(Inventory), Each.Expected) << Each.Name;
    }
}
