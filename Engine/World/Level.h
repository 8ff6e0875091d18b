// ULevel: the actors of a world in spawn order, and whether the level is visible (visible levels tick).
#pragma once

#include "Core/Array.h"
#include "Object/Object.h"
#include "Object/ObjectPtr.h"

class AActor;

// A world has one level, its persistent level, which is the outer of every actor of the world.
class ULevel : public UObject
{
    GENERATED_BODY(ULevel, UObject)

public:
    // The actors and components of an invisible level do not tick (timers still run). Maps are made visible
    // when they load; a world made directly starts invisible.
    bool bIsVisible = false;

    // Every actor in spawn order. A destroyed actor's slot reads null until the world's end-of-frame clean-up
    // removes it (once such slots are many: they are squeezed out together), so iterating while actors are
    // destroyed is safe.
    const TArray<TObjectPtr<AActor>>& GetActors() const { return Actors; }

private:
    friend class UWorld;

    TArray<TObjectPtr<AActor>> Actors;
    // Slots of destroyed actors not yet squeezed out.
    int32 NumEmptySlots = 0;
};
