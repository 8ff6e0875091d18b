// APlayerState: what everybody may know about a player; here, the player's ping.
#pragma once

#include "World/Actor.h"

class APlayerState : public AActor
{
    GENERATED_BODY(APlayerState, AActor)

public:
    APlayerState();

    // The round trip to the server in milliseconds; 0 on the server's own players and in a standalone world.
    float GetPingInMilliseconds() const { return ExactPing; }
    // The network layer sets it from its measurements; values that are not finite or below 0 read as 0.
    void SetPingInMilliseconds(float InPing);

private:
    float ExactPing = 0.0f;
};
