// The game mode's classes and its start of the play session.
#include "HCGameMode.h"

#include "HCHud.h"
#include "HCPlayerCharacter.h"
#include "HCPlayerController.h"
#include "HCPlaySession.h"
#include "World/World.h"

AHCGameMode::AHCGameMode()
{
    DefaultPawnClass = AHCPlayerCharacter::StaticClass();
    PlayerControllerClass = AHCPlayerController::StaticClass();
    HUDClass = AHCHud::StaticClass();
}

void AHCGameMode::BeginPlay()
{
    Super::BeginPlay();
    if (bAutoSession && HasAuthority() && ShouldAutoSession())
    {
        StartPlaySession(GetWorld(), SessionCountdownSeconds);
    }
}

bool AHCGameMode::ShouldAutoSession() const
{
    const UWorld* World = GetWorld();
    if (World == nullptr)
    {
        return false;
    }
    if (World->GetMapName().Equals(TEXT("Foundry"), ESearchCase::IgnoreCase))
    {
        return true;
    }
    // "Session=0" starts a session as well: only the key counts.
    for (const FString& Option : World->URL.Op)
    {
        const int32 Equals = Option.Find(TEXT("="));
        const FString Key = Equals > 0 ? Option.Left(Equals) : Option;
        if (Key.Equals(TEXT("Session"), ESearchCase::IgnoreCase))
        {
            return true;
        }
    }
    return false;
}
