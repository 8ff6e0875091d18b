// References between objects: TObjectPtr and TWeakObjectPtr both hold (slot, serial) and read null as soon as
// the object is destroyed or marked for destruction.
#pragma once

#include "Core/Assert.h"
#include "Core/Hash.h"
#include "Object/ObjectArray.h"

#include <type_traits>

class UObject;

// The untyped handle both reference kinds share.
class FObjectHandle
{
public:
    FObjectHandle() = default;
    explicit FObjectHandle(const UObject* Object);

    bool IsLive() const { return FUObjectArray::Get().IsLive(Index, SerialNumber); }
    bool IsSet() const { return SerialNumber != 0; }
    friend bool operator==(const FObjectHandle& A, const FObjectHandle& B)
    {
        return A.Index == B.Index && A.SerialNumber == B.SerialNumber;
    }
    friend uint32 GetTypeHash(const FObjectHandle& Handle)
    {
        return static_cast<uint32>(Handle.Index) * 0x9E3779B1u ^ Handle.SerialNumber;
    }

private:
    int32 Index = INDEX_NONE;
    uint32 SerialNumber = 0;
};

template <typename T>
class TObjectReference
{
public:
    TObjectReference() = default;
    TObjectReference(std::nullptr_t) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    TObjectReference(U* Object) : Handle(static_cast<const UObject*>(static_cast<T*>(Object))), Pointer(Object)
    {
    }

    T* Get() const { return Handle.IsLive() ? Pointer : nullptr; }
    bool IsValid() const { return Get() != nullptr; }
    // True when it was set to an object that has since gone.
    bool IsStale() const { return Handle.IsSet() && Get() == nullptr; }
    void Reset() { *this = TObjectReference(); }

    T* operator->() const
    {
        T* Object = Get();
        checkf(Object != nullptr, "Dereferencing a null or destroyed object reference");
        return Object;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return IsValid(); }
    operator T*() const { return Get(); }

    // References are equal when they were set to the same object (or both to none), also after it has gone, so
    // that a reference used as a key keeps its place and can still be found and removed.
    template <typename U>
    bool operator==(const TObjectReference<U>& Other) const
    {
        return Handle == Other.Handle;
    }
    template <typename U>
        requires std::is_convertible_v<U*, const T*>
    bool operator==(U* Other) const
    {
        return Get() == Other;
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    // Hashes what equality compares: the object the reference was set to, never whether it still lives.
    friend uint32 GetTypeHash(const TObjectReference& Reference) { return GetTypeHash(Reference.Handle); }

private:
    template <typename>
    friend class TObjectReference;

    FObjectHandle Handle;
    T* Pointer = nullptr;
};

template <typename T>
class TObjectPtr : public TObjectReference<T>
{
public:
    using TObjectReference<T>::TObjectReference;
};

template <typename T>
class TWeakObjectPtr : public TObjectReference<T>
{
public:
    using TObjectReference<T>::TObjectReference;
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    TWeakObjectPtr(const TObjectPtr<U>& Other) : TObjectReference<T>(Other.Get())
    {
    }
};

template <typename T>
T* ToRawPtr(const TObjectReference<T>& Reference)
{
    return Reference.Get();
}
