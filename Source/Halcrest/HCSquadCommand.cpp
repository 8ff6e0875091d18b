// The console command hc.Squad: a row of armed characters in front of the player (or at a given place), for
// reviewing how they look.
#include "Console/AutoConsole.h"
#include "Core/Log.h"
#include "HCDevCommandArgs.h"
#include "HCDevCommandSupport.h"
#include "HCPlayerCharacter.h"
#include "HCVitalsComponent.h"
#include "World/World.h"

namespace
{
constexpr double SquadSpacingCm = 140.0;
constexpr int32 RowTeam = 1;
// The last of a row of two or more stands in the other team, so both team looks show side by side.
constexpr int32 LastOfRowTeam = 2;
const TCHAR* const SquadWeapons[] = {TEXT("rifle"), TEXT("smg"), TEXT("cannon")};

// The team is set before the character begins play, where its body takes the team's colour.
AHCPlayerCharacter* SpawnSquadCharacter(UWorld* World, const FTransform& Transform, int32 Team)
{
    AHCPlayerCharacter* Character = World->SpawnActorDeferred<AHCPlayerCharacter>(
        AHCPlayerCharacter::StaticClass(), Transform, nullptr, nullptr,
        ESpawnActorCollisionHandlingMethod::AlwaysSpawn);
    if (Character == nullptr)
    {
        return nullptr;
    }
    if (UHCVitalsComponent* Vitals = Character->GetVitals())
    {
        Vitals->TeamId = Team;
    }
    return Character->FinishSpawning(Transform) ? Character : nullptr;
}

void RunSquadCommand(const TArray<FString>& Args, UWorld* World)
{
    const AHCPlayerCharacter* Player = GetFirstPlayerCharacter(World);
    if (Player == nullptr)
    {
        return;
    }
    const FHCSquadArgs Squad = ParseSquadArgs(Args);
    if (Squad.Count != Squad.RequestedCount && Squad.RequestedCount > 0)
    {
        UE_LOG(LogTemp, Warning, TEXT("hc.Squad: %d characters asked for, %d placed (the most one row holds)"),
               Squad.RequestedCount, Squad.Count);
    }
    FVector Centre = Squad.Centre;
    FRotator Facing(0.0, Squad.Yaw, 0.0);
    FVector RowDirection = FVector::RightVector;
    if (!Squad.bHasPlacement)
    {
        const FVector Forward = Player->GetActorForwardVector();
        Centre = Player->GetActorLocation() + Forward * Squad.ForwardCm;
        Facing = (-Forward).Rotation();
        RowDirection = Player->GetActorRightVector();
    }
    for (int32 Index = 0; Index < Squad.Count; ++Index)
    {
        const double Offset = (Index - (Squad.Count - 1) * 0.5) * SquadSpacingCm;
        const bool bLastOfRow = Squad.Count >= 2 && Index == Squad.Count - 1;
        AHCPlayerCharacter* Character = SpawnSquadCharacter(
            World, FTransform(Facing, Centre + RowDirection * Offset), bLastOfRow ? LastOfRowTeam : RowTeam);
        if (Character != nullptr)
        {
            Character->EquipWeaponByName(FName(SquadWeapons[Index % UE_ARRAY_COUNT(SquadWeapons)]));
        }
    }
}

FAutoConsoleCommandWithWorldAndArgs SquadCommand(
    TEXT("hc.Squad"), TEXT("hc.Squad <n> [forward cm]: bots in a row in front of the player, for look reviews"),
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&RunSquadCommand));
}
