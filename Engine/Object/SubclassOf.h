// TSubclassOf<T>: a class reference that only ever holds T or a subclass of it.
#pragma once

#include "Object/Class.h"

template <typename T>
class TSubclassOf
{
public:
    TSubclassOf() = default;
    TSubclassOf(std::nullptr_t) {}
    // A class that is not a T is refused and leaves the reference empty.
    TSubclassOf(UClass* InClass) : Class(InClass != nullptr && InClass->IsChildOf(T::StaticClass()) ? InClass : nullptr)
    {
    }

    UClass* Get() const { return Class; }
    UClass* operator*() const { return Class; }
    UClass* operator->() const { return Class; }
    operator UClass*() const { return Class; }
    explicit operator bool() const { return Class != nullptr; }

    T* GetDefaultObject() const { return Class != nullptr ? Class->template GetDefaultObject<T>() : nullptr; }

private:
    UClass* Class = nullptr;
};
