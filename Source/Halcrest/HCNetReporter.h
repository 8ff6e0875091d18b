// AHCNetReporter: the server's periodic HC_NETSTAT line of bandwidth and per-player shot results for network tests.
#pragma once

#include "World/Actor.h"

// Every IntervalSeconds of ticks it logs the server's sent and received bytes per second (and their means since
// clients connected) and, for each player character of team 0, its weapon's shot counters, position, health and
// the uplink delay of its accepted remote shots. With bArrange it first places the first two human players of
// team 0, by name, at two fixed points, once.
UCLASS()
class AHCNetReporter : public AActor
{
    GENERATED_BODY(AHCNetReporter, AActor)

public:
    AHCNetReporter();

    void Tick(float DeltaSeconds) override;

    float IntervalSeconds = 5.0f;
    bool bArrange = false;
    float AccumSeconds = 0.0f;
    bool bArranged = false;
    double SumOutRate = 0.0;
    double SumInRate = 0.0;
    int32 RateSamples = 0;
    bool bHaveByteBase = false;
    uint32 LastOutBytes = 0;
    uint32 LastInBytes = 0;
    double LastSampleTime = 0.0;

private:
    void ArrangePlayers();
    void Report();
};
