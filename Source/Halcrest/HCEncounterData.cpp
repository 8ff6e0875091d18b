// Reading the encounter file and its telegraph files: defaults, clamped whole numbers, refused ranges, logged lines.
#include "HCEncounterData.h"

#include "Core/FileHelper.h"
#include "Core/Json.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "HCDataFile.h"

#include <cmath>
#include <limits>

namespace
{
// A number member as a float; missing, not a number or not finite keeps Value.
void ReadFloat(const FJsonObject& Object, const char* Key, float& Value)
{
    double Number = 0.0;
    if (!Object.TryGetNumberField(Key, Number))
    {
        return;
    }
    const float Single = static_cast<float>(Number);
    // A number too large for a float, such as 1e39, becomes infinite and is stored as 0. Value
    // keeps what it had when the key is missing or holds no number.
    Value = std::isfinite(Single) ? Single : 0.0f;
}

// A whole-number member: read as a float, truncated toward zero and clamped to [Min, Max]; a value that is not
// finite reads as 0 first.
template <typename IntType>
void ReadWhole(const FJsonObject& Object, const char* Key, IntType& Value, double Min, double Max)
{
    double Number = 0.0;
    if (!Object.TryGetNumberField(Key, Number))
    {
        return;
    }
    const float Single = static_cast<float>(Number);
    // 2.9 gives 2 and -1.5 gives -1, which a Min of 0 then raises to 0. Passing through float
    // costs precision above 16777216: 16777217 reads as 16777216.
    const double Truncated = std::isfinite(Single) ? std::trunc(static_cast<double>(Single)) : 0.0;
    // The clamp has to come before the cast, because converting a double outside the range of
    // IntType is undefined behaviour.
    Value = static_cast<IntType>(std::fmin(std::fmax(Truncated, Min), Max));
}

// Kept as a double, which holds 4294967295 exactly; a float would round it up to 4294967296, one
// more than a uint32 can hold.
constexpr double MaxUnsigned = static_cast<double>(std::numeric_limits<uint32>::max());

// The object member Key, or null.
const FJsonObject* FindObject(const FJsonObject& Object, const char* Key)
{
    const TSharedPtr<FJsonObject>* Member = nullptr;
    // The returned pointer is borrowed from the parent object, so it is good only while the parsed
    // file is alive.
    return Object.TryGetObjectField(Key, Member) && Member != nullptr ? Member->Get() : nullptr;
}

// Keys the file leaves out keep the defaults of TriggerDef.
HalcrestCore::TriggerDef ReadTrigger(const FJsonObject& Object)
{
    HalcrestCore::TriggerDef Trigger;
    ReadFloat(Object, "at_s", Trigger.at_s);
    ReadWhole(Object, "mechanic_id", Trigger.mechanic_id, 0.0, MaxUnsigned);
    ReadFloat(Object, "repeat_every_s", Trigger.repeat_every_s);
    return Trigger;
}

// Phases and triggers that are not objects are skipped.
HalcrestCore::EncounterDef ReadDefinition(const FJsonObject& Root)
{
    HalcrestCore::EncounterDef Definition;
    ReadFloat(Root, "enrage_s", Definition.enrage_s);
    const TArray<TSharedPtr<FJsonValue>>* Phases = nullptr;
    if (!Root.TryGetArrayField("phases", Phases))
    {
        // A file without a phase list gives a definition with no phases; whether that is
        // acceptable is left to ValidateEncounter in LoadEncounterData.
        return Definition;
    }
    for (const TSharedPtr<FJsonValue>& PhaseValue : *Phases)
    {
        const FJsonObject* PhaseObject = PhaseValue != nullptr ? PhaseValue->AsObject().Get() : nullptr;
        if (PhaseObject == nullptr)
        {
            continue;
        }
        HalcrestCore::PhaseDef Phase;
        // Set before the read because ReadFloat leaves the value alone when the key is missing:
        // such a phase gets 1, the full health fraction.
        Phase.enter_below_hp_fraction = 1.0f;
        FString Name;
        if (PhaseObject->TryGetStringField("name", Name))
        {
            Phase.name = *Name;
        }
        ReadFloat(*PhaseObject, "enter_below_hp_fraction", Phase.enter_below_hp_fraction);
        ReadFloat(*PhaseObject, "max_duration_s", Phase.max_duration_s);
        const TArray<TSharedPtr<FJsonValue>>* Triggers = nullptr;
        // The trigger list is optional; a phase without one is still added, with no triggers.
        if (PhaseObject->TryGetArrayField("triggers", Triggers))
        {
            for (const TSharedPtr<FJsonValue>& TriggerValue : *Triggers)
            {
                const FJsonObject* TriggerObject = TriggerValue != nullptr ? TriggerValue->AsObject().Get() : nullptr;
                if (TriggerObject != nullptr)
                {
                    Phase.triggers.push_back(ReadTrigger(*TriggerObject));
                }
            }
        }
        // Phases keep the order of the file. Phase is moved from here and made anew on the next
        // pass.
        Definition.phases.push_back(std::move(Phase));
    }
    return Definition;
}

// Every section is optional, and a missing section or key keeps the value already in Tuning. This
// must run before ReadTelegraphs, which needs the mechanic ids and the lead time read here.
void ReadMechanicNumbers(const FJsonObject& Root, FHCEncounterTuning& Tuning)
{
    if (const FJsonObject* Pulse = FindObject(Root, "pulse"))
    {
        ReadFloat(*Pulse, "base_damage", Tuning.Pulse.base_damage);
        ReadFloat(*Pulse, "cover_multiplier", Tuning.Pulse.cover_multiplier);
        ReadFloat(*Pulse, "safe_distance_cm", Tuning.Pulse.safe_distance_cm);
        ReadFloat(*Pulse, "far_multiplier", Tuning.Pulse.far_multiplier);
    }
    if (const FJsonObject* AddWave = FindObject(Root, "add_wave"))
    {
        // The limit holds for base_adds and max_adds separately: 200 in the file becomes 64, and
        // -5 becomes 0.
        ReadWhole(*AddWave, "base_adds", Tuning.AddWave.base_adds, 0.0, MaxAddsPerWave);
        ReadFloat(*AddWave, "adds_per_player", Tuning.AddWave.adds_per_player);
        ReadWhole(*AddWave, "max_adds", Tuning.AddWave.max_adds, 0.0, MaxAddsPerWave);
        ReadFloat(*AddWave, "growth_per_wave", Tuning.AddWave.growth_per_wave);
        ReadFloat(*AddWave, "radius_cm", Tuning.AddRingRadiusCm);
    }
    if (const FJsonObject* Explosion = FindObject(Root, "explosion"))
    {
        ReadFloat(*Explosion, "radius_cm", Tuning.Explosion.radius_cm);
        ReadFloat(*Explosion, "damage", Tuning.Explosion.damage);
        ReadFloat(*Explosion, "min_fraction", Tuning.Explosion.min_fraction);
    }
    if (const FJsonObject* Debuff = FindObject(Root, "debuff"))
    {
        ReadWhole(*Debuff, "carriers", Tuning.Carriers, 0.0, MaxMarkCarriers);
    }
    if (const FJsonObject* Mechanics = FindObject(Root, "mechanics"))
    {
        ReadWhole(*Mechanics, "pulse", Tuning.PulseMechanicId, 0.0, MaxUnsigned);
        ReadWhole(*Mechanics, "add_wave", Tuning.AddWaveMechanicId, 0.0, MaxUnsigned);
        ReadWhole(*Mechanics, "debuff", Tuning.MarkMechanicId, 0.0, MaxUnsigned);
    }
    ReadFloat(Root, "telegraph_lead_s", Tuning.TelegraphLeadSeconds);
}

// "pulse" (any case) binds to the pulse, "add_wave" to the add wave, any other kind to the mark.
uint32 MechanicIdOfKind(const FString& Kind, const FHCEncounterTuning& Tuning)
{
    // With the default ids, "PULSE" gives 1 and "add_wave" gives 2, while "debuff" and any
    // misspelt kind such as "puls" give 3.
    if (Kind.Equals(TEXT("pulse"), ESearchCase::IgnoreCase))
    {
        return Tuning.PulseMechanicId;
    }
    if (Kind.Equals(TEXT("add_wave"), ESearchCase::IgnoreCase))
    {
        return Tuning.AddWaveMechanicId;
    }
    return Tuning.MarkMechanicId;
}

void ReadTelegraphs(const FJsonObject& Root, FHCEncounterTuning& Tuning, const FHCDataFileReader& ReadFile)
{
    // Emptied before the section is looked up, so that a file without telegraphs does not keep
    // those of the encounter read before it.
    Tuning.Telegraphs.Empty();
    const FJsonObject* Telegraphs = FindObject(Root, "telegraphs");
    if (Telegraphs == nullptr)
    {
        return;
    }
    // The member's key is the mechanic kind and its string value the telegraph id. Kinds that
    // share a mechanic id share one map entry, and the one visited last replaces the others.
    for (const auto& Member : Telegraphs->Values)
    {
        FString Id;
        if (Member.Value == nullptr || !Member.Value->TryGetString(Id))
        {
            continue;
        }
        FString Text;
        TSharedPtr<FJsonObject> Object;
        // The name check stands first, so a refused id is never put into a path or given to the
        // reader. Refused, unreadable and unparsable files all leave Object null and end in the
        // same log line.
        if (IsSafeDataName(Id) && ReadFile(TEXT("Data/telegraphs/") + Id + TEXT(".json"), Text))
        {
            Object = ParseDataObject(Text);
        }
        if (Object == nullptr)
        {
            UE_LOG(LogTemp, Error, TEXT("HC_ENC missing telegraph %s"), *Id);
            continue;
        }
        Tuning.Telegraphs.Add(MechanicIdOfKind(Member.Key, Tuning),
                              ReadTelegraphObject(*Object, Id, Tuning.TelegraphLeadSeconds));
    }
}

void ReadEffects(const FJsonObject& Root, FHCEncounterTuning& Tuning)
{
    const FJsonObject* Effects = FindObject(Root, "effects");
    if (Effects == nullptr)
    {
        return;
    }
    Effects->TryGetStringField("blast", Tuning.BlastEffect);
    Effects->TryGetStringField("pulse_land", Tuning.PulseLandEffect);
    Effects->TryGetStringField("shot", Tuning.ShotEffect);
}

void ReadBoss(const FJsonObject& Root, FHCEncounterTuning& Tuning)
{
    const FJsonObject* Boss = FindObject(Root, "boss");
    if (Boss == nullptr)
    {
        return;
    }
    // Out-of-range numbers are accepted here; FindBossProblem judges health and shot interval once
    // everything is read.
    ReadFloat(*Boss, "health", Tuning.BossHealth);
    ReadFloat(*Boss, "shot_damage", Tuning.ShotDamage);
    ReadFloat(*Boss, "shot_interval_s", Tuning.ShotIntervalSeconds);
    if (const FJsonObject* Attention = FindObject(*Boss, "attention"))
    {
        ReadFloat(*Attention, "max_range_cm", Tuning.Attention.max_range_cm);
    }
    // A position needs three numbers; anything else leaves the boss point to the director.
    const TArray<TSharedPtr<FJsonValue>>* Position = nullptr;
    double Coordinates[3] = {};
    // [100, 200] is too short and gives no position; [100, 200, 0, 5] gives (100, 200, 0), the
    // fourth number being ignored.
    bool bComplete = Boss->TryGetArrayField("position_cm", Position) && Position->Num() >= 3;
    // bComplete is also the loop condition, so the first element that is null, not a number or not
    // finite ends the loop, and Position is not touched when the array was not found.
    for (int32 Axis = 0; bComplete && Axis < 3; ++Axis)
    {
        bComplete = (*Position)[Axis] != nullptr && (*Position)[Axis]->TryGetNumber(Coordinates[Axis]) &&
                    std::isfinite(Coordinates[Axis]);
    }
    // Flag and point are written together: an incomplete position also clears one taken over from
    // an earlier read.
    Tuning.bHasBossPosition = bComplete;
    Tuning.BossPosition = bComplete ? FVector(Coordinates[0], Coordinates[1], Coordinates[2]) : FVector::ZeroVector;
}

// The boss's numbers that would break the fight: no health clears it at once, no interval shoots every frame.
FString FindBossProblem(const FHCEncounterTuning& Tuning)
{
    // Written as "not above 0" so that a NaN would be refused too. A health of 1e39 is refused as
    // well, since ReadFloat has turned it into 0.
    if (!(Tuning.BossHealth > 0.0f))
    {
        return TEXT("boss health must be above 0");
    }
    if (!(Tuning.ShotIntervalSeconds > 0.0f))
    {
        return TEXT("boss shot interval must be above 0");
    }
    return FString();
}
}

// The lambda captures nothing, so the returned reader can be kept and called at any time. Taking
// the reader as a parameter lets LoadEncounterData work on text from another source.
FHCDataFileReader ProjectDataFileReader()
{
    return [](const FString& RelativePath, FString& OutText) {
        return FFileHelper::LoadFileToString(OutText, *(FPaths::ProjectDir() + RelativePath));
    };
}

TelegraphDef ReadTelegraphObject(const FJsonObject& Object, const FString& Id, float DefaultLeadSeconds)
{
    TelegraphDef Telegraph;
    Telegraph.Id = Id;
    // The default goes in before lead_time_s is read: a file with 4 gives 4, a file without the
    // key keeps DefaultLeadSeconds.
    Telegraph.LeadTimeSeconds = DefaultLeadSeconds;
    if (const FJsonObject* Visual = FindObject(Object, "visual"))
    {
        Visual->TryGetStringField("vfx_id", Telegraph.VfxId);
        Visual->TryGetStringField("outline_vfx_id", Telegraph.OutlineVfxId);
    }
    if (const FJsonObject* Audio = FindObject(Object, "audio"))
    {
        Audio->TryGetStringField("cue_id", Telegraph.CueId);
    }
    if (const FJsonObject* Text = FindObject(Object, "text"))
    {
        Text->TryGetStringField("callout", Telegraph.Callout);
    }
    ReadFloat(Object, "lead_time_s", Telegraph.LeadTimeSeconds);
    return Telegraph;
}

// Works in three stages: find and parse the file, fill and check a copy of the tuning, then move
// the copy into InOutTuning. Each return of false lies before that last move.
bool LoadEncounterData(const FString& EncounterName, FHCEncounterTuning& InOutTuning,
                       const FHCDataFileReader& ReadFile)
{
    FString Text;
    TSharedPtr<FJsonObject> Root;
    if (IsSafeDataName(EncounterName) && ReadFile(TEXT("Data/encounters/") + EncounterName + TEXT(".json"), Text))
    {
        Root = ParseDataObject(Text);
    }
    // Root is null for a refused name, an unreadable file and text that does not parse, so one
    // line reports all three.
    if (Root == nullptr)
    {
        UE_LOG(LogTemp, Error, TEXT("HC_ENC cannot load encounter %s"), *EncounterName);
        return false;
    }

    // Everything is read into a copy, so that a file refused on the way leaves the running tuning untouched.
    FHCEncounterTuning Tuning = InOutTuning;
    // The definition is replaced as a whole, whereas the other readers change just the keys they
    // find and so build on the previous tuning.
    Tuning.Encounter = ReadDefinition(*Root);
    const std::vector<std::string> Problems = HalcrestCore::ValidateEncounter(Tuning.Encounter);
    if (!Problems.empty())
    {
        // Only the first problem is logged; a file with several shows the next one when it is
        // loaded again.
        UE_LOG(LogTemp, Error, TEXT("HC_ENC invalid encounter: %s"), *FString(Problems.front()));
        return false;
    }
    // Keep this order: the telegraphs are bound with the mechanic ids and the default lead time
    // that this call reads.
    ReadMechanicNumbers(*Root, Tuning);
    ReadTelegraphs(*Root, Tuning, ReadFile);
    ReadEffects(*Root, Tuning);
    ReadBoss(*Root, Tuning);
    // The check sees the merged numbers, so a health or interval kept from the previous tuning is
    // checked too. It runs after the telegraphs, whose missing-file lines may therefore be logged
    // for an encounter that is then refused.
    const FString BossProblem = FindBossProblem(Tuning);
    if (!BossProblem.IsEmpty())
    {
        UE_LOG(LogTemp, Error, TEXT("HC_ENC invalid encounter: %s"), *BossProblem);
        return false;
    }
    InOutTuning = std::move(Tuning);
    return true;
}
