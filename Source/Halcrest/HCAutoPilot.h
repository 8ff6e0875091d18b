// UHCAutoPilot: scripts the locally controlled player for unattended network tests, then reports and exits.
#pragma once

#include "Core/String.h"
#include "World/ActorComponent.h"

// What hc.AutoPilot set, for every autopilot of the process. An empty profile leaves them all idle.
struct FHCAutoPilotSettings
{
    FString AutoPilotProfile;
    float AutoPilotSeconds = 0.0f;
    // Only reported, never applied.
    float AutoPilotLagMs = 0.0f;
};

// The process-wide settings, read by the autopilots on every tick.
FHCAutoPilotSettings& GetAutoPilotSettings();

// Idle until a profile is set. Then, on a client, "shoot" (or any other profile) aims at the nearest living other
// player and fires, "strafe" also strafes along world X (first towards -X) and "strafe_rev" the other way round;
// on a machine with authority only "solo" runs: it shoots the nearest dummy target, strafes and changes weapons.
// Once the settings' seconds have passed it logs the HC_NETTEST lines once and asks the engine to exit.
UCLASS()
class UHCAutoPilot : public UActorComponent
{
    GENERATED_BODY(UHCAutoPilot, UActorComponent)

public:
    UHCAutoPilot();

    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

    int32 LastWeaponIndex = -1;
    bool bStarted = false;
    float ElapsedSeconds = 0.0f;
    float StrafeTimer = 0.0f;
    float StrafeSign = 1.0f;
    bool bStrafeSignSet = false;
    double StartWallSeconds = 0.0;
    float MinX = 1.0e9f;
    float MaxX = -1.0e9f;
    bool bNetBaseTaken = false;
    uint32 BaseInBytes = 0;
    uint32 BaseOutBytes = 0;
    float BaseSeconds = 0.0f;
    // The result lines have been logged and the exit asked for; a run reports once.
    bool bReported = false;

private:
    void DriveSoloAutoPilot(float DeltaSeconds);
    void DriveShootingAutoPilot(float DeltaSeconds, const FString& Profile);
    void ReportNetTest();
};
