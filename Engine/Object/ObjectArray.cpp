// Slot bookkeeping for the object array.
#include "Object/ObjectArray.h"

#include "Object/Object.h"

FUObjectArray& FUObjectArray::Get()
{
    static FUObjectArray Array;
    return Array;
}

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
    Slot = FSlot{Object, NextSerialNumber++, false};
    Object->Index = Index;
    Object->SerialNumber = Slot.SerialNumber;
    ++LiveCount;
}

void FUObjectArray::Remove(UObject* Object)
{
    FSlot& Slot = Slots[static_cast<size_t>(Object->Index)];
    if (Slot.bGarbage)
    {
        --GarbageCount;
    }
    Slot = FSlot{};
    FreeSlots.push_back(Object->Index);
    --LiveCount;
}
