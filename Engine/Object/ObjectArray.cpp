// Slot bookkeeping for the object array, and the queue of objects marked for destruction.
#include "Object/ObjectArray.h"

#include "Object/Object.h"

#include <utility>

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
        Index = static_cast<int32>(Slots.size());
        Slots.emplace_back();
    }
    FSlot& Slot = Slots[static_cast<size_t>(Index)];
    // 0 means "never set" in a reference, so the count skips it when it wraps.
    Slot.SerialNumber = Slot.SerialNumber + 1 != 0 ? Slot.SerialNumber + 1 : 1;
    Slot.Object = Object;
    Slot.LiveSerial = Slot.SerialNumber;
    Object->Index = Index;
    Object->SerialNumber = Slot.SerialNumber;
    ++LiveCount;
}

void FUObjectArray::Remove(UObject* Object)
{
    FSlot& Slot = Slots[static_cast<size_t>(Object->Index)];
    Slot.Object = nullptr;
    Slot.LiveSerial = 0;
    FreeSlots.push_back(Object->Index);
    --LiveCount;
}

void FUObjectArray::MarkGarbage(int32 Index, bool bQueue)
{
    FSlot& Slot = Slots[static_cast<size_t>(Index)];
    if (Slot.LiveSerial != 0)
    {
        Slot.LiveSerial = 0;
        if (bQueue)
        {
            QueueGarbage(Index);
        }
    }
}

void FUObjectArray::QueueGarbage(int32 Index)
{
    PendingGarbage.push_back(FPendingGarbage{Index, Slots[static_cast<size_t>(Index)].SerialNumber});
}

std::vector<FUObjectArray::FPendingGarbage> FUObjectArray::TakePendingGarbage()
{
    return std::exchange(PendingGarbage, {});
}

UObject* FUObjectArray::GetObjectWithSerial(int32 Index, uint32 Serial) const
{
    if (Index < 0 || static_cast<size_t>(Index) >= Slots.size())
    {
        return nullptr;
    }
    const FSlot& Slot = Slots[static_cast<size_t>(Index)];
    return Slot.SerialNumber == Serial ? Slot.Object : nullptr;
}
