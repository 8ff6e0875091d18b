// UHCDpsMeter: the server's shot statistics of its pawn's weapon, with their one-weapon CSV.
#pragma once

#include "Core/String.h"
#include "HalcrestCore/ShotMetrics.h"
#include "World/ActorComponent.h"

#include <vector>

struct FHCShotResult;

// Records every shot that the owner's weapon resolves on the server; clients record nothing.
UCLASS()
class UHCDpsMeter : public UActorComponent
{
    GENERATED_BODY(UHCDpsMeter, UActorComponent)

public:
    void BeginPlay() override;

    UFUNCTION(BlueprintPure, Category = "Halcrest|Metrics")
    int32 GetShots() const;
    UFUNCTION(BlueprintPure, Category = "Halcrest|Metrics")
    float GetAccuracy() const;
    UFUNCTION(BlueprintPure, Category = "Halcrest|Metrics")
    float GetDps() const;
    // Clears the samples; the next recorded shot becomes the first.
    UFUNCTION(BlueprintCallable, Category = "Halcrest|Metrics")
    void Reset();

    HalcrestCore::ShotSummary GetShotSummary() const;
    // The CSV header and the summary's row, each ending in a line feed.
    FString BuildShotCsv(const FString& WeaponId) const;
    bool SaveShotCsv(const FString& Path, const FString& WeaponId) const;

    // The weapon's OnShot handler.
    void RecordShotSample(const FHCShotResult& Result);

private:
    std::vector<HalcrestCore::ShotRecord> Samples;
    float FirstShotTime = 0; // server time of the first recorded shot
};
