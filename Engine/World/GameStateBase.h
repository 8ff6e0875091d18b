// AGameStateBase: the state of the game everybody may know; here, the server's world time.
#pragma once

#include "World/Actor.h"

class AGameStateBase : public AActor
{
    GENERATED_BODY(AGameStateBase, AActor)

public:
    AGameStateBase();

    // The world time on the server: this world's time plus the offset the network layer keeps on clients (0 on
    // the server and in a standalone world).
    double GetServerWorldTimeSeconds() const;
    void SetServerWorldTimeSecondsDelta(double InDelta);

private:
    double ServerWorldTimeSecondsDelta = 0.0;
};
