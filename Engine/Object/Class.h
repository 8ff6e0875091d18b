// UClass: the run-time description of an object class (name, super class, factory, default object) and the
// registry of every class by name.
#pragma once

#include "Core/Array.h"
#include "Core/Name.h"
#include "Core/String.h"

#include <type_traits>

class UObject;

class UClass
{
public:
    using FConstructor = UObject* (*)();

    // CppName is the C++ name with its type letter ("AHCPlayerCharacter"); the class name drops it.
    UClass(const char* CppName, UClass* SuperClass, FConstructor Constructor);
    UClass(const UClass&) = delete;
    UClass& operator=(const UClass&) = delete;

    template <typename T>
    static UObject* Construct()
    {
        if constexpr (std::is_abstract_v<T>)
        {
            return nullptr;
        }
        else
        {
            return new T();
        }
    }

    // "HCPlayerCharacter"
    const FString& GetName() const { return Name; }
    FName GetFName() const { return FName(Name); }
    // "AHCPlayerCharacter"
    const FString& GetCppName() const { return CppName; }
    UClass* GetSuperClass() const { return SuperClass; }
    // This class or one below Other; false for null. Constant time: casts and component look-ups ask it often.
    bool IsChildOf(const UClass* Other) const
    {
        return Other != nullptr && Other->Depth <= Depth && Lineage[Other->Depth] == Other;
    }
    template <typename T>
    bool IsChildOf() const
    {
        return IsChildOf(T::StaticClass());
    }
    bool IsAbstract() const { return Constructor == nullptr; }

    // Makes a new instance; used by NewObject, which sets up the outer and name first.
    UObject* ConstructInstance() const;

    // The class default object, made on first use and kept for the whole process.
    UObject* GetDefaultObject() const;
    template <typename T>
    T* GetDefaultObject() const
    {
        return static_cast<T*>(GetDefaultObject());
    }

private:
    FString CppName;
    FString Name;
    UClass* SuperClass;
    // The classes from the root down to this one; Depth is this one's place in it.
    TArray<const UClass*> Lineage;
    int32 Depth = 0;
    FConstructor Constructor;
    mutable UObject* DefaultObject = nullptr;
};

// Every class known to the process, registered at static initialisation.
class FClassRegistry
{
public:
    static FClassRegistry& Get();

    void Register(UClass* Class);
    // Finds a class by its name with or without the type letter ("HCGameMode" or "AHCGameMode"), ignoring case.
    UClass* FindClass(const FString& Name) const;
    const TArray<UClass*>& GetClasses() const { return Classes; }

private:
    TArray<UClass*> Classes;
};

struct FClassRegistrar
{
    explicit FClassRegistrar(UClass* (*StaticClass)()) { FClassRegistry::Get().Register(StaticClass()); }
};

inline UClass* FindObjectClass(const FString& Name)
{
    return FClassRegistry::Get().FindClass(Name);
}
