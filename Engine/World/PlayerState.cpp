// Player states: replicated by default, carrying the ping.
#include "World/PlayerState.h"

#include "Core/MathUtility.h"

APlayerState::APlayerState()
{
    bReplicates = true;
}

void APlayerState::SetPingInMilliseconds(float InPing)
{
    ExactPing = FMath::IsFinite(InPing) && InPing > 0.0f ? InPing : 0.0f;
}
