// The first-person weapon's kick and reload motion per weapon, from Data/weapons/viewmodel.json.
#pragma once

#include "Core/Json.h"
#include "Core/Map.h"
#include "Core/Set.h"
#include "Core/String.h"
#include "HalcrestCore/ViewSpring.h"

// One weapon's entry: its kick spring and its reload pose curve.
struct ViewModelData
{
    HalcrestCore::ViewSpringTuning kick;
    HalcrestCore::PoseCurve reload;
};

// One weapon's entry from its object; missing or malformed fields keep their defaults (a triple needs exactly
// three numbers), and a stage that is no object sits at 0 with the rest pose.
ViewModelData ParseViewModelWeapon(const FJsonObject& Weapon);

// The entries of one file, read once, and the ids already reported missing.
class FHCViewModelTable
{
public:
    explicit FHCViewModelTable(FString InPath) : Path(std::move(InPath)) {}

    // The entry of WeaponId (ignoring case), or null; the first call reads the file. A missing id logs one
    // Warning per id for the life of the table.
    const ViewModelData* Find(const FString& WeaponId);

private:
    void Read();

    FString Path;
    bool bRead = false;
    bool bFileValid = false;
    TMap<FString, ViewModelData> Weapons;
    TSet<FString> ReportedMissing;
};

// The process's table over the project's file.
const ViewModelData* LoadViewModelData(const FString& WeaponId);
