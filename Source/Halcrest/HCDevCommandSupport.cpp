// The helpers the developer commands and demos share.
#include "HCDevCommandSupport.h"

#include "Core/Log.h"
#include "Core/Paths.h"
#include "HCDummyTarget.h"
#include "HCEncounterDirector.h"
#include "HCPlayerCharacter.h"
#include "Render/Screenshot.h"
#include "World/ActorIterator.h"
#include "World/World.h"

namespace
{
// Finds the first player character and works from it: points placed relative to that player,
// spawned dummies and directors, and screenshots under Saved/. The functions keep no state between
// calls, and a missing world or player gives null or a zero vector. A screenshot name has to pass
// the plain-name check before a path is built from it.
constexpr float PointHeightBelowPlayer = 70.0f;
}

AHCPlayerCharacter* GetFirstPlayerCharacter(UWorld* World)
{
    if (World == nullptr)
    {
        return nullptr;
    }
    TActorIterator<AHCPlayerCharacter> It(World);
    return It ? *It : nullptr;
}

// A player at (0, 0, 90) facing +X, with Forward 450 and Side 100, gives (450, 100, 20). Without a
// player OutFacing is not written, so the caller must give it a value beforehand.
FVector PointNearFirstPlayer(UWorld* World, float Forward, float Side, FVector* OutFacing)
{
    const AHCPlayerCharacter* Player = GetFirstPlayerCharacter(World);
    if (Player == nullptr)
    {
        return FVector::ZeroVector;
    }
    const FVector ForwardVector = Player->GetActorForwardVector();
    if (OutFacing != nullptr)
    {
        *OutFacing = -ForwardVector;
    }
    return Player->GetActorLocation() + ForwardVector * Forward + Player->GetActorRightVector() * Side +
           FVector(0.0f, 0.0f, -PointHeightBelowPlayer);
}

AHCDummyTarget* SpawnDummyTarget(UWorld* World, const FVector& Location, const FRotator& Rotation,
                                 const FActorSpawnParameters& SpawnParameters)
{
    return World != nullptr ? World->SpawnActor<AHCDummyTarget>(Location, Rotation, SpawnParameters) : nullptr;
}

AHCEncounterDirector* SpawnEncounterDirector(UWorld* World, const FActorSpawnParameters& SpawnParameters)
{
    return World != nullptr ? World->SpawnActor<AHCEncounterDirector>(SpawnParameters) : nullptr;
}

void TakeNamedScreenshot(const FString& Name, bool bShowUI)
{
    if (!IsPlainSavedName(Name))
    {
        UE_LOG(LogTemp, Warning, TEXT("Screenshot refused: '%s' must be a plain file name under Saved/"), *Name);
        return;
    }
    FScreenshotRequest::RequestScreenshot(FPaths::ProjectSavedDir() + Name + TEXT(".png"), bShowUI, false);
}

bool IsPlainSavedName(const FString& Name)
{
    // The colon is tested separately because a name such as "C:pic" has no path separator and yet
    // names a drive on Windows.
    return FPaths::IsSafeFileName(Name) && !Name.Contains(TEXT(":"));
}
