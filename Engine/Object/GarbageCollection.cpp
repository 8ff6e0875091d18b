// Collection: condemn marked objects and their inner objects, then free them.
#include "Object/GarbageCollection.h"

#include "Object/Object.h"
#include "Object/ObjectArray.h"

#include <vector>

namespace
{
bool HasCondemnedOuter(const UObject* Object)
{
    for (const UObject* Outer = Object->GetOuter(); Outer != nullptr; Outer = Outer->GetOuter())
    {
        if (Outer->IsGarbage())
        {
            return true;
        }
    }
    return false;
}
}

int32 CollectGarbage()
{
    FUObjectArray& Objects = FUObjectArray::Get();
    // Only a marked object condemns anything (itself and what it holds).
    if (Objects.GetGarbageCount() == 0)
    {
        return 0;
    }
    std::vector<UObject*> Condemned;
    for (int32 Index = 0; Index < Objects.GetSlotCount(); ++Index)
    {
        UObject* Object = Objects.GetObjectInSlot(Index);
        if (Object == nullptr || !(Object->IsGarbage() || HasCondemnedOuter(Object)))
        {
            continue;
        }
        if (Object->IsRooted())
        {
            if (!Object->IsGarbage())
            {
                Object->SetOuter(GetTransientPackage());
            }
            continue;
        }
        Condemned.push_back(Object);
    }
    // Mark first (running every BeginDestroy while all memory is still there), then free.
    for (UObject* Object : Condemned)
    {
        Object->MarkAsGarbage();
    }
    for (UObject* Object : Condemned)
    {
        delete Object;
    }
    return static_cast<int32>(Condemned.size());
}
