// Slot bookkeeping for the object array, and the queue of objects marked for destruction.
#include "Object/ObjectArray.h"

#include "Object/Object.h"

#include <utility>

// Gives each object a slot and serial, and raises the serial on reuse so that an old index and
// serial pair stops matching. Marking zeroes only the entry in LiveSerials; the slot keeps its
// object until Remove, so the collector can still find it.
void FUObjectArray::Add(UObject* Object)
{
    int32 Index;
    if (!FreeSlots.empty())
    {
        Index = FreeSlots.back();
        FreeSlots.pop_back();
    }
    else
    {
        Index = static_cast<int32>(SlotCount);
        Slots.emplace_back();
        LiveSerials.push_back(0);
        ++SlotCount;
    }
    FSlot& Slot = Slots[static_cast<size_t>(Index)];
    // 0 means "never set" in a reference, so the count skips it when it wraps.
    Slot.SerialNumber = Slot.SerialNumber + 1 != 0 ? Slot.SerialNumber + 1 : 1;
    Slot.Object = Object;
    LiveSerials[static_cast<size_t>(Index)] = Slot.SerialNumber;
    Object->Index = Index;
    Object->SerialNumber = Slot.SerialNumber;
    ++LiveCount;
}

void FUObjectArray::Remove(UObject* Object)
{
    Slots[static_cast<size_t>(Object->Index)].Object = nullptr;
    LiveSerials[static_cast<size_t>(Object->Index)] = 0;
    FreeSlots.push_back(Object->Index);
    --LiveCount;
}

void FUObjectArray::MarkGarbage(int32 Index, bool bQueue)
{
    uint32& LiveSerial = LiveSerials[static_cast<size_t>(Index)];
    if (LiveSerial != 0)
    {
        LiveSerial = 0;
        if (bQueue)
        {
            QueueGarbage(Index);
        }
    }
}

void FUObjectArray::QueueGarbage(int32 Index)
{
    // Takes the slot's serial, since the one in LiveSerials is already 0 for a marked object.
    PendingGarbage.push_back(FPendingGarbage{Index, Slots[static_cast<size_t>(Index)].SerialNumber});
}

std::vector<FUObjectArray::FPendingGarbage> FUObjectArray::TakePendingGarbage()
{
    // Leaves an empty queue behind, so objects marked while a collection runs wait for the next
    // one.
    return std::exchange(PendingGarbage, {});
}

UObject* FUObjectArray::GetObjectWithSerial(int32 Index, uint32 Serial) const
{
    // The cast turns a negative index into a huge one (-1 becomes 4294967295), so one comparison
    // rejects both ends.
    if (static_cast<uint32>(Index) >= SlotCount)
    {
        return nullptr;
    }
    const FSlot& Slot = Slots[static_cast<size_t>(Index)];
    return Slot.SerialNumber == Serial ? Slot.Object : nullptr;
}
