// The object array: every live object in a numbered slot with a serial number, which weak references check.
#pragma once

#include "Core/CoreTypes.h"

#include <vector>

class UObject;

class FUObjectArray
{
public:
    static FUObjectArray& Get();

    // Gives Object a slot and a fresh serial number.
    void Add(UObject* Object);
    // Frees the slot; references holding its old serial read null from now on.
    void Remove(UObject* Object);

    // The object in Index if it still carries Serial and is not marked for destruction.
    UObject* Resolve(int32 Index, int32 Serial) const
    {
        if (Index < 0 || static_cast<size_t>(Index) >= Slots.size())
        {
            return nullptr;
        }
        const FSlot& Slot = Slots[static_cast<size_t>(Index)];
        return Slot.SerialNumber == Serial && !Slot.bGarbage ? Slot.Object : nullptr;
    }
    void MarkGarbage(int32 Index)
    {
        FSlot& Slot = Slots[static_cast<size_t>(Index)];
        if (!Slot.bGarbage)
        {
            Slot.bGarbage = true;
            ++GarbageCount;
        }
    }
    // How many live objects are marked for destruction: collection has nothing to do while it is 0.
    int32 GetGarbageCount() const { return GarbageCount; }

    int32 GetSlotCount() const { return static_cast<int32>(Slots.size()); }
    // The object in a slot (null for a free slot), whatever its state.
    UObject* GetObjectInSlot(int32 Index) const { return Slots[static_cast<size_t>(Index)].Object; }
    int32 GetLiveObjectCount() const { return LiveCount; }

private:
    struct FSlot
    {
        UObject* Object = nullptr;
        int32 SerialNumber = 0;
        bool bGarbage = false;
    };

    std::vector<FSlot> Slots;
    std::vector<int32> FreeSlots;
    int32 NextSerialNumber = 1;
    int32 LiveCount = 0;
    int32 GarbageCount = 0;
};
