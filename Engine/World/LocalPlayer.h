// ULocalPlayer: a player at this machine, held by a game instance, who plays through a player controller.
#pragma once

#include "Core/Array.h"
#include "Core/IntPoint.h"
#include "Core/String.h"
#include "Object/Casts.h"
#include "World/LocalPlayerSubsystem.h"
#include "World/Player.h"
#include "World/URL.h"

class UGameInstance;
class UWorld;

class ULocalPlayer : public UPlayer
{
    GENERATED_BODY(ULocalPlayer, UPlayer)

public:
    // The size in pixels of the picture this player's view was last drawn into; zero before the first.
    FIntPoint ViewportSize = FIntPoint(0, 0);

    // The input device id, INDEX_NONE for none.
    int32 GetControllerId() const { return ControllerId; }
    UGameInstance* GetGameInstance() const { return GameInstance.Get(); }
    // The game instance's world.
    UWorld* GetWorld() const override;

    // Logs this player into World (through its game mode). False with OutError when that fails.
    bool SpawnPlayActor(const FURL& URL, FString& OutError, UWorld* InWorld);

    // This player's subsystem of class T, made on the first request.
    template <typename T>
    T* GetSubsystem()
    {
        return static_cast<T*>(GetSubsystemOfClass(T::StaticClass()));
    }
    // The subsystem of SubsystemClass (a ULocalPlayerSubsystem class), made on the first request; null for
    // another class.
    ULocalPlayerSubsystem* GetSubsystemOfClass(UClass* SubsystemClass);

private:
    friend class UGameInstance;

    TObjectPtr<UGameInstance> GameInstance;
    int32 ControllerId = INDEX_NONE;
    TArray<TObjectPtr<ULocalPlayerSubsystem>> Subsystems;
};
