// The network reporter: placing two players, sampling the server's byte totals and the HC_NETSTAT line.
#include "HCNetReporter.h"

#include "Core/Log.h"
#include "HCPlayerCharacter.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "HalcrestCore/ShotMetrics.h"
#include "Net/NetDriver.h"
#include "Net/WorldNetDriver.h"
#include "World/AIController.h"
#include "World/ActorIterator.h"
#include "World/World.h"

#include <algorithm>
#include <vector>

namespace
{
// Two spots 1000 cm apart along Y; ArrangePlayers indexes both, so its count of two must match.
const FVector ArrangedPoints[] = {FVector(-2000.0, 0.0, 100.0), FVector(-2000.0, 1000.0, 100.0)};

// A character without vitals belongs to no team here, so it is neither placed nor reported.
bool IsOnTeamZero(const AHCPlayerCharacter& Character)
{
    const UHCVitalsComponent* Vitals = Character.GetVitals();
    return Vitals != nullptr && Vitals->TeamId == 0;
}

// " Name:shots=…,uplink_ms(…)" for one player character.
FString DescribePlayer(const AHCPlayerCharacter& Character)
{
    const UHCWeaponComponent* Weapon = Character.GetWeapon();
    if (Weapon == nullptr)
    {
        // An empty text leaves the character out of the line altogether.
        return FString();
    }
    // The recorded times are copied into standard vectors for the core library's summary.
    const std::vector<float> Sent(Weapon->ShotClientTimes.begin(), Weapon->ShotClientTimes.end());
    const std::vector<float> Received(Weapon->ShotServerTimes.begin(), Weapon->ShotServerTimes.end());
    const HalcrestCore::LatencyStats Uplink = HalcrestCore::SummarizeLatency(Sent, Received);
    const FVector At = Character.GetActorLocation();
    return FString::Printf(" %s:shots=%d,hits=%d,rej(dead=%d,reload=%d,ammo=%d,rate=%d),at=(%.0f,%.0f),hp=%.0f,"
                           "uplink_ms(mean=%.0f,p95=%.0f,max=%.0f,n=%d)",
                           *Character.GetName(), Weapon->ServerShots, Weapon->ServerHits, Weapon->RejectedDead,
                           Weapon->RejectedReload, Weapon->RejectedAmmo, Weapon->RejectedRate, At.X, At.Y,
                           Character.GetVitals() != nullptr ? Character.GetVitals()->GetHealth() : 0.0f,
                           Uplink.mean_ms, Uplink.p95_ms, Uplink.max_ms, static_cast<int32>(Uplink.count));
}
}

AHCNetReporter::AHCNetReporter()
{
    PrimaryActorTick.bCanEverTick = true;
}

void AHCNetReporter::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    // Tried on each tick until it succeeds, ahead of the interval check, so placement does not
    // wait for a report.
    if (bArrange && !bArranged)
    {
        ArrangePlayers();
    }
    AccumSeconds += DeltaSeconds;
    // An interval of zero or less never holds back a report, so one is logged on every tick.
    if (IntervalSeconds > AccumSeconds)
    {
        return;
    }
    // The overshoot is dropped, not carried over: with 0.3 s ticks and a 5 s interval, reports
    // come every 17 ticks, or 5.1 s.
    AccumSeconds = 0.0f;
    Report();
}

void AHCNetReporter::ArrangePlayers()
{
    TArray<AHCPlayerCharacter*> Humans;
    for (TActorIterator<AHCPlayerCharacter> It(GetWorld()); It; ++It)
    {
        const AController* Controller = It->GetController();
        // A human is a character with a controller that is not an AI one; a pawn nobody controls
        // yet is left out.
        if (IsOnTeamZero(**It) && Controller != nullptr && Cast<AAIController>(Controller) == nullptr)
        {
            Humans.Add(*It);
        }
    }
    if (Humans.Num() < 2)
    {
        // bArranged stays false, so the next tick looks again once more players have joined.
        return;
    }
    std::sort(Humans.begin(), Humans.end(), [](const AHCPlayerCharacter* A, const AHCPlayerCharacter* B) {
        // Sorting by name gives the same player the same point in repeated runs, whatever order
        // the iterator finds them in.
        return A->GetName().Compare(B->GetName(), ESearchCase::IgnoreCase) < 0;
    });
    for (int32 Index = 0; Index < 2; ++Index)
    {
        // Moved without a sweep, as a teleport, so nothing in between stops the player. Further
        // humans stay where they are.
        Humans[Index]->SetActorLocation(ArrangedPoints[Index], false, nullptr, ETeleportType::TeleportPhysics);
    }
    bArranged = true;
}

void AHCNetReporter::Report()
{
    const UWorld* World = GetWorld();
    const UNetDriver* Driver = GetWorldNetDriver(World);
    // Without a net driver the count is 0, which also keeps the sampling below from touching a
    // null Driver.
    const int32 Clients = Driver != nullptr ? Driver->GetNumClientConnections() : 0;
    const double Now = World != nullptr ? World->GetTimeSeconds() : 0.0;
    double OutRate = 0.0;
    double InRate = 0.0;
    // With no clients no sample is taken: the current rates are logged as 0 while the means keep
    // their earlier values.
    if (Clients > 0)
    {
        const uint32 OutBytes = static_cast<uint32>(Driver->GetStatistics().BytesOut);
        const uint32 InBytes = static_cast<uint32>(Driver->GetStatistics().BytesIn);
        // The first sample only takes the base; a sample without time since the last one leaves it.
        const bool bMoveBase = !bHaveByteBase || Now > LastSampleTime;
        if (bHaveByteBase && Now > LastSampleTime)
        {
            // The 32-bit subtraction stays right when the counter wraps once between samples: from
            // 4294967000 to 704 it gives 296 + 704 = 1000 bytes.
            OutRate = static_cast<uint32>(OutBytes - LastOutBytes) / (Now - LastSampleTime);
            InRate = static_cast<uint32>(InBytes - LastInBytes) / (Now - LastSampleTime);
            SumOutRate += OutRate;
            SumInRate += InRate;
            // The means weigh all samples alike, whatever time each one covers.
            ++RateSamples;
        }
        if (bMoveBase)
        {
            bHaveByteBase = true;
            LastOutBytes = OutBytes;
            LastInBytes = InBytes;
            LastSampleTime = Now;
        }
    }

    FString Players;
    for (TActorIterator<AHCPlayerCharacter> It(World); It; ++It)
    {
        if (IsOnTeamZero(**It))
        {
            Players += DescribePlayer(**It);
        }
    }
    // Before the first complete sample there is nothing to divide by, so the mean is logged as 0.
    const double MeanOut = RateSamples > 0 ? SumOutRate / RateSamples : 0.0;
    const double MeanIn = RateSamples > 0 ? SumInRate / RateSamples : 0.0;
    UE_LOG(LogTemp, Display,
           TEXT("HC_NETSTAT t=%.0f clients=%d out_bytes_per_s=%.0f in_bytes_per_s=%.0f mean_out=%.0f mean_in=%.0f "
                "players:%s"),
           Now, Clients, OutRate, InRate, MeanOut, MeanIn, *Players);
}
