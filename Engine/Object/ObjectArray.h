// The object array: every live object in a numbered slot with a serial number, which weak references check.
#pragma once

#include "Core/CoreTypes.h"

#include <vector>

class UObject;

class FUObjectArray
{
public:
    // An object marked for destruction that collection has yet to take: its slot and its serial then.
    struct FPendingGarbage
    {
        int32 Index = INDEX_NONE;
        uint32 SerialNumber = 0;
    };

    // Constant-initialised and never destroyed: objects alive at exit (the rooted engine, its built-in assets)
    // stay listed, and so reachable, to the end, and no object outlives the array it is listed in. Inline and
    // free of a first-use guard, since every reference resolves through it.
    static FUObjectArray& Get();

    // Gives Object a slot and a fresh serial number for that slot.
    void Add(UObject* Object);
    // Frees the slot; references holding its old serial read null from now on.
    void Remove(UObject* Object);

    // True while the object in Index still carries Serial and is not marked for destruction. An unset handle's
    // INDEX_NONE reads as past the end; a set handle's serial is never 0, which a free or marked slot holds.
    bool IsLive(int32 Index, uint32 Serial) const
    {
        return static_cast<uint32>(Index) < SlotCount && LiveSerials[static_cast<size_t>(Index)] == Serial;
    }
    // Marks the slot's object for destruction and, when bQueue, queues it for the next collection (a collection
    // marks what it is already freeing without queueing it).
    void MarkGarbage(int32 Index, bool bQueue);
    // Queues an object already marked (one whose root kept it alive until now).
    void QueueGarbage(int32 Index);
    // Hands the queue to collection, which then has only those objects and their inner objects to look at.
    std::vector<FPendingGarbage> TakePendingGarbage();
    // The object in the slot while it still carries Serial, whatever its state.
    UObject* GetObjectWithSerial(int32 Index, uint32 Serial) const;

    int32 GetSlotCount() const { return static_cast<int32>(SlotCount); }
    // The object in a slot (null for a free slot), whatever its state.
    UObject* GetObjectInSlot(int32 Index) const { return Slots[static_cast<size_t>(Index)].Object; }
    int32 GetLiveObjectCount() const { return LiveCount; }

private:
    struct FSlot
    {
        UObject* Object = nullptr;
        // Counts the slot's occupants, so that it never repeats while a reference to an earlier one can exist.
        uint32 SerialNumber = 0;
    };

    std::vector<FSlot> Slots;
    // Per slot, its SerialNumber while the occupant lives and is not marked for destruction, otherwise 0: the one
    // word a reference compares, packed apart from the slots so that a check touches nothing else.
    std::vector<uint32> LiveSerials;
    // Slots.size(), kept so that a check's bounds test is a single compare.
    uint32 SlotCount = 0;
    std::vector<int32> FreeSlots;
    std::vector<FPendingGarbage> PendingGarbage;
    int32 LiveCount = 0;
};

namespace ObjectArrayDetail
{
// Storage that is set up before any code runs and whose destructor never runs.
union FNeverDestroyedArray
{
    constexpr FNeverDestroyedArray() : Array() {}
    ~FNeverDestroyedArray() {}
    FUObjectArray Array;
};
inline constinit FNeverDestroyedArray GObjectArray;
}

inline FUObjectArray& FUObjectArray::Get()
{
    return ObjectArrayDetail::GObjectArray.Array;
}
