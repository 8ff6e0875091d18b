// The director's telegraphs and mechanics: announcing a pulse, an add wave or a mark, and resolving each when due.
#include "Collision/CollisionQueryParams.h"
#include "HCBoss.h"
#include "HCCodeFx.h"
#include "HCDummyTarget.h"
#include "HCEncounterDirector.h"
#include "HCFxActor.h"
#include "HCVitalsComponent.h"
#include "World/World.h"

#include <cmath>

namespace
{
// Runs each mechanic in two phases. BeginTelegraph builds the warning, sets the due time from
// Clock and hands over to the method for that kind, which shows the effects and adds records to
// Pending. ResolveMechanic later takes such a record and deals the damage or spawns the adds. What
// must not change in between, the add positions and the mark's carrier, is stored in the record,
// while damage is worked out from a fresh SnapshotSquad. The target ids in a snapshot are indexes
// into Squad, and GetSquadMember turns them back into actors.
const FName CoverTraceTag(TEXT("HCEncounterCover"));
const FString DefaultWarning(TEXT("telegraph_ring"));
// Warnings and impacts lie flat on the ground.
const FRotator GroundFacing(90.0, 0.0, 0.0);

// The time scale that makes the named effect's first layer last Lead seconds (a layer of 1 s without an effect).
float WarningTimeScale(const FString& EffectName, float Lead)
{
    const CodeFxEffect* Effect = FindCodeEffect(FName(*EffectName));
    // Only the first layer counts; a missing or empty effect is treated as lasting 1 s.
    const float Life = Effect != nullptr && !Effect->IsEmpty() ? (*Effect)[0].life : 1.0f;
    // A layer of 0.5 s and a lead of 2 s give a scale of 4. The floor of 0.1 keeps a layer without
    // any life from dividing by zero.
    return Lead / FMath::Max(Life, 0.1f);
}

// A damage total as the log shows it: rounded to the nearest integer, halves up.
int32 RoundHalfUp(float Total)
{
    // 12.5 becomes 13. The sum is done in double because in float the largest value below 0.5
    // would round up to 1 when 0.5 is added.
    return static_cast<int32>(std::floor(static_cast<double>(Total) + 0.5));
}
}

// Copies the squad into plain values for the rules library. A member is in cover when something
// blocks the line from 150 above the boss's location to 50 above the member's own. Dead members
// stay in the list with alive set to false.
std::vector<HalcrestCore::MechanicTarget> AHCEncounterDirector::SnapshotSquad(const FVector& BossLocation) const
{
    FCollisionQueryParams Params(CoverTraceTag, false, Boss.Get());
    for (const TObjectPtr<AActor>& Member : Squad)
    {
        // Without this, one member standing in front of another would count as cover. The boss is
        // ignored too, since the trace starts above its own location.
        Params.AddIgnoredActor(Member.Get());
    }
    std::vector<HalcrestCore::MechanicTarget> Targets;
    const FVector TraceStart = BossLocation + FVector(0.0, 0.0, 150.0);
    for (int32 Index = 0; Index < Squad.Num(); ++Index)
    {
        const AActor* Member = Squad[Index].Get();
        if (Member == nullptr)
        {
            continue;
        }
        const FVector Location = Member->GetActorLocation();
        HalcrestCore::MechanicTarget Target;
        // The id is the index in Squad, not in Targets, because empty slots are skipped: a squad
        // of A, null, C gives the ids 0 and 2.
        Target.id = static_cast<uint32>(Index);
        Target.x = static_cast<float>(Location.X);
        Target.y = static_cast<float>(Location.Y);
        Target.alive = IsAliveMember(Member);
        Target.in_cover = GetWorld()->LineTraceTestByChannel(TraceStart, Location + FVector(0.0, 0.0, 50.0),
                                                             ECC_Visibility, Params);
        Targets.push_back(Target);
    }
    return Targets;
}

void AHCEncounterDirector::BeginTelegraph(uint32 MechanicId)
{
    RecordEncounterEvent(FString::Printf("Mechanic:%u", MechanicId));
    PendingMechanic Record;
    Record.MechanicId = MechanicId;

    const TelegraphDef* Telegraph = Tuning.Telegraphs.Find(MechanicId);
    FHCWarning Warning;
    Warning.EffectName = Telegraph != nullptr ? Telegraph->VfxId : DefaultWarning;
    Warning.OutlineName = Telegraph != nullptr ? Telegraph->OutlineVfxId : FString();
    Warning.CueId = Telegraph != nullptr ? Telegraph->CueId : FString();
    // A mechanic without a telegraph entry falls back to the general lead time and the default
    // ring, and gets no outline, callout or cue.
    Warning.Lead = Telegraph != nullptr ? Telegraph->LeadTimeSeconds : Tuning.TelegraphLeadSeconds;
    Warning.TimeScale = WarningTimeScale(Warning.EffectName, Warning.Lead);
    // The due time must be set before the record is handed on, because the methods below store
    // copies of it. All marks of one telegraph therefore fall due together.
    Record.DueTime = Clock + Warning.Lead;

    const FVector BossLocation = GetBossLocation();
    if (Telegraph != nullptr)
    {
        MulticastCallout(Telegraph->Callout, Warning.Lead);
        MulticastSound(Telegraph->CueId, BossLocation, true);
    }

    if (MechanicId == Tuning.PulseMechanicId)
    {
        BeginPulseTelegraph(Record, Warning);
    }
    else if (MechanicId == Tuning.AddWaveMechanicId)
    {
        BeginAddWaveTelegraph(Record, Warning);
    }
    else if (MechanicId == Tuning.MarkMechanicId)
    {
        BeginMarkTelegraph(Record, Warning);
    }
    else
    {
        // Any other id gets no ground effect here and has no branch in ResolveMechanic, so its
        // record waits in Pending and then resolves to nothing.
        Pending.Add(Record);
    }
}

void AHCEncounterDirector::BeginPulseTelegraph(const PendingMechanic& Record, const FHCWarning& Warning)
{
    const FVector BossLocation = GetBossLocation();
    // Whole seconds only: a clock of 42.7 gives 42, hence seed 53 for the warning and 54 for the
    // outline.
    const int32 ClockSeed = static_cast<int32>(Clock);
    // The factor is 1/320, so a safe distance of 320 cm gives scale 1 and 640 cm gives 2.
    const float SpaceScale = Tuning.Pulse.safe_distance_cm * 0.003125f;
    SpawnCodeEffect(GetWorld(), FName(*Warning.EffectName), FVector(BossLocation.X, BossLocation.Y, 4.0), GroundFacing,
                    ClockSeed + 11, SpaceScale, Warning.TimeScale);
    if (!Warning.OutlineName.IsEmpty())
    {
        // The outline lies 1 cm below the warning so that the two do not share a plane. It needs
        // its own time scale because its first layer may have a different life.
        SpawnCodeEffect(GetWorld(), FName(*Warning.OutlineName), FVector(BossLocation.X, BossLocation.Y, 3.0),
                        GroundFacing, ClockSeed + 12, SpaceScale, WarningTimeScale(Warning.OutlineName, Warning.Lead));
    }
    RecordEncounterEvent(FString::Printf("Telegraph:pulse %s", *Warning.CueId));
    Pending.Add(Record);
}

void AHCEncounterDirector::BeginAddWaveTelegraph(PendingMechanic& Record, const FHCWarning& Warning)
{
    // The wave number is used up when the wave is announced, not when it spawns, so a second wave
    // announced before the first resolves still gets its own number.
    Record.Wave = WaveIndex++;
    // The size is fixed by the members alive now; a death during the lead time does not shrink the
    // wave.
    const uint32 Count = HalcrestCore::AddWaveCount(Tuning.AddWave, static_cast<uint32>(CountLivingMembers()),
                                                    static_cast<uint32>(Record.Wave));
    const FVector BossLocation = GetBossLocation();
    const std::vector<HalcrestCore::PlanePoint> Points =
        HalcrestCore::RingPoints(Count, static_cast<float>(BossLocation.X), static_cast<float>(BossLocation.Y),
                                 Tuning.AddRingRadiusCm, 0.0f);
    for (const HalcrestCore::PlanePoint& Point : Points)
    {
        // Stored so that the adds appear where their warnings lie even if the boss has moved by
        // then.
        Record.Positions.Add(FVector(Point.x, Point.y, 0.0));
        // Num is read after the Add, so the first warning has seed 22 and the next 23.
        SpawnCodeEffect(GetWorld(), FName(*Warning.EffectName), FVector(Point.x, Point.y, 4.0), GroundFacing,
                        Record.Positions.Num() + 21, 0.35f, Warning.TimeScale);
    }
    RecordEncounterEvent(FString::Printf("Telegraph:adds %d %s", Record.Positions.Num(), *Warning.CueId));
    Pending.Add(Record);
}

void AHCEncounterDirector::BeginMarkTelegraph(const PendingMechanic& Record, const FHCWarning& Warning)
{
    const FVector BossLocation = GetBossLocation();
    const std::vector<uint32> Chosen =
        HalcrestCore::PickTargets(SnapshotSquad(BossLocation), static_cast<float>(BossLocation.X),
                                  static_cast<float>(BossLocation.Y), static_cast<uint32>(Tuning.Carriers), false);
    // Each carrier gets its own record and so its own explosion. When nobody is chosen, nothing
    // enters Pending.
    for (const uint32 Id : Chosen)
    {
        PendingMechanic Mark = Record;
        AActor* Carrier = GetSquadMember(static_cast<int32>(Id));
        Mark.Target = Carrier;
        if (Carrier != nullptr)
        {
            const FVector CarrierLocation = Carrier->GetActorLocation();
            // The mark follows its carrier until it explodes.
            if (AHCFxActor* Effect = SpawnCodeEffect(
                    GetWorld(), FName(*Warning.EffectName), FVector(CarrierLocation.X, CarrierLocation.Y, 4.0),
                    GroundFacing, static_cast<int32>(Id) + 31, Tuning.Explosion.radius_cm * 0.003125f,
                    Warning.TimeScale))
            {
                // Keeping the world transform leaves the effect flat on the ground at its present
                // size; from then on it moves with the carrier.
                Effect->AttachToActor(Carrier, FAttachmentTransformRules::KeepWorldTransform);
            }
        }
        Pending.Add(Mark);
        RecordEncounterEvent(FString::Printf("Telegraph:mark %u %s", Id, *Warning.CueId));
    }
}

// Tests the ids in the same order as BeginTelegraph, so a new kind of mechanic needs a branch in
// both.
void AHCEncounterDirector::ResolveMechanic(const PendingMechanic& Record)
{
    if (Record.MechanicId == Tuning.PulseMechanicId)
    {
        ResolvePulse();
    }
    else if (Record.MechanicId == Tuning.AddWaveMechanicId)
    {
        ResolveAddWave(Record);
    }
    else if (Record.MechanicId == Tuning.MarkMechanicId)
    {
        ResolveExplosion(Record);
    }
}

float AHCEncounterDirector::ApplyMechanicDamage(const std::vector<HalcrestCore::MechanicTarget>& Targets,
                                                const std::vector<float>& Damage)
{
    float Total = 0.0f;
    // Damage runs parallel to Targets: entry i belongs to target i. The loop stops at the shorter
    // of the two.
    for (size_t Index = 0; Index < Targets.size() && Index < Damage.size(); ++Index)
    {
        // Written as a negated comparison so that NaN is skipped along with zero and negative
        // damage.
        if (!(Damage[Index] > 0.0f))
        {
            continue;
        }
        if (UHCVitalsComponent* Vitals = FindVitals(GetSquadMember(static_cast<int32>(Targets[Index].id))))
        {
            Vitals->ApplyDamage(Damage[Index], Boss.Get());
        }
        // Sums the damage the rules handed out, including that of a member without vitals. It does
        // not reflect anything ApplyDamage may change.
        Total += Damage[Index];
    }
    return Total;
}

void AHCEncounterDirector::ResolvePulse()
{
    const FVector BossLocation = GetBossLocation();
    // Taken at the moment of landing, so members are judged by where they stand now and not by
    // where they stood at the warning.
    const std::vector<HalcrestCore::MechanicTarget> Targets = SnapshotSquad(BossLocation);
    const float Total = ApplyMechanicDamage(
        Targets, HalcrestCore::PulseDamage(Tuning.Pulse, static_cast<float>(BossLocation.X),
                                           static_cast<float>(BossLocation.Y), Targets));
    MulticastSound(TEXT("sfx_boss_pulse_land"), BossLocation, false);
    // The factor is a tenth of the one used for the warning: a safe distance of 640 cm gives 0.2
    // here against 2 there.
    SpawnCodeEffect(GetWorld(), FName(*Tuning.PulseLandEffect), FVector(BossLocation.X, BossLocation.Y, 6.0),
                    GroundFacing, 51, Tuning.Pulse.safe_distance_cm * 0.0003125f, 1.0f);
    RecordEncounterEvent(FString::Printf("PulseResolved:%d", RoundHalfUp(Total)));
}

void AHCEncounterDirector::ResolveAddWave(const PendingMechanic& Record)
{
    for (const FVector& Position : Record.Positions)
    {
        // The stored positions have height 0, so the add is raised by 95 to its spawn height.
        AHCDummyTarget* Add = GetWorld()->SpawnActor<AHCDummyTarget>(
            AHCDummyTarget::StaticClass(), Position + FVector(0.0, 0.0, 95.0), FRotator::ZeroRotator);
        if (Add == nullptr)
        {
            continue;
        }
        UHCVitalsComponent* Vitals = Add->GetVitals();
        Vitals->TeamId = 2;
        // A killed add stays down for the rest of the run.
        Vitals->OnDied.AddWeakLambda(Vitals, [Vitals](AActor*) {
            // Clears the timers that have this component as their object. The raw pointer in the
            // capture holds because the weak binding skips the lambda once Vitals is gone.
            Vitals->GetWorld()->GetTimerManager().ClearAllTimersForObject(Vitals);
        });
        Adds.Add(Add);
        ++AddsSpawned;
    }
    RecordEncounterEvent(FString::Printf("AddsSpawned:%d", Record.Positions.Num()));
}

void AHCEncounterDirector::ResolveExplosion(const PendingMechanic& Record)
{
    const AActor* Carrier = Record.Target.Get();
    // If the carrier no longer exists, its mark ends without damage, sound or an event.
    if (Carrier == nullptr)
    {
        return;
    }
    // The blast is centred on where the carrier is now, so carrying the mark away from the others
    // changes whom it reaches.
    const FVector CarrierLocation = Carrier->GetActorLocation();
    const std::vector<HalcrestCore::MechanicTarget> Targets = SnapshotSquad(GetBossLocation());
    const float Total = ApplyMechanicDamage(
        Targets, HalcrestCore::ExplosionDamage(Tuning.Explosion, static_cast<float>(CarrierLocation.X),
                                               static_cast<float>(CarrierLocation.Y), Targets));
    MulticastSound(TEXT("sfx_boss_blast"), CarrierLocation, false);
    // The factor is about 1/300, so a radius of 300 cm gives scale 1.
    SpawnCodeEffect(GetWorld(), FName(*Tuning.BlastEffect), FVector(CarrierLocation.X, CarrierLocation.Y, 20.0),
                    GroundFacing, 41, Tuning.Explosion.radius_cm * 0.0033333334f, 1.0f);
    RecordEncounterEvent(FString::Printf("ExplosionResolved:%d", RoundHalfUp(Total)));
}
