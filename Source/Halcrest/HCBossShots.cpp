// The director's boss shots: the attention step every tick and a shot at the held member when one is due.
#include "HCBoss.h"
#include "HCCodeFx.h"
#include "HCEncounterDirector.h"
#include "HCVitalsComponent.h"

// Offers every squad slot to PickAttentionTarget, then shoots at the chosen member if the clock
// has reached NextShotTime. The attention step comes before the timing check because it needs the
// time of each tick, also between shots.
void AHCEncounterDirector::UpdateBossShots(float DeltaSeconds)
{
    const FVector BossLocation = GetBossLocation();
    std::vector<HalcrestCore::AttentionCandidate> Candidates;
    Candidates.reserve(Squad.Num());
    for (int32 Index = 0; Index < Squad.Num(); ++Index)
    {
        HalcrestCore::AttentionCandidate Candidate;
        // The id is the slot's index, so the choice can go straight to GetSquadMember. An empty
        // slot keeps its place in the list, at a distance of 1e9 cm.
        Candidate.id = Index;
        Candidate.distance_cm = 1e9f;
        if (const AActor* Member = Squad[Index].Get())
        {
            Candidate.distance_cm = static_cast<float>(FVector::Dist2D(BossLocation, Member->GetActorLocation()));
            Candidate.alive = IsAliveMember(Member);
        }
        Candidates.push_back(Candidate);
    }
    const int32 Chosen =
        HalcrestCore::PickAttentionTarget(Tuning.Attention, AttentionTarget, Candidates, DeltaSeconds);

    AActor* Member = Chosen >= 0 ? GetSquadMember(Chosen) : nullptr;
    if (Member == nullptr || NextShotTime > Clock)
    {
        return;
    }
    // Counted from now, not from the missed due time, so a late shot is not followed by a burst:
    // due at 10, fired at 10.5 with an interval of 2, the next comes at 12.5.
    NextShotTime = Clock + Tuning.ShotIntervalSeconds;
    if (UHCVitalsComponent* Vitals = FindVitals(Member))
    {
        Vitals->ApplyDamage(Tuning.ShotDamage, Boss.Get());
    }
    const FVector Origin = BossLocation + FVector(0.0, 0.0, 150.0);
    MulticastSound(TEXT("sfx_boss_shot"), Origin, false);
    SpawnCodeEffect(GetWorld(), FName(*Tuning.ShotEffect), Origin, (Member->GetActorLocation() - Origin).Rotation(),
                    static_cast<int32>(Clock * 10.0f), 3.0f, 1.0f);
}
