// The bot's possession, its tick schedule, its perception of allies and enemies, and its choice of action.
#include "HCBotController.h"

#include "Collision/CollisionQueryParams.h"
#include "HCAttributeSet.h"
#include "HCBoss.h"
#include "HCPlayerCharacter.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "World/ActorIterator.h"
#include "World/World.h"

namespace
{
// Perception and choice run on this period, while the chosen action is carried out on each living
// tick in between, from what the last look found.
constexpr float ThinkPeriodSeconds = 0.2f;
// Enemies out of sight are still sensed this close.
constexpr float HiddenEnemySenseCm = 1200.0f;

UHCVitalsComponent* FindVitals(const AActor* Actor)
{
    return Actor != nullptr ? Actor->FindComponentByClass<UHCVitalsComponent>() : nullptr;
}

// Missing vitals or attributes read as full health, so such an actor never looks hurt to the
// scoring. The floor of 1 on the maximum prevents a division by zero; 30 health of 120 gives 0.25.
float HealthFraction(const UHCVitalsComponent* Vitals)
{
    const UHCAttributeSet* Attributes = Vitals != nullptr ? Vitals->GetAttributes() : nullptr;
    if (Attributes == nullptr)
    {
        return 1.0f;
    }
    return Attributes->GetHealth() / FMath::Max(Attributes->GetMaxHealth(), 1.0f);
}
}

FHCWeaponDefinition MakeBotRifleDefinition(float Damage)
{
    FHCWeaponDefinition Rifle;
    Rifle.WeaponId = FName("BotRifle");
    Rifle.Damage = Damage;
    Rifle.RecoilKicks = {FVector2D(0.0, 0.0)};
    Rifle.SpreadBaseDeg = 0.8f;
    Rifle.SpreadPerShotDeg = 0.1f;
    Rifle.SpreadMaxDeg = 2.5f;
    return Rifle;
}

AHCBotController::AHCBotController()
{
    PrimaryActorTick.bCanEverTick = true;
}

// Reads TeamId and Role, so both must be set before Possess is called. A pawn that is not an
// AHCPlayerCharacter is still possessed, but gets no team here, and Tick then returns early for
// it.
void AHCBotController::OnPossess(APawn* InPawn)
{
    Super::OnPossess(InPawn);
    AHCPlayerCharacter* Character = Cast<AHCPlayerCharacter>(InPawn);
    if (Character == nullptr)
    {
        return;
    }
    if (UHCVitalsComponent* Vitals = Character->GetVitals())
    {
        Vitals->TeamId = TeamId;
    }
    Character->ApplyBodyColor();
    // A fixed seed makes a bot's random sequence the same in each match. Team 2 with role 1 gives
    // 201, and roles 0 to 2 of different teams never share a seed.
    RandomStream.Initialize(TeamId * 100 + Role);
    // Without this the first tick would count the way from the world origin to the spawn point as
    // distance travelled.
    LastLocation = Character->GetActorLocation();
}

AHCPlayerCharacter* AHCBotController::GetBotCharacter() const
{
    return Cast<AHCPlayerCharacter>(GetPawn());
}

bool AHCBotController::IsAliveActor(const AActor* Actor)
{
    const UHCVitalsComponent* Vitals = FindVitals(Actor);
    return Vitals != nullptr && !Vitals->IsDead();
}

void AHCBotController::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    AHCPlayerCharacter* Character = GetBotCharacter();
    if (Character == nullptr)
    {
        return;
    }
    const UHCVitalsComponent* Vitals = Character->GetVitals();
    // A dead bot neither thinks nor acts, so the trigger has to be released here. LastLocation
    // keeps following the body, so that a move made while dead is not added to DistanceTravelled
    // once the bot lives again.
    if (Vitals == nullptr || Vitals->IsDead())
    {
        if (UHCWeaponComponent* Weapon = Character->GetWeapon())
        {
            Weapon->StopFire();
        }
        LastLocation = Character->GetActorLocation();
        return;
    }
    ThinkClock -= DeltaSeconds;
    if (ThinkClock <= 0.0f)
    {
        // The clock restarts at the full period and drops any overshoot: with ticks of 0.15 s it
        // goes 0.2, 0.05, -0.1, so the bot thinks every 0.3 s.
        ThinkClock = ThinkPeriodSeconds;
        ThinkBot();
    }
    ExecuteBotAction(DeltaSeconds);

    const FVector Location = Character->GetActorLocation();
    const float Moved = static_cast<float>(FVector::Dist2D(LastLocation, Location));
    DistanceTravelled += Moved;
    TrackStuck(DeltaSeconds, Moved);
    // Read again instead of reusing Location, so that a shift made inside TrackStuck is not
    // counted as travel on the next tick.
    LastLocation = Character->GetActorLocation();
    bMoving = false;
}

void AHCBotController::ThinkBot()
{
    const HalcrestCore::BotSituation Situation = GatherBotPerception();
    const HalcrestCore::BotAction Action =
        HalcrestCore::ChooseBotAction(static_cast<HalcrestCore::BotRole>(Role), Situation);
    CurrentAction = static_cast<int32>(Action);
    ++ActionTicks[CurrentAction];
    // The cover point lasts only while SeekCover is chosen again and again; another choice drops
    // it, so the next search starts afresh. Revive progress is cleared by a choice that is neither
    // SeekCover nor Revive.
    if (Action != HalcrestCore::BotAction::SeekCover)
    {
        bHasCoverPoint = false;
        if (Action != HalcrestCore::BotAction::Revive)
        {
            ReviveClock = 0.0f;
        }
    }
}

// Fills two views in step: the plain numbers for the scoring rule and the actor lists for acting.
// Entry i of Situation.enemies matches Enemies[i], and the allies pair up likewise, so both must
// be added to together. Without a pawn both lists end up empty.
HalcrestCore::BotSituation AHCBotController::GatherBotPerception()
{
    HalcrestCore::BotSituation Situation;
    Enemies.Reset();
    Allies.Reset();
    AHCPlayerCharacter* Self = GetBotCharacter();
    if (Self == nullptr)
    {
        return Situation;
    }
    Situation.health_fraction = HealthFraction(Self->GetVitals());
    if (const UHCWeaponComponent* Weapon = Self->GetWeapon())
    {
        Situation.ammo_fraction = static_cast<float>(Weapon->GetAmmo()) /
                                  static_cast<float>(FMath::Max(Weapon->Definition.MagazineSize, 1));
    }
    Situation.in_cover = bInCover;

    const FVector SelfLocation = Self->GetActorLocation();
    auto ConsiderEnemy = [&](AActor* Candidate, float Distance) {
        // The cheap distance test comes first, so lines are traced only to candidates in range.
        // With the default sight range, an enemy behind a wall is kept as not visible at 1000 cm
        // and dropped at 2000 cm.
        if (Distance > SightRangeCm)
        {
            return;
        }
        const bool bVisible = HasLineOfSight(Candidate);
        if (!bVisible && Distance > HiddenEnemySenseCm)
        {
            return;
        }
        Situation.enemies.push_back(HalcrestCore::BotEnemy{Distance, bVisible});
        Enemies.Add(FHCPerceivedEnemy{Candidate, Distance, bVisible});
    };

    // One walk over the world's actors: the characters in spawn order, then the bosses in theirs.
    TArray<AHCBoss*> Bosses;
    for (FActorIterator It(GetWorld()); It; ++It)
    {
        AHCPlayerCharacter* Other = Cast<AHCPlayerCharacter>(*It);
        if (Other == nullptr)
        {
            if (AHCBoss* Boss = Cast<AHCBoss>(*It))
            {
                Bosses.Add(Boss);
            }
            continue;
        }
        if (Other == Self)
        {
            continue;
        }
        const UHCVitalsComponent* Vitals = Other->GetVitals();
        const float Distance = static_cast<float>(FVector::Dist(SelfLocation, Other->GetActorLocation()));
        const bool bDead = Vitals != nullptr && Vitals->IsDead();
        // Team 0 has no allies: a bot on it takes every other living character for an enemy. Dead
        // allies stay in the list with their flag set, so that they can be considered for a
        // revive, while dead enemies are left out.
        if (Vitals != nullptr && Vitals->TeamId == TeamId && TeamId != 0)
        {
            Situation.allies.push_back(HalcrestCore::BotAlly{HealthFraction(Vitals), bDead, Distance, true});
            Allies.Add(Other);
            continue;
        }
        if (!bDead)
        {
            ConsiderEnemy(Other, Distance);
        }
    }
    for (AHCBoss* Boss : Bosses)
    {
        const UHCVitalsComponent* Vitals = Boss->GetVitals();
        // A boss needs vitals to count, unlike a character, which is taken for a living enemy
        // without them. A boss of the bot's own team is passed over, not listed as an ally.
        if (Vitals == nullptr || Vitals->IsDead() || Vitals->TeamId == TeamId)
        {
            continue;
        }
        ConsiderEnemy(Boss, static_cast<float>(FVector::Dist(SelfLocation, Boss->GetActorLocation())));
    }
    return Situation;
}

bool AHCBotController::HasLineOfSight(const AActor* Target) const
{
    const AHCPlayerCharacter* Self = GetBotCharacter();
    const UWorld* World = GetWorld();
    if (Self == nullptr || Target == nullptr || World == nullptr)
    {
        return false;
    }
    // Named once: every bot looks every frame.
    static const FName LineOfSightTag("HCBotLos");
    FCollisionQueryParams Params(LineOfSightTag, true, Self);
    // Both ends of the line are ignored, since otherwise the target's own body would block the
    // trace and it would never be seen.
    Params.AddIgnoredActor(Target);
    const APawn* TargetPawn = Cast<APawn>(Target);
    const FVector To = TargetPawn != nullptr ? TargetPawn->GetPawnViewLocation() : Target->GetActorLocation();
    return !World->LineTraceTestByChannel(Self->GetPawnViewLocation(), To, ECC_Visibility, Params);
}

AActor* AHCBotController::PickTarget() const
{
    AActor* Best = nullptr;
    float BestDistance = 0.0f;
    for (const FHCPerceivedEnemy& Enemy : Enemies)
    {
        AActor* Actor = Enemy.Actor.Get();
        // Distance and visibility are as old as the last look, but life is tested now, because the
        // target may have died or been destroyed since; a destroyed actor gives null and fails the
        // test. On equal distances the earlier entry wins, so a character goes before a boss.
        if (!Enemy.bVisible || !IsAliveActor(Actor))
        {
            continue;
        }
        if (Best == nullptr || Enemy.DistanceCm < BestDistance)
        {
            Best = Actor;
            BestDistance = Enemy.DistanceCm;
        }
    }
    return Best;
}
