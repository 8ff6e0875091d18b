// Shared ownership for plain (non-object) data: the engine's shared pointer names over the standard ones.
#pragma once

#include "Core/Assert.h"

#include <memory>

// Derives two pointer classes from std::shared_ptr, so they share its reference count and convert
// from any compatible standard pointer. A reference turns into a TSharedPtr freely; the way back
// goes through ToSharedRef, whose constructor checks for null. Weak and unique pointers are plain
// aliases.
template <typename T>
class TSharedPtr;

// A shared reference: a shared pointer that is never null once made (MakeShared, ToSharedRef).
template <typename T>
class TSharedRef : public std::shared_ptr<T>
{
public:
    // Copies Other, which adds an owner.
    template <typename U>
    TSharedRef(const std::shared_ptr<U>& Other) : std::shared_ptr<T>(Other)
    {
        check(this->get() != nullptr);
    }
    T* Get() const { return this->get(); }
    bool IsValid() const { return true; }
};

template <typename T>
class TSharedPtr : public std::shared_ptr<T>
{
public:
    using std::shared_ptr<T>::shared_ptr;
    TSharedPtr() = default;
    template <typename U>
    TSharedPtr(const std::shared_ptr<U>& Other) : std::shared_ptr<T>(Other)
    {
    }
    // Takes over the ownership of Other without changing the count, and leaves Other null.
    template <typename U>
    TSharedPtr(std::shared_ptr<U>&& Other) : std::shared_ptr<T>(std::move(Other))
    {
    }

    bool IsValid() const { return this->get() != nullptr; }
    T* Get() const { return this->get(); }
    TSharedRef<T> ToSharedRef() const { return TSharedRef<T>(*this); }
};

template <typename T>
using TWeakPtr = std::weak_ptr<T>;
template <typename T>
using TUniquePtr = std::unique_ptr<T>;

template <typename T, typename... ArgTypes>
TSharedRef<T> MakeShared(ArgTypes&&... Args)
{
    return TSharedRef<T>(std::make_shared<T>(std::forward<ArgTypes>(Args)...));
}

// Object must come from new and be handed over once: a second call with the same pointer would
// start a separate count and delete it twice.
template <typename T>
TSharedPtr<T> MakeShareable(T* Object)
{
    return TSharedPtr<T>(std::shared_ptr<T>(Object));
}

template <typename T, typename... ArgTypes>
TUniquePtr<T> MakeUnique(ArgTypes&&... Args)
{
    return std::make_unique<T>(std::forward<ArgTypes>(Args)...);
}

// The cast is not checked at run time, so the object must really be a To. The result shares
// ownership with Pointer.
template <typename To, typename From>
TSharedPtr<To> StaticCastSharedPtr(const TSharedPtr<From>& Pointer)
{
    return TSharedPtr<To>(std::static_pointer_cast<To>(Pointer));
}
