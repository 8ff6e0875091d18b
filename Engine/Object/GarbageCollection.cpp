// Collection: condemn the queued objects and their inner objects, then free them, inner objects first.
#include "Object/GarbageCollection.h"

#include "Object/Object.h"
#include "Object/ObjectArray.h"

#include <vector>

// Walks only what was marked since the last collection and what those objects are the outer of, so a collection
// costs what it frees, not what lives.
class FGarbageCollector
{
public:
    int32 Collect()
    {
        for (const FUObjectArray::FPendingGarbage& Pending : FUObjectArray::Get().TakePendingGarbage())
        {
            UObject* Object = FUObjectArray::Get().GetObjectWithSerial(Pending.Index, Pending.SerialNumber);
            // Gone already, condemned through an outer, or kept by its root (unrooting queues it again).
            if (Object != nullptr && !Object->bCondemned && !Object->IsRooted())
            {
                Condemn(Object);
            }
        }
        for (UObject* Rescued : RootedInners)
        {
            Rescued->SetOuter(GetTransientPackage());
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

private:
    // Adds Object and, depth first, its inner objects to Condemned, inner objects before their outer. A rooted
    // inner object survives and moves to the transient package.
    void Condemn(UObject* Root)
    {
        struct FVisit
        {
            UObject* Object;
            size_t NextInner;
        };
        std::vector<FVisit> Stack{{Root, 0}};
        Root->bCondemned = true;
        while (!Stack.empty())
        {
            FVisit& Visit = Stack.back();
            const std::vector<UObject*>& Inners = Visit.Object->GetInnerObjects();
            if (Visit.NextInner == Inners.size())
            {
                Condemned.push_back(Visit.Object);
                Stack.pop_back();
                continue;
            }
            UObject* Inner = Inners[Visit.NextInner++];
            if (Inner->bCondemned)
            {
                continue;
            }
            if (Inner->IsRooted())
            {
                RootedInners.push_back(Inner);
                continue;
            }
            Inner->bCondemned = true;
            Stack.push_back(FVisit{Inner, 0});
        }
    }

    std::vector<UObject*> Condemned;
    std::vector<UObject*> RootedInners;
};

int32 CollectGarbage()
{
    return FGarbageCollector().Collect();
}
