// The engine benchmarks' world: a playing world without a game mode, and an actor that ticks and counts timer calls.
#pragma once

#include "Object/GarbageCollection.h"
#include "World/Actor.h"
#include "World/Level.h"
#include "World/World.h"

class ABenchTickingActor : public AActor
{
    GENERATED_BODY(ABenchTickingActor, AActor)

public:
    ABenchTickingActor()
    {
        PrimaryActorTick.bCanEverTick = true;
        SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName("Root")));
    }
    void Tick(float DeltaSeconds) override
    {
        Super::Tick(DeltaSeconds);
        Elapsed += DeltaSeconds;
    }
    void Fire() { ++Fired; }
    float Elapsed = 0.0f;
    int32 Fired = 0;
};

inline UWorld* MakePlayingWorld(const char* Name)
{
    UWorld* World = UWorld::CreateWorld(EWorldType::Game, FName(Name));
    World->PersistentLevel->bIsVisible = true;
    World->InitializeActorsForPlay(FURL());
    World->BeginPlay();
    return World;
}

inline void DestroyWorld(UWorld* World)
{
    World->DestroyWorld();
    CollectGarbage();
}
