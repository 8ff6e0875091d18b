// TActorIterator and FActorIterator: the actors of a world in spawn order, skipping destroyed ones.
#pragma once

#include "Object/Casts.h"
#include "World/Actor.h"
#include "World/Level.h"
#include "World/World.h"

// Actors spawned during the iteration are met too (they join the end); actors destroyed before the iterator
// reaches them are not.
template <typename T>
class TActorIterator
{
public:
    explicit TActorIterator(const UWorld* World) : Level(World != nullptr ? World->PersistentLevel.Get() : nullptr)
    {
        Advance();
    }

    explicit operator bool() const { return Current != nullptr; }
    T* operator*() const { return Current; }
    T* operator->() const { return Current; }
    TActorIterator& operator++()
    {
        Advance();
        return *this;
    }

private:
    void Advance()
    {
        Current = nullptr;
        if (Level == nullptr)
        {
            return;
        }
        const TArray<TObjectPtr<AActor>>& Actors = Level->GetActors();
        while (++Index < Actors.Num())
        {
            AActor* Actor = Actors[Index].Get();
            if (Actor != nullptr && !Actor->IsActorBeingDestroyed() && Actor->IsA<T>())
            {
                Current = static_cast<T*>(Actor);
                return;
            }
        }
    }

    const ULevel* Level;
    int32 Index = -1;
    T* Current = nullptr;
};

using FActorIterator = TActorIterator<AActor>;
