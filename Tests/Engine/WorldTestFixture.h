// A test world made and torn down the way the game's automation fixture does it, and frame stepping.
#pragma once

#include "Core/CoreGlobals.h"
#include "Object/GarbageCollection.h"
#include "World/Engine.h"
#include "World/GameInstance.h"
#include "World/Level.h"
#include "World/LocalPlayer.h"
#include "World/World.h"

#include <string>
#include <vector>

struct FWorldTestWorld
{
    UWorld* World = nullptr;
    UGameInstance* GameInstance = nullptr;
    ULocalPlayer* LocalPlayer = nullptr;

    explicit FWorldTestWorld(const FURL& URL = FURL(), FName Name = FName("WorldTestWorld"))
    {
        World = GEngine->CreateGameWorldWithOwnInstance(Name);
        GameInstance = World->GetGameInstance();
        World->SetGameMode(URL);
        World->InitializeActorsForPlay(URL, true);
        World->BeginPlay();
    }

    ~FWorldTestWorld()
    {
        if (LocalPlayer != nullptr)
        {
            GameInstance->RemoveLocalPlayer(LocalPlayer);
        }
        GEngine->DestroyGameWorldWithOwnInstance(World);
        CollectGarbage();
    }

    FWorldTestWorld(const FWorldTestWorld&) = delete;
    FWorldTestWorld& operator=(const FWorldTestWorld&) = delete;

    void Step(int32 Frames = 1)
    {
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            ++GFrameCounter;
            World->Tick(LEVELTICK_All, 1.0f / 60.0f);
            CollectGarbage();
        }
    }

    template <typename T>
    T* Spawn(const FVector& Location = FVector::ZeroVector, const FRotator& Rotation = FRotator::ZeroRotator,
             const FActorSpawnParameters& Parameters = FActorSpawnParameters())
    {
        return World->SpawnActor<T>(Location, Rotation, Parameters);
    }

    // A local player added to the game instance (removed again by the teardown).
    ULocalPlayer* AddLocalPlayer()
    {
        LocalPlayer = NewObject<ULocalPlayer>(GEngine);
        GameInstance->AddLocalPlayer(LocalPlayer, INDEX_NONE);
        return LocalPlayer;
    }
};

// What the test classes record, in the order it happened.
struct FWorldEventLog
{
    static std::vector<std::string>& Get()
    {
        static std::vector<std::string> Events;
        return Events;
    }
    static void Add(const std::string& Event) { Get().push_back(Event); }
    static void Clear() { Get().clear(); }
};
