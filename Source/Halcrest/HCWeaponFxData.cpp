// Reading the weapon effect names, with a bounded rate of retries while the file is missing or broken.
#include "HCWeaponFxData.h"

#include "HCDataFile.h"

// Reads the effect names lazily and answers lookups from the held document. EnsureLoaded has to
// run before Find, which never touches the file itself.
void FHCWeaponFxData::EnsureLoaded(double NowSeconds)
{
    if (Document || (bTriedOnce && NowSeconds - LastFailedReadSeconds < RetrySeconds))
    {
        return;
    }
    Document = LoadDataFileObject(Path);
    // Without this flag the initial 0.0 stamp would block a first read at, say, 1.5 s.
    bTriedOnce = true;
    LastFailedReadSeconds = NowSeconds;
}

void FindWeaponFxNames(const FJsonObject& Root, FName WeaponId, FString& Muzzle, FString& Tracer, FString& Impact)
{
    const TSharedPtr<FJsonObject> Weapons = ReadDataObject(Root, "weapons");
    if (!Weapons)
    {
        return;
    }
    TSharedPtr<FJsonObject> Entry = ReadDataObject(*Weapons, WeaponId.ToString());
    if (!Entry)
    {
        Entry = ReadDataObject(*Weapons, ReadDataString(Root, "default"));
    }
    if (!Entry)
    {
        return;
    }
    // The chosen entry is used whole: a weapon's own entry without a tracer gives an empty name,
    // not the default weapon's.
    Muzzle = ReadDataString(*Entry, "muzzle");
    Tracer = ReadDataString(*Entry, "tracer");
    Impact = ReadDataString(*Entry, "impact");
}

void FHCWeaponFxData::Find(FName WeaponId, FString& Muzzle, FString& Tracer, FString& Impact) const
{
    if (Document)
    {
        FindWeaponFxNames(*Document, WeaponId, Muzzle, Tracer, Impact);
    }
}
