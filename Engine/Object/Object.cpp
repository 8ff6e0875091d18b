// Object construction (class, outer and name handed to the constructor), names, flags and the root set.
#include "Object/Object.h"

#include "Object/ObjectArray.h"

#include <unordered_map>
#include <vector>

namespace
{
struct FConstructionInfo
{
    UClass* Class;
    UObject* Outer;
    FName Name;
    EObjectFlags Flags;
};

// NewObject pushes what the constructor needs; the UObject constructor takes it. A stack, because
// constructors make their default subobjects.
std::vector<FConstructionInfo>& ConstructionStack()
{
    static std::vector<FConstructionInfo> Stack;
    return Stack;
}

// Per naming scope, per class: the class's name as a base and the number the next unnamed object takes.
struct FNameCounter
{
    FName Base;
    int32 Next = 0;
};
using FScopeNameCounters = std::unordered_map<const UClass*, FNameCounter>;

std::unordered_map<const UObject*, FScopeNameCounters>& NameCountersByScope()
{
    static std::unordered_map<const UObject*, FScopeNameCounters> Counters;
    return Counters;
}

// The object whose unnamed objects are counted together: the outermost outer that is not a package (the world,
// for everything in one), or the package (or nothing) the object is made in directly.
const UObject* NamingScopeOf(const UObject* Outer)
{
    const UObject* Scope = Outer;
    for (const UObject* Current = Outer; Current != nullptr && !Current->IsA<UPackage>(); Current = Current->GetOuter())
    {
        Scope = Current;
    }
    return Scope;
}

// "<ClassName>_<N>", N counted per class within the naming scope, so that a world's first actor of a class has
// the same name in every process and whatever ran before it.
FName MakeUniqueObjectName(const UClass* Class, const UObject* Outer)
{
    FNameCounter& Counter = NameCountersByScope()[NamingScopeOf(Outer)][Class];
    if (Counter.Base.IsNone())
    {
        Counter.Base = FName(Class->GetName());
    }
    return FName(Counter.Base, ++Counter.Next);
}
}

UClass* UObject::StaticClass()
{
    static UClass ClassInfo("UObject", nullptr, &UClass::Construct<UObject>);
    return &ClassInfo;
}

UObject::UObject()
{
    std::vector<FConstructionInfo>& Stack = ConstructionStack();
    checkf(!Stack.empty(), "Objects are made with NewObject or CreateDefaultSubobject, never directly");
    const FConstructionInfo Info = Stack.back();
    Stack.pop_back();
    Class = Info.Class;
    Outer = Info.Outer;
    Name = Info.Name;
    Flags = Info.Flags;
    FUObjectArray::Get().Add(this);
    AttachToOuter();
}

UObject::~UObject()
{
    DetachFromOuter();
    // Collection frees inner objects first; one made after it condemned this object (inside a BeginDestroy) is
    // left without an outer rather than with a dangling one.
    for (UObject* Inner : Inners)
    {
        Inner->Outer = nullptr;
        Inner->IndexInOuter = INDEX_NONE;
    }
    NameCountersByScope().erase(this);
    FUObjectArray::Get().Remove(this);
}

void UObject::SetOuter(UObject* NewOuter)
{
    DetachFromOuter();
    Outer = NewOuter;
    AttachToOuter();
}

void UObject::AttachToOuter()
{
    if (Outer != nullptr)
    {
        IndexInOuter = static_cast<int32>(Outer->Inners.size());
        Outer->Inners.push_back(this);
    }
}

void UObject::DetachFromOuter()
{
    if (Outer == nullptr || IndexInOuter == INDEX_NONE)
    {
        return;
    }
    std::vector<UObject*>& Siblings = Outer->Inners;
    UObject* Moved = Siblings.back();
    Siblings[static_cast<size_t>(IndexInOuter)] = Moved;
    Moved->IndexInOuter = IndexInOuter;
    Siblings.pop_back();
    IndexInOuter = INDEX_NONE;
}

FString UObject::GetPathName() const
{
    if (Outer == nullptr || Outer == GetTransientPackage())
    {
        return GetName();
    }
    return Outer->GetPathName() + "." + GetName();
}

UWorld* UObject::GetWorld() const
{
    return Outer != nullptr ? Outer->GetWorld() : nullptr;
}

void UObject::MarkAsGarbage()
{
    if (bGarbage)
    {
        return;
    }
    bGarbage = true;
    FUObjectArray::Get().MarkGarbage(Index, !bCondemned);
    BeginDestroy();
}

void UObject::AddToRoot()
{
    bRooted = true;
}

void UObject::RemoveFromRoot()
{
    if (bRooted && bGarbage)
    {
        FUObjectArray::Get().QueueGarbage(Index);
    }
    bRooted = false;
}

UPackage* GetTransientPackage()
{
    static UPackage* Package = [] {
        UPackage* Made = static_cast<UPackage*>(
            StaticConstructObject(UPackage::StaticClass(), nullptr, FName("/Engine/Transient"), RF_Transient));
        Made->AddToRoot();
        return Made;
    }();
    return Package;
}

UObject* StaticConstructObject(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags)
{
    checkf(Class != nullptr && !Class->IsAbstract(), "Cannot make an object of abstract class %s",
           Class != nullptr ? *Class->GetName() : "null");
    ConstructionStack().push_back(
        FConstructionInfo{Class, Outer, Name.IsNone() ? MakeUniqueObjectName(Class, Outer) : Name, Flags});
    return Class->ConstructInstance();
}

bool IsValid(const UObject* Object)
{
    return Object != nullptr && !Object->IsGarbage();
}
