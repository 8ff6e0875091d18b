// The game mode's classes and its start of the play session.
#include "HCGameMode.h"

#include "HCHud.h"
#include "HCPlayerCharacter.h"
#include "HCPlayerController.h"
#include "HCPlaySession.h"
#include "HCRaidReport.h"
#include "World/ActorIterator.h"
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
    // A dedicated server has nobody to play around yet, and a session that finds nobody gives up after 10 s.
    if (!IsNetMode(NM_DedicatedServer))
    {
        StartAutoSession();
    }
}

void AHCGameMode::PostLogin(APlayerController* NewPlayer)
{
    Super::PostLogin(NewPlayer);
    // On a dedicated server the first player to join (its pawn spawned above) becomes the session's human.
    if (IsNetMode(NM_DedicatedServer) && !TActorIterator<AHCPlaySession>(GetWorld()))
    {
        StartAutoSession();
    }
}

void AHCGameMode::StartAutoSession()
{
    if (!bAutoSession || !HasAuthority() || !ShouldAutoSession())
    {
        return;
    }
    StartPlaySession(GetWorld(), SessionCountdownSeconds);
    // An unattended run follows the raid to its end and then ends the process.
    if (AHCRaidReport::IsRequested())
    {
        GetWorld()->SpawnActor<AHCRaidReport>();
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
