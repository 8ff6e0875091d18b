// TObjectIterator<T>: every live object of class T (default objects and objects marked for destruction skipped).
#pragma once

#include "Object/Object.h"
#include "Object/ObjectArray.h"

// Scans the object array in ascending slot order and stops at each object that passes the filter.
// Construction already moves to the first match, so test the iterator before using it. The slot
// count is read again at each step, so slots appended during a loop are scanned too.
template <typename T>
class TObjectIterator
{
public:
    TObjectIterator() { Advance(); }

    explicit operator bool() const { return Current != nullptr; }
    T* operator*() const { return Current; }
    T* operator->() const { return Current; }
    TObjectIterator& operator++()
    {
        Advance();
        return *this;
    }

private:
    void Advance()
    {
        const FUObjectArray& Objects = FUObjectArray::Get();
        Current = nullptr;
        while (++Index < Objects.GetSlotCount())
        {
            UObject* Object = Objects.GetObjectInSlot(Index);
            if (Object != nullptr && !Object->IsGarbage() && !Object->IsTemplate() && Object->IsA<T>())
            {
                Current = static_cast<T*>(Object);
                return;
            }
        }
    }

    // One before slot 0, because Advance increments before it looks.
    int32 Index = -1;
    T* Current = nullptr;
};
