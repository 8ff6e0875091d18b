// The game state: the server's world time.
#include "World/GameStateBase.h"

#include "Core/MathUtility.h"
#include "World/World.h"

AGameStateBase::AGameStateBase()
{
    bReplicates = true;
}

double AGameStateBase::GetServerWorldTimeSeconds() const
{
    const UWorld* World = GetWorld();
    return World != nullptr ? World->GetTimeSeconds() + ServerWorldTimeSecondsDelta : 0.0;
}

void AGameStateBase::SetServerWorldTimeSecondsDelta(double InDelta)
{
    // A NaN or infinite delta would spoil every later reading, so it becomes 0.
    ServerWorldTimeSecondsDelta = FMath::IsFinite(InDelta) ? InDelta : 0.0;
}
