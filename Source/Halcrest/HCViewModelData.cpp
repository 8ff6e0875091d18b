// Reading the view-model file once per process: kick tunings, reload curves, and one warning per missing id.
#include "HCViewModelData.h"

#include "Core/Log.h"
#include "Core/Paths.h"
#include "HCDataFile.h"

#include <array>

namespace
{
// Exactly three numbers fill the triple; anything else leaves it as it was.
void ReadTriple(const FJsonObject& Object, const FString& Key, std::array<float, 3>& Triple)
{
    const TArray<TSharedPtr<FJsonValue>>* Values = nullptr;
    if (!Object.TryGetArrayField(Key, Values) || Values->Num() != 3)
    {
        return;
    }
    // Collected apart from the target so that a bad entry cannot leave a half-written triple: 1,
    // 2, "x" changes nothing.
    std::array<float, 3> Read{};
    for (int32 Index = 0; Index < 3; ++Index)
    {
        const TSharedPtr<FJsonValue>& Value = (*Values)[Index];
        // The type is checked first, so a string such as "1.5" is refused and not converted.
        if (!Value || Value->Type != EJson::Number)
        {
            return;
        }
        Read[Index] = DataNumberToFloat(Value->AsNumber());
    }
    Triple = Read;
}

HalcrestCore::PoseKey ReadPoseKey(const FJsonObject& Stage)
{
    HalcrestCore::PoseKey Key;
    Key.at = ReadDataFloat(Stage, "at", 0.0f);
    ReadTriple(Stage, "pos_cm", Key.pos_cm);
    ReadTriple(Stage, "rot_deg", Key.rot_deg);
    return Key;
}
}

ViewModelData ParseViewModelWeapon(const FJsonObject& Weapon)
{
    ViewModelData Data;
    if (const TSharedPtr<FJsonObject> Kick = ReadDataObject(Weapon, "kick"))
    {
        ReadTriple(*Kick, "pos_kick_cm", Data.kick.pos_kick_cm);
        ReadTriple(*Kick, "rot_kick_deg", Data.kick.rot_kick_deg);
        ReadTriple(*Kick, "max_pos_cm", Data.kick.max_pos_cm);
        ReadTriple(*Kick, "max_rot_deg", Data.kick.max_rot_deg);
        // The field's present value serves as the fallback, so a missing key keeps the default of
        // the kick struct. The triples above keep theirs in the same way.
        Data.kick.stiffness = ReadDataFloat(*Kick, "stiffness", Data.kick.stiffness);
        Data.kick.damping_ratio = ReadDataFloat(*Kick, "damping_ratio", Data.kick.damping_ratio);
    }
    const TSharedPtr<FJsonObject> Reload = ReadDataObject(Weapon, "reload");
    const TArray<TSharedPtr<FJsonValue>>* Stages = nullptr;
    if (Reload && Reload->TryGetArrayField("stages", Stages))
    {
        const FJsonObject Empty;
        for (const TSharedPtr<FJsonValue>& Stage : *Stages)
        {
            // A stage that is not an object still yields a key, with at 0 and the default pose.
            // Three stages therefore always give three keys, in file order.
            const bool bObject = Stage && Stage->Type == EJson::Object && Stage->AsObject();
            Data.reload.keys.push_back(ReadPoseKey(bObject ? *Stage->AsObject() : Empty));
        }
    }
    return Data;
}

void FHCViewModelTable::Read()
{
    // Set before loading, so a missing or broken file is tried once and not again on every Find.
    bRead = true;
    const TSharedPtr<FJsonObject> Root = LoadDataFileObject(Path);
    if (!Root)
    {
        return;
    }
    if (const TSharedPtr<FJsonObject> Entries = ReadDataObject(*Root, "weapons"))
    {
        const FJsonObject Empty;
        for (const auto& Entry : Entries->Values)
        {
            // A weapon entry that is not an object is added with all defaults, so Find succeeds
            // for it and no warning appears.
            const bool bObject = Entry.Value && Entry.Value->Type == EJson::Object && Entry.Value->AsObject();
            Weapons.Add(Entry.Key, ParseViewModelWeapon(bObject ? *Entry.Value->AsObject() : Empty));
        }
    }
    // Reached even when "weapons" is missing. The warning then blames the id, not the file.
    bFileValid = true;
}

const ViewModelData* FHCViewModelTable::Find(const FString& WeaponId)
{
    if (!bRead)
    {
        Read();
    }
    if (const ViewModelData* Data = Weapons.Find(WeaponId))
    {
        // Points into Weapons, and the animator holds on to it between frames. Read fills the map
        // once before any pointer is given out; adding entries later could move them and leave
        // that pointer dangling.
        return Data;
    }
    if (ReportedMissing.Contains(WeaponId))
    {
        return nullptr;
    }
    // Remembered so that later calls with the same id return null without logging again.
    ReportedMissing.Add(WeaponId);
    UE_LOG(LogTemp, Warning, TEXT("View model data missing for weapon %s (%s); the view model stays at rest"),
           *WeaponId,
           bFileValid ? TEXT("the id is not in data/weapons/viewmodel.json")
                      : TEXT("data/weapons/viewmodel.json not found or not valid JSON"));
    return nullptr;
}

const ViewModelData* LoadViewModelData(const FString& WeaponId)
{
    // Built on the first call and shared by every caller, so edits to the file show only after a
    // restart.
    static FHCViewModelTable Table(FPaths::ProjectDir() + "Data/weapons/viewmodel.json");
    return Table.Find(WeaponId);
}
