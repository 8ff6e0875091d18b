// Local players: their world, their login and their subsystems.
#include "World/LocalPlayer.h"

#include "World/GameInstance.h"
#include "World/World.h"
#include "World/WorldLog.h"

// Ties a local player to its game instance's world, logs it in through that world and makes its
// subsystems on demand. The world is looked up on each call instead of being stored, so it follows
// the game instance, and is null without one.
UWorld* ULocalPlayer::GetWorld() const
{
    const UGameInstance* Owner = GameInstance.Get();
    return Owner != nullptr ? Owner->GetWorld() : nullptr;
}

bool ULocalPlayer::SpawnPlayActor(const FURL& URL, FString& OutError, UWorld* InWorld)
{
    if (InWorld == nullptr)
    {
        OutError = "There is no world to play in";
        return false;
    }
    return InWorld->SpawnPlayActor(this, ROLE_SimulatedProxy, URL, OutError) != nullptr;
}

ULocalPlayerSubsystem* ULocalPlayer::GetSubsystemOfClass(UClass* SubsystemClass)
{
    if (SubsystemClass == nullptr || !SubsystemClass->IsChildOf(ULocalPlayerSubsystem::StaticClass()))
    {
        UE_LOG(LogWorld, Warning, "%s has no subsystem of class %s", *GetName(),
               SubsystemClass != nullptr ? *SubsystemClass->GetName() : "none");
        return nullptr;
    }
    for (const TObjectPtr<ULocalPlayerSubsystem>& Subsystem : Subsystems)
    {
        // The class must match exactly: asking for a base class does not find a derived subsystem
        // already made, but makes a second object.
        if (Subsystem.Get() != nullptr && Subsystem->GetClass() == SubsystemClass)
        {
            return Subsystem.Get();
        }
    }
    // The player is passed as outer because GetLocalPlayer finds its player by casting the outer.
    ULocalPlayerSubsystem* Made = NewObject<ULocalPlayerSubsystem>(this, SubsystemClass);
    Subsystems.Add(Made);
    return Made;
}
