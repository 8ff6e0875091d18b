// The encounter director's run: starting it, the tick with its loop restart, the squad, and the event log.
#include "HCEncounterDirector.h"

#include "Core/Log.h"
#include "HCBoss.h"
#include "HCPlayerCharacter.h"
#include "HCVitalsComponent.h"
#include "World/ActorIterator.h"
#include "World/World.h"

namespace
{
// RefreshSquad walks every actor in the world, so TickRun leaves at least this much encounter
// clock between two calls.
constexpr float SquadRefreshSeconds = 0.25f;

// Drops the oldest entries so that Log holds at most Limit.
void KeepTail(TArray<FString>& Log, int32 Limit)
{
    if (Log.Num() > Limit)
    {
        Log.RemoveAt(0, Log.Num() - Limit);
    }
}
}

AHCEncounterDirector::AHCEncounterDirector()
{
    bReplicates = true;
    PrimaryActorTick.bCanEverTick = true;
}

// Null in gives null out, so callers pass squad entries without checking them first.
UHCVitalsComponent* AHCEncounterDirector::FindVitals(const AActor* Actor)
{
    return Actor != nullptr ? Actor->FindComponentByClass<UHCVitalsComponent>() : nullptr;
}

bool AHCEncounterDirector::IsAliveMember(const AActor* Actor)
{
    const UHCVitalsComponent* Vitals = FindVitals(Actor);
    return Vitals != nullptr && !Vitals->IsDead();
}

int32 AHCEncounterDirector::CountLivingMembers() const
{
    int32 Living = 0;
    for (const TObjectPtr<AActor>& Member : Squad)
    {
        Living += IsAliveMember(Member.Get()) ? 1 : 0;
    }
    return Living;
}

AHCBoss* AHCEncounterDirector::GetBoss() const
{
    return Boss.Get();
}

const TArray<TObjectPtr<AActor>>& AHCEncounterDirector::GetSquad() const
{
    return Squad;
}

void AHCEncounterDirector::BeginPlay()
{
    Super::BeginPlay();
    // A director whose bAutoStart was cleared before BeginPlay waits for an explicit
    // StartEncounter call, which is how the session uses it.
    if (bAutoStart && HasAuthority())
    {
        StartEncounter();
    }
}

bool AHCEncounterDirector::StartEncounter()
{
    // Loading comes before anything is torn down, so a failed load leaves the old boss, the adds
    // and the clock as they were.
    if (!LoadEncounterData(EncounterName, Tuning, ProjectDataFileReader()))
    {
        return false;
    }

    if (AHCBoss* OldBoss = Boss.Get())
    {
        OldBoss->Destroy();
    }
    Boss = nullptr;
    for (const TWeakObjectPtr<AActor>& Add : Adds)
    {
        // The pointers are weak, so an add that has already been destroyed reads as null here and
        // is skipped.
        if (AActor* Existing = Add.Get())
        {
            Existing->Destroy();
        }
    }
    Adds.Empty();

    // A point given by the spawner wins over the position in the data file.
    if (!bHasBossPoint && Tuning.bHasBossPosition)
    {
        BossPoint = Tuning.BossPosition;
    }
    FActorSpawnParameters Parameters;
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    // BossPoint is the spot under the boss, while the actor is placed by its root, half its height
    // further up.
    const FVector BossRoot = BossPoint + FVector(0.0, 0.0, AHCBoss::HalfHeightCm);
    Boss = GetWorld()->SpawnActor<AHCBoss>(AHCBoss::StaticClass(), BossRoot, FRotator(0.0, 180.0, 0.0), Parameters);
    if (AHCBoss* NewBoss = Boss.Get())
    {
        NewBoss->SetBossMaxHealth(Tuning.BossHealth);
    }

    // Everything measured against the clock is reset together with it. A pending mechanic kept
    // from the old run would hold a due time on the old clock.
    State = HalcrestCore::EncounterState();
    Clock = 0.0f;
    WaveIndex = 0;
    NextShotTime = 2.0f;
    AddsSpawned = 0;
    AttentionTarget = HalcrestCore::AttentionState();
    Pending.Empty();
    EventLog.Empty();
    ++RunCount;
    bRunning = true;
    // Below zero means that the loop has not yet noticed an end; TickLoopRestart sets the real
    // time.
    EndTime = -1.0f;
    return true;
}

void AHCEncounterDirector::RecordEncounterEvent(const FString& Text)
{
    EventLog.Add(Text);
    KeepTail(EventLog, MaxEventLogEntries);
    UE_LOG(LogTemp, Display, TEXT("HC_ENC t=%.2f %s"), Clock, *Text);
}

// The match is on the beginning only, so the prefix "PhaseStarted:1" also counts an entry
// "PhaseStarted:10".
int32 AHCEncounterDirector::CountEventLogEntries(const FString& Prefix) const
{
    if (Prefix.IsEmpty())
    {
        return 0;
    }
    int32 Count = 0;
    for (const FString& Entry : EventLog)
    {
        Count += Entry.StartsWith(Prefix, ESearchCase::IgnoreCase) ? 1 : 0;
    }
    return Count;
}

// Members are chosen by team alone, so the dead stay in the squad. IsPartyDead depends on that: if
// the dead were left out, a wiped party would look like an empty squad.
void AHCEncounterDirector::RefreshSquad()
{
    Squad.Empty();
    for (FActorIterator It(GetWorld()); It; ++It)
    {
        AActor* Actor = *It;
        UHCVitalsComponent* Vitals = FindVitals(Actor);
        if (Vitals == nullptr)
        {
            continue;
        }
        // Adoption writes the team into the vitals and comes before the team test, so an adopted
        // player joins in the same pass and still counts as team 1 in later ones.
        if (bAdoptPlayers && Vitals->TeamId == 0 && Actor->IsA<AHCPlayerCharacter>())
        {
            Vitals->TeamId = 1;
        }
        if (Vitals->TeamId == 1)
        {
            Squad.Add(Actor);
        }
    }
}

AActor* AHCEncounterDirector::GetSquadMember(int32 Index) const
{
    return Squad.IsValidIndex(Index) ? Squad[Index].Get() : nullptr;
}

FVector AHCEncounterDirector::GetBossLocation() const
{
    const AHCBoss* CurrentBoss = Boss.Get();
    const USceneComponent* Root = CurrentBoss != nullptr ? CurrentBoss->GetRootComponent() : nullptr;
    return Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector;
}

void AHCEncounterDirector::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (!bRunning || !HasAuthority())
    {
        return;
    }
    // A finished run goes on ticking only when it loops; otherwise the next check leaves the
    // director idle with its final state readable.
    if (State.finished && bLoop)
    {
        TickLoopRestart(DeltaSeconds);
        return;
    }
    if (State.finished || Boss.Get() == nullptr)
    {
        return;
    }
    TickRun(DeltaSeconds);
}

void AHCEncounterDirector::TickLoopRestart(float DeltaSeconds)
{
    // The clock has stood still since the last tick of the fight, so the first call here still
    // reads the time of the end. It is stored before the clock moves on.
    if (EndTime < 0.0f)
    {
        EndTime = Clock;
    }
    Clock += DeltaSeconds;
    if (Clock - EndTime < RestartDelaySeconds)
    {
        return;
    }
    for (const TObjectPtr<AActor>& Member : Squad)
    {
        UHCVitalsComponent* Vitals = FindVitals(Member.Get());
        if (Vitals != nullptr && Vitals->IsDead())
        {
            Vitals->ReviveInPlace();
        }
    }
    RecordEncounterEvent(TEXT("Restart"));
    // Example with a delay of 6 and a retry of 1: a run that ended at 100 restarts at 106. If that
    // fails at 106, EndTime becomes 101, and the delay is next used up at 107.
    if (!StartEncounter())
    {
        // The finished run stays finished; the next try comes RestartRetrySeconds later instead of every frame.
        EndTime = Clock - RestartDelaySeconds + RestartRetrySeconds;
    }
}

void AHCEncounterDirector::TickRun(float DeltaSeconds)
{
    Clock += DeltaSeconds;
    if (NextSquadRefreshTime <= Clock)
    {
        RefreshSquad();
        NextSquadRefreshTime = Clock + SquadRefreshSeconds;
    }

    UHCVitalsComponent* BossVitals = Boss->GetVitals();
    if (SquadDpsPerMember > 0.0f && BossVitals != nullptr)
    {
        // The simulated damage lands before AdvanceEncounter, so the health fraction passed there
        // already includes it. Three living members at 100 per second deal 15 in a tick of 0.05 s.
        BossVitals->ApplyDamage(static_cast<float>(CountLivingMembers()) * SquadDpsPerMember * DeltaSeconds, nullptr);
    }

    const std::vector<HalcrestCore::EncounterEvent> Events = HalcrestCore::AdvanceEncounter(
        Tuning.Encounter, State, DeltaSeconds, Boss->GetBossHealthFraction(), IsPartyDead());
    DispatchEncounterEvents(Events);
    ResolveDueMechanics();
    // The events and mechanics just handled may have ended the run or removed the boss, so both
    // are checked again before it shoots.
    if (!State.finished && Boss.Get() != nullptr)
    {
        UpdateBossShots(DeltaSeconds);
    }
}

bool AHCEncounterDirector::IsPartyDead() const
{
    // Nobody in the squad is not a wipe; otherwise a run would be lost before its first member was
    // found.
    if (Squad.IsEmpty())
    {
        return false;
    }
    for (const TObjectPtr<AActor>& Member : Squad)
    {
        const UHCVitalsComponent* Vitals = FindVitals(Member.Get());
        // An entry without vitals is not living for CountLivingMembers, yet it is not dead here
        // either, so it holds off the wipe.
        if (Vitals == nullptr || !Vitals->IsDead())
        {
            return false;
        }
    }
    return true;
}

void AHCEncounterDirector::DispatchEncounterEvents(const std::vector<HalcrestCore::EncounterEvent>& Events)
{
    using HalcrestCore::EncounterEventKind;
    for (const HalcrestCore::EncounterEvent& Event : Events)
    {
        switch (Event.kind)
        {
        case EncounterEventKind::PhaseStarted:
            RecordEncounterEvent(FString::Printf("PhaseStarted:%u", Event.phase));
            break;
        case EncounterEventKind::Mechanic:
            BeginTelegraph(Event.value);
            break;
        case EncounterEventKind::Enraged:
            RecordEncounterEvent(TEXT("Enraged"));
            break;
        case EncounterEventKind::Cleared:
            RecordEncounterEvent(TEXT("Cleared"));
            DropPersonalLoot();
            break;
        case EncounterEventKind::Wiped:
            RecordEncounterEvent(TEXT("Wiped"));
            break;
        }
    }
}

// Walks from the back, so removing an entry does not shift those still to be visited. Of several
// due in one tick, the one added last resolves first.
void AHCEncounterDirector::ResolveDueMechanics()
{
    for (int32 Index = Pending.Num() - 1; Index >= 0; --Index)
    {
        // A resolution's damage can end the run and start the next one, which empties the list.
        if (Index >= Pending.Num() || Pending[Index].DueTime > Clock)
        {
            continue;
        }
        // Copied and removed before it is resolved, because resolving can empty Pending and a
        // reference into the list would then dangle.
        const PendingMechanic Due = Pending[Index];
        Pending.RemoveAt(Index);
        ResolveMechanic(Due);
    }
}
