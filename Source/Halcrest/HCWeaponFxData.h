// The weapons' effect names of Data/effects/weapon_fx.json: muzzle, tracer and impact per weapon id.
#pragma once

#include "Core/Json.h"
#include "Core/Name.h"
#include "Core/String.h"

// Fills the three names for WeaponId from the "weapons" entry of a weapon_fx.json top object, or from the entry
// its "default" string names; leaves them as they were without an entry. A missing name reads as empty.
void FindWeaponFxNames(const FJsonObject& Root, FName WeaponId, FString& Muzzle, FString& Tracer, FString& Impact);

// Holds the parsed file once it read; while it has none it tries again at most once per RetrySeconds, so a
// missing or broken file is not read and parsed again for every shot.
class FHCWeaponFxData
{
public:
    static constexpr double RetrySeconds = 2.0;

    explicit FHCWeaponFxData(FString InPath) : Path(std::move(InPath)) {}

    // Reads the file unless a document is held or the last failed read was less than RetrySeconds before Now.
    void EnsureLoaded(double NowSeconds);
    bool HasDocument() const { return Document.IsValid(); }

    // FindWeaponFxNames on the held document; the names stay as they were without one.
    void Find(FName WeaponId, FString& Muzzle, FString& Tracer, FString& Impact) const;

private:
    FString Path;
    TSharedPtr<FJsonObject> Document;
    double LastFailedReadSeconds = 0.0;
    bool bTriedOnce = false;
};
