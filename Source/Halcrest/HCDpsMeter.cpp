// The DPS meter: one shot record per resolved server shot, summarised by the rules library.
#include "HCDpsMeter.h"

#include "Core/FileHelper.h"
#include "HCShotResult.h"
#include "HCWeaponComponent.h"
#include "World/Actor.h"

// Collects the weapon's shots on the server and turns them into accuracy, DPS and CSV text. The
// binding is made once, here, so the weapon component must already be on the owner; without
// authority nothing is bound. Each shot appends one sample, and the figures are worked out afresh
// from the whole list on request.
void UHCDpsMeter::BeginPlay()
{
    Super::BeginPlay();

    AActor* Owner = GetOwner();
    if (Owner == nullptr || !Owner->HasAuthority())
    {
        return;
    }
    if (UHCWeaponComponent* Weapon = Owner->FindComponentByClass<UHCWeaponComponent>())
    {
        Weapon->OnShot.AddUObject(this, &UHCDpsMeter::RecordShotSample);
    }
}

int32 UHCDpsMeter::GetShots() const
{
    return static_cast<int32>(Samples.size());
}

float UHCDpsMeter::GetAccuracy() const
{
    return GetShotSummary().accuracy;
}

float UHCDpsMeter::GetDps() const
{
    return GetShotSummary().damage_per_second;
}

// FirstShotTime can stay as it is: the next shot finds the list empty and overwrites it.
void UHCDpsMeter::Reset()
{
    Samples.clear();
}

HalcrestCore::ShotSummary UHCDpsMeter::GetShotSummary() const
{
    return HalcrestCore::SummarizeShots(Samples);
}

FString UHCDpsMeter::BuildShotCsv(const FString& WeaponId) const
{
    return FString(HalcrestCore::ShotCsvHeader() + "\n" +
                   HalcrestCore::ShotCsvRow(WeaponId.ToStdString(), GetShotSummary()) + "\n");
}

bool UHCDpsMeter::SaveShotCsv(const FString& Path, const FString& WeaponId) const
{
    return FFileHelper::SaveStringToFile(BuildShotCsv(WeaponId), *Path);
}

void UHCDpsMeter::RecordShotSample(const FHCShotResult& Result)
{
    if (Samples.empty())
    {
        FirstShotTime = Result.ServerTime;
    }
    // Shots at server times 12.0 and 12.5 are stored at 0 and 0.5; a miss is stored with 0 damage,
    // whatever Result carries.
    Samples.push_back({Result.ServerTime - FirstShotTime, Result.bHit, Result.bHit ? Result.Damage : 0.0f});
}
