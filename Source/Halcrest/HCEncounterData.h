// The boss encounter's tuning as the data files give it, and the readers of the encounter and telegraph files.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Map.h"
#include "Core/String.h"
#include "Core/Vector.h"
#include "HalcrestCore/BossAttention.h"
#include "HalcrestCore/BossMechanics.h"
#include "HalcrestCore/Encounter.h"

#include <functional>

class FJsonObject;

// One telegraph file: the warning effects, cue and callout of a mechanic, and its warning time.
struct TelegraphDef
{
    FString Id;
    FString VfxId;
    FString OutlineVfxId;
    FString CueId;
    FString Callout;
    float LeadTimeSeconds = 2.5f;
};

// The most adds one wave may bring, whatever the file says.
inline constexpr uint32 MaxAddsPerWave = 64;
// The most squad members one mark may pick.
inline constexpr int32 MaxMarkCarriers = 64;

// Everything an encounter file (with its telegraph files) sets; the defaults are those of a file without the key.
struct FHCEncounterTuning
{
    HalcrestCore::EncounterDef Encounter;
    HalcrestCore::PulseDef Pulse;
    HalcrestCore::AddWaveDef AddWave;
    HalcrestCore::ExplosionDef Explosion;
    // The boss's target choice; only max_range_cm comes from the file.
    HalcrestCore::AttentionConfig Attention;
    uint32 PulseMechanicId = 1;
    uint32 AddWaveMechanicId = 2;
    uint32 MarkMechanicId = 3;
    int32 Carriers = 2;
    float BossHealth = 56000.0f;
    float ShotDamage = 20.0f;
    float ShotIntervalSeconds = 1.5f;
    float AddRingRadiusCm = 1400.0f;
    float TelegraphLeadSeconds = 2.5f;
    // Code effects; a file without the key keeps the value of the previous read.
    FString BlastEffect = TEXT("boss_blast");
    FString PulseLandEffect = TEXT("boss_pulse_land");
    FString ShotEffect = TEXT("boss_shot");
    // Mechanic id → its telegraph; emptied at each read.
    TMap<uint32, TelegraphDef> Telegraphs;
    // The file's `position_cm` of `boss`, when it has three numbers there.
    bool bHasBossPosition = false;
    FVector BossPosition = FVector::ZeroVector;
};

// Reads a data file by its path relative to the project directory ("Data/encounters/boss_a.json") into OutText;
// false when it cannot be read.
using FHCDataFileReader = std::function<bool(const FString& RelativePath, FString& OutText)>;

// The reader of the project's own files.
FHCDataFileReader ProjectDataFileReader();

// "Data/encounters/<Name>.json" and its telegraph files into InOutTuning. On any failure the line of the failure
// is logged, false returned and InOutTuning left as it was; a telegraph file that cannot be read only logs its
// line and leaves its mechanic without a telegraph.
bool LoadEncounterData(const FString& EncounterName, FHCEncounterTuning& InOutTuning,
                       const FHCDataFileReader& ReadFile);

// One telegraph file's object; DefaultLeadSeconds serves when it has no `lead_time_s`.
TelegraphDef ReadTelegraphObject(const FJsonObject& Object, const FString& Id, float DefaultLeadSeconds);
