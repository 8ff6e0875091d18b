// The registry of replaced default-subobject classes, searched from an actor's class up to its bases.
#include "World/DefaultSubobjectClass.h"

#include "Object/Class.h"

#include <vector>

namespace
{
// Register appends to one process-wide list, and Find scans that list once per class, starting at
// the actor's own class and climbing to its bases. A nearer class therefore beats a base, whatever
// order the two were registered in.
struct FEntry
{
    UClass* ActorClass;
    FName SubobjectName;
    UClass* ComponentClass;
};

std::vector<FEntry>& Entries()
{
    // Built on first use, so registrars running during the static initialisation of other source
    // files find a constructed list.
    static std::vector<FEntry> Registered;
    return Registered;
}
}

void FDefaultSubobjectClasses::Register(UClass* ActorClass, FName SubobjectName, UClass* ComponentClass)
{
    Entries().push_back(FEntry{ActorClass, SubobjectName, ComponentClass});
}

UClass* FDefaultSubobjectClasses::Find(const UClass* ActorClass, FName SubobjectName)
{
    for (const UClass* Class = ActorClass; Class != nullptr; Class = Class->GetSuperClass())
    {
        for (const FEntry& Entry : Entries())
        {
            // Of two entries with the same class and name, the one registered first wins.
            if (Entry.ActorClass == Class && Entry.SubobjectName == SubobjectName)
            {
                return Entry.ComponentClass;
            }
        }
    }
    return nullptr;
}
