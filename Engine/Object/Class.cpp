// Class information and the registry of classes by name.
#include "Object/Class.h"

#include "Object/Object.h"

// Each class copies its super class's lineage and appends itself, which lets IsChildOf answer with
// one indexed comparison. Default objects are made on first request by the same construction path
// as other objects, and the registry searches its classes linearly.
UClass::UClass(const char* InCppName, UClass* InSuperClass, FConstructor InConstructor)
    : CppName(InCppName), Name(FString(InCppName).RightChop(1)), SuperClass(InSuperClass),
      Constructor(InConstructor)
{
    // A super class is always made first: it is the argument its subclasses are made with.
    if (SuperClass != nullptr)
    {
        Lineage = SuperClass->Lineage;
    }
    Lineage.Add(this);
    // A root class gets depth 0 and its direct subclass 1, their own positions in Lineage.
    Depth = Lineage.Num() - 1;
}

UObject* UClass::ConstructInstance() const
{
    return Constructor();
}

UObject* UClass::GetDefaultObject() const
{
    if (DefaultObject == nullptr && !IsAbstract())
    {
        DefaultObject = StaticConstructObject(const_cast<UClass*>(this), GetTransientPackage(),
                                              FName(FString("Default__") + Name), RF_ClassDefaultObject);
        // Rooted because DefaultObject is a plain pointer, which would dangle if a collection
        // freed the object.
        DefaultObject->AddToRoot();
    }
    return DefaultObject;
}

FClassRegistry& FClassRegistry::Get()
{
    static FClassRegistry Registry;
    return Registry;
}

void FClassRegistry::Register(UClass* Class)
{
    Classes.AddUnique(Class);
}

UClass* FClassRegistry::FindClass(const FString& ClassName) const
{
    for (UClass* Class : Classes)
    {
        if (Class->GetName() == ClassName || Class->GetCppName() == ClassName)
        {
            return Class;
        }
    }
    return nullptr;
}
