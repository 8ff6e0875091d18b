// UObject: the base of every engine and game object: class, name, outer, lifetime flags and the root set.
#pragma once

#include "Core/Assert.h"
#include "Core/CoreTypes.h"
#include "Core/Name.h"
#include "Core/String.h"
#include "Object/Class.h"
#include "Object/ObjectMacros.h"

#include <vector>

class UWorld;

enum EObjectFlags : uint32
{
    RF_NoFlags = 0,
    RF_Public = 1u << 0,
    RF_Standalone = 1u << 1,
    RF_Transient = 1u << 2,
    RF_ClassDefaultObject = 1u << 3,
    RF_DefaultSubObject = 1u << 4,
};

inline EObjectFlags operator|(EObjectFlags A, EObjectFlags B)
{
    return static_cast<EObjectFlags>(static_cast<uint32>(A) | static_cast<uint32>(B));
}

class UObject
{
public:
    static UClass* StaticClass();
    using ThisClass = UObject;

    // Objects are made by NewObject (or CreateDefaultSubobject), which tells the constructor its class,
    // outer and name.
    UObject();
    virtual ~UObject();
    UObject(const UObject&) = delete;
    UObject& operator=(const UObject&) = delete;

    UClass* GetClass() const { return Class; }
    FName GetFName() const { return Name; }
    FString GetName() const { return Name.ToString(); }
    // Outer names joined by '.', from the outermost down: "Foundry.HCPlayerCharacter_0.Weapon".
    FString GetPathName() const;
    UObject* GetOuter() const { return Outer; }
    template <typename T>
    T* GetTypedOuter() const;
    // The world this object lives in, through its outers; null for objects outside every world.
    virtual UWorld* GetWorld() const;

    bool IsA(const UClass* SomeClass) const { return Class->IsChildOf(SomeClass); }
    template <typename T>
    bool IsA() const
    {
        return IsA(T::StaticClass());
    }
    bool HasAnyFlags(EObjectFlags Mask) const { return (Flags & Mask) != 0; }
    bool IsTemplate() const { return HasAnyFlags(RF_ClassDefaultObject); }

    // Slot and serial number in the object array: what weak references hold.
    int32 GetUniqueID() const { return Index; }
    uint32 GetSerialNumber() const { return SerialNumber; }
    // The objects this is the outer of, in no particular order.
    const std::vector<UObject*>& GetInnerObjects() const { return Inners; }

    // Marks the object (and everything it is the outer of) for destruction: weak references read null at once,
    // and the memory goes at the next CollectGarbage.
    void MarkAsGarbage();
    bool IsGarbage() const { return bGarbage; }
    // Called once when the object is marked for destruction, before any memory goes.
    virtual void BeginDestroy() {}

    void AddToRoot();
    // A rooted object that was marked for destruction goes at the next collection once it is unrooted.
    void RemoveFromRoot();
    bool IsRooted() const { return bRooted; }

    // Reparents the object (used when a rooted object outlives its outer).
    void SetOuter(UObject* NewOuter);

private:
    friend class FUObjectArray;
    friend class FGarbageCollector;

    void AttachToOuter();
    void DetachFromOuter();

    UClass* Class = nullptr;
    FName Name;
    // The owner: it always outlives this object (collection frees inner objects with or before their outer).
    UObject* Outer = nullptr;
    std::vector<UObject*> Inners;
    // Where this object sits in its outer's Inners.
    int32 IndexInOuter = INDEX_NONE;
    EObjectFlags Flags = RF_NoFlags;
    int32 Index = INDEX_NONE;
    uint32 SerialNumber = 0;
    bool bGarbage = false;
    bool bRooted = false;
    // Set by the collection that is about to free the object.
    bool bCondemned = false;
};

// A package: the outermost object of a group; the transient package holds objects that belong nowhere else.
class UPackage : public UObject
{
    GENERATED_BODY(UPackage, UObject)
};

UPackage* GetTransientPackage();

// Makes an object of Class (a subclass of T) inside Outer. A name of None picks "<ClassName>_<N>".
UObject* StaticConstructObject(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags);

template <typename T>
T* NewObject(UObject* Outer = GetTransientPackage(), UClass* Class = T::StaticClass(), FName Name = NAME_None,
             EObjectFlags Flags = RF_NoFlags)
{
    checkf(Class != nullptr && Class->IsChildOf(T::StaticClass()), "NewObject: %s is not a %s",
           Class != nullptr ? *Class->GetName() : "null", *T::StaticClass()->GetName());
    return static_cast<T*>(StaticConstructObject(Class, Outer, Name, Flags));
}

template <typename T>
T* NewObject(UObject* Outer, FName Name, EObjectFlags Flags = RF_NoFlags)
{
    return NewObject<T>(Outer, T::StaticClass(), Name, Flags);
}

template <typename T>
const T* GetDefault()
{
    return T::StaticClass()->template GetDefaultObject<T>();
}

template <typename T>
T* GetMutableDefault()
{
    return T::StaticClass()->template GetDefaultObject<T>();
}

template <typename T>
T* UObject::GetTypedOuter() const
{
    for (UObject* Current = Outer; Current != nullptr; Current = Current->GetOuter())
    {
        if (Current->IsA<T>())
        {
            return static_cast<T*>(Current);
        }
    }
    return nullptr;
}

// True for a live object that is not marked for destruction.
bool IsValid(const UObject* Object);
