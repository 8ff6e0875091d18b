// The play session: binding the human, setting up the squad and the director, and the countdown-fight-restart loop.
#include "HCPlaySession.h"

#include "Collision/CollisionQueryParams.h"
#include "Collision/HitResult.h"
#include "Core/Log.h"
#include "HCBoss.h"
#include "HCBotController.h"
#include "HCHud.h"
#include "HCPlayerCharacter.h"
#include "HCPlaySessionDirector.h"
#include "HCShotResult.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "World/AIController.h"
#include "World/ActorIterator.h"
#include "World/PlayerController.h"
#include "World/World.h"

namespace
{
constexpr int32 SquadTeam = 1;
// Bots take these roles in turn by index, wrapping after five; the divisor in SpawnSquadBot must
// equal this array's length.
constexpr int32 SquadRoleOrder[] = {0, 1, 2, 0, 2};
constexpr float BotRowAheadCm = 400.0f;
constexpr float BotSpacingCm = 150.0f;
constexpr float BindRetrySeconds = 0.5f;
constexpr float GiveUpSeconds = 10.0f;
constexpr float BossPointMinDistanceCm = 1200.0f;
constexpr float BossPointStepCm = 200.0f;
constexpr double BossPointMaxRiseCm = 1500.0;
constexpr double BossClearLineCm = 600.0;
constexpr uint8 SystemChannel = 2;
constexpr float NoticeSeconds = 8.0f;

// A missing pawn, or one without vitals, counts as not dead. A true result therefore also tells
// callers that both pointers can be used.
bool IsPawnDead(const AHCPlayerCharacter* Pawn)
{
    const UHCVitalsComponent* Vitals = Pawn != nullptr ? Pawn->GetVitals() : nullptr;
    return Vitals != nullptr && Vitals->IsDead();
}
}

AHCPlaySession* StartPlaySession(UWorld* World, float Countdown)
{
    if (World == nullptr)
    {
        return nullptr;
    }
    // The iterator converts to true when it finds a session, which limits each world to one.
    if (TActorIterator<AHCPlaySession>(World))
    {
        UE_LOG(LogTemp, Warning, TEXT("HC_SESSION a session is already running"));
        return nullptr;
    }
    AHCPlaySession* Session = World->SpawnActor<AHCPlaySession>();
    if (Session == nullptr)
    {
        return nullptr;
    }
    // Set after the spawn, when BeginPlay may already have bound the player; that works because
    // the value is first read in TickCountdown.
    Session->CountdownSeconds = Countdown;
    UE_LOG(LogTemp, Display, TEXT("HC_SESSION started (countdown %.0f s)"), Countdown);
    return Session;
}

AHCPlaySession::AHCPlaySession()
{
    PrimaryActorTick.bCanEverTick = true;
}

void AHCPlaySession::BeginPlay()
{
    Super::BeginPlay();
    if (HasAuthority())
    {
        // A first attempt without waiting; if no player is there yet, Tick repeats it.
        TryBindPlayer();
    }
}

AHCEncounterDirector* AHCPlaySession::GetDirector() const
{
    return Director.Get();
}

TArray<AHCPlayerCharacter*> AHCPlaySession::GetSquad() const
{
    TArray<AHCPlayerCharacter*> Squad;
    for (const TObjectPtr<AHCPlayerCharacter>& Bot : Bots)
    {
        Squad.Add(Bot.Get());
    }
    return Squad;
}

bool AHCPlaySession::IsCountingDown() const
{
    // True again between a restart and the next fight, since RestartSession clears bFightStarted.
    return Human != nullptr && !bFightStarted;
}

bool AHCPlaySession::IsSquadWiped() const
{
    // The check for bots matters: with an empty list the loop below would find nobody alive, and
    // the human's death alone would count as a wipe.
    if (!IsPawnDead(Human.Get()) || Bots.Num() == 0)
    {
        return false;
    }
    for (const TObjectPtr<AHCPlayerCharacter>& Bot : Bots)
    {
        if (Bot == nullptr || !IsPawnDead(Bot.Get()))
        {
            return false;
        }
    }
    return true;
}

bool AHCPlaySession::TryBindPlayer()
{
    for (TActorIterator<AHCPlayerCharacter> It(GetWorld()); It; ++It)
    {
        // Only pawns with an AI controller are passed over, so a pawn whose controller has not
        // arrived yet can be chosen.
        if (Cast<AAIController>(It->GetController()) != nullptr)
        {
            continue;
        }
        // Must be set before SetUpSession, which uses it without a null check and whose boss
        // traces ignore this pawn.
        Human = *It;
        SetUpSession();
        return true;
    }
    return false;
}

void AHCPlaySession::SetUpSession()
{
    AHCPlayerCharacter* Player = Human.Get();
    if (UHCVitalsComponent* Vitals = Player->GetVitals())
    {
        // The same team number that SpawnSquadBot gives the bots' controllers.
        Vitals->TeamId = SquadTeam;
    }
    FVector Location = FVector::ZeroVector;
    FVector Forward(1.0, 0.0, 0.0);
    FVector Right(0.0, 1.0, 0.0);
    HumanStartTransform = FTransform::Identity;
    if (const USceneComponent* Root = Player->GetRootComponent())
    {
        // RestartSession brings the player back to this transform. The identity and the axis
        // vectors above remain in use only for a pawn without a root component.
        HumanStartTransform = Root->GetComponentTransform();
        Location = Root->GetComponentLocation();
        Forward = Root->GetForwardVector();
        Right = Root->GetRightVector();
    }
    // Worked out before the squad is spawned: each bot needs it for its facing and objective, and
    // on the first setup no bot is there yet to block the traces.
    const FVector BossPoint = FindBossPoint(Location, Forward);
    UE_LOG(LogTemp, Display, TEXT("HC_SESSION boss=%.0f,%.0f,%.0f player=%.0f,%.0f,%.0f"), BossPoint.X, BossPoint.Y,
           BossPoint.Z, Location.X, Location.Y, Location.Z);

    // A human that comes back after its reference emptied finds the squad and the director it left.
    const bool bSquadExists = Bots.Num() > 0 || Director != nullptr;
    if (!bSquadExists)
    {
        for (int32 Index = 0; Index < BotCount; ++Index)
        {
            SpawnSquadBot(Index, Location, Forward, Right, BossPoint);
        }
        // Spawned after the bots and configured straight away; the encounter itself begins later,
        // from StartFight, so these values are in place by then.
        Director = GetWorld()->SpawnActor<AHCPlaySessionDirector>();
        if (AHCEncounterDirector* Spawned = Director.Get())
        {
            Spawned->BossPoint = BossPoint;
            Spawned->bHasBossPoint = true;
            Spawned->SquadDpsPerMember = SquadDpsPerMember;
            Spawned->bAdoptPlayers = true;
        }
        // Has to follow the spawning loop, because it collects the shooters through GetSquad.
        BindDamageBySource();
    }
    else if (UHCWeaponComponent* Weapon = Player->GetWeapon())
    {
        // Only the returning human's weapon is bound here. The bots' weapons still have their
        // handlers, and binding them again would count their damage twice.
        TWeakObjectPtr<AHCPlayerCharacter> Shooter(Player);
        Weapon->OnShot.AddWeakLambda(this, [this, Shooter](const FHCShotResult& Shot) {
            RecordDamageBySource(Shooter.Get(), Shot);
        });
    }
    ShowControlsReminder();
}

bool AHCPlaySession::SpawnSquadBot(int32 Index, const FVector& Location, const FVector& Forward, const FVector& Right,
                                   const FVector& BossPoint)
{
    UWorld* World = GetWorld();
    // Centres the row on the player's line. With five bots the offsets run from -2 to 2, which at
    // 150 cm spacing is -300 to 300 cm; with four they run from -225 to 225 cm.
    const float Offset = static_cast<float>(Index) - static_cast<float>(BotCount - 1) * 0.5f;
    const FVector Position = Location + Forward * BotRowAheadCm + Right * (Offset * BotSpacingCm);
    // Height is left out so that the bot turns towards the boss point without tilting up or down.
    const FVector Facing = FVector(BossPoint.X - Position.X, BossPoint.Y - Position.Y, 0.0);
    // A bot standing right on the boss point has no direction to face and gets the zero rotation.
    const FRotator Rotation = Facing.Size2D() < 1e-8 ? FRotator::ZeroRotator : Facing.GetSafeNormal2D().Rotation();

    FActorSpawnParameters Params;
    // A bot whose place is blocked is shifted if possible and spawned in any case, so cramped
    // ground does not shrink the squad.
    Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
    AHCPlayerCharacter* Bot = World->SpawnActor<AHCPlayerCharacter>(Position, Rotation, Params);
    if (Bot == nullptr)
    {
        return false;
    }
    if (UHCWeaponComponent* Weapon = Bot->GetWeapon())
    {
        Weapon->Definition = MakeBotRifleDefinition(BotDamagePerShot);
        // The weapon exists with its earlier definition by now, so the new one has to be applied
        // after it is assigned.
        Weapon->ApplyDefinition();
    }
    AHCBotController* Controller = World->SpawnActor<AHCBotController>();
    if (Controller != nullptr)
    {
        // Objective, team and role are filled in before Possess, so the controller already has
        // them when it takes over the bot.
        Controller->ObjectivePoint = BossPoint;
        Controller->TeamId = SquadTeam;
        Controller->Role = SquadRoleOrder[Index % 5];
        Controller->Possess(Bot);
    }
    // Both lists grow together and share an index. A bot that failed to spawn enters neither,
    // while a missing controller is stored as null to keep them aligned.
    Bots.Add(Bot);
    Controllers.Add(Controller);
    return true;
}

void AHCPlaySession::BindDamageBySource()
{
    TArray<AHCPlayerCharacter*> Shooters;
    // The human comes first and the bots follow; entries without a pawn or a weapon are skipped
    // below.
    Shooters.Add(Human.Get());
    Shooters.Append(GetSquad());
    for (AHCPlayerCharacter* Shooter : Shooters)
    {
        UHCWeaponComponent* Weapon = Shooter != nullptr ? Shooter->GetWeapon() : nullptr;
        if (Weapon == nullptr)
        {
            continue;
        }
        // Held weakly so that the handler does not keep a removed pawn alive; its shots would then
        // be booked under "Unknown".
        TWeakObjectPtr<AHCPlayerCharacter> WeakShooter(Shooter);
        Weapon->OnShot.AddWeakLambda(this, [this, WeakShooter](const FHCShotResult& Shot) {
            RecordDamageBySource(WeakShooter.Get(), Shot);
        });
    }
}

void AHCPlaySession::ShowControlsReminder()
{
    SessionCallout(TEXT("WASD move, mouse aim, LMB fire, R reload, Q/E/F abilities, N talents, I inventory"), 10.0f);
}

FVector AHCPlaySession::FindBossPoint(const FVector& From, const FVector& Forward) const
{
    const UWorld* World = GetWorld();
    FCollisionQueryParams Params(FName("HCBossPlace"), true, Human.Get());
    // Searches from the wanted distance back towards the player in 200 cm steps and takes the
    // first point that passes. A BossDistanceCm below 1200 skips the loop and uses the fallback.
    for (float Distance = BossDistanceCm; Distance >= BossPointMinDistanceCm; Distance -= BossPointStepCm)
    {
        const FVector Point = From + Forward * Distance;
        FHitResult Hit;
        // Looks for ground from 500 cm above to 2000 cm below the player's height. The height
        // limit then rejects part of that range: ground 1800 cm below is hit but is more than 1500
        // away.
        if (World->LineTraceSingleByChannel(Hit, Point + FVector(0.0, 0.0, 500.0), Point - FVector(0.0, 0.0, 2000.0),
                                            ECC_Visibility, Params) &&
            FMath::Abs(Hit.Location.Z - From.Z) <= BossPointMaxRiseCm && IsBossPointClear(Hit.Location))
        {
            return Hit.Location;
        }
    }
    // When no step passes, the full distance at the player's own height is used, without any check
    // of the ground or the space there.
    return From + Forward * BossDistanceCm;
}

bool AHCPlaySession::IsBossPointClear(const FVector& Point) const
{
    const UWorld* World = GetWorld();
    // Raised by 50 cm so that the level rays do not run along the floor they start from.
    const FVector Start = Point + FVector(0.0, 0.0, 50.0);
    FCollisionQueryParams Params(FName("HCBossClear"), true, Human.Get());
    // Eight level rays, 45 degrees apart and 600 cm long; a single hit rejects the point, so the
    // boss gets open space around it.
    for (int32 Step = 0; Step < 8; ++Step)
    {
        const float Angle = FMath::DegreesToRadians(static_cast<float>(Step) * 45.0f);
        const FVector Direction(FMath::Cos(Angle), FMath::Sin(Angle), 0.0f);
        if (World->LineTraceTestByChannel(Start, Start + Direction * BossClearLineCm, ECC_Visibility, Params))
        {
            return false;
        }
    }
    return true;
}

void AHCPlaySession::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (!HasAuthority() || bGaveUp)
    {
        return;
    }
    // Also reached when a bound human's reference empties later: the countdown or fight stands
    // still until a player is bound again.
    if (Human == nullptr)
    {
        BindRetryClock += DeltaSeconds;
        WaitingSeconds += DeltaSeconds;
        // Searching all actors twice a second instead of every tick keeps the wait cheap.
        if (BindRetryClock >= BindRetrySeconds)
        {
            BindRetryClock = 0.0f;
            // The search comes first in the condition, so a player found on the last attempt is
            // still bound. The limit is tested only on a retry and may pass slightly late.
            if (!TryBindPlayer() && WaitingSeconds >= GiveUpSeconds)
            {
                PrimaryActorTick.bCanEverTick = false;
                SetActorTickEnabled(false);
                bGaveUp = true;
                UE_LOG(LogTemp, Warning, TEXT("HC_SESSION no player to play around after 10 s; the session gives up"));
            }
        }
        return;
    }
    if (!bFightStarted)
    {
        TickCountdown(DeltaSeconds);
        return;
    }
    if (bEnded)
    {
        // The result stays up for RestartDelaySeconds, and the outcome is not judged again in that
        // time.
        EndedSeconds += DeltaSeconds;
        if (EndedSeconds >= RestartDelaySeconds)
        {
            RestartSession();
        }
        return;
    }
    const AHCEncounterDirector* Fight = Director.Get();
    const AHCBoss* Boss = Fight != nullptr ? Fight->GetBoss() : nullptr;
    // A win needs both the finished encounter and a dead boss. It is tested before the wipe, so a
    // squad that falls in the same tick as the boss still wins.
    if (Fight != nullptr && Fight->State.finished && Boss != nullptr && Boss->GetVitals() != nullptr &&
        Boss->GetVitals()->IsDead())
    {
        FinishSession(true);
    }
    else if (IsSquadWiped())
    {
        FinishSession(false);
    }
}

void AHCPlaySession::TickCountdown(float DeltaSeconds)
{
    // Runs for the first countdown only. RestartSession and a failed start set the flag
    // themselves, so that their shorter or longer RestartCountdownSeconds is not overwritten here.
    if (!bCountdownStarted)
    {
        CountdownRemaining = CountdownSeconds;
        bCountdownStarted = true;
        // Starting at a full second makes the first callout due on this very tick.
        CalloutClock = 1.0f;
    }
    CountdownRemaining -= DeltaSeconds;
    CalloutClock += DeltaSeconds;
    if (CalloutClock >= 1.0f)
    {
        // Subtracting keeps the remainder, so at 1.02 the clock goes on from 0.02 and the callouts
        // do not drift away from whole seconds.
        CalloutClock -= 1.0f;
        if (CountdownRemaining > 0.0f && CountdownRemaining <= 10.0f)
        {
            // Rounded up, so 2.4 s left reads as 3 and the last callout says 1, not 0.
            const int32 Seconds = FMath::Max(1, static_cast<int32>(FMath::CeilToFloat(CountdownRemaining)));
            SessionCallout(FString::Printf(TEXT("Squad ready: fight starts in %d"), Seconds), 1.5f);
        }
    }
    if (CountdownRemaining <= 0.0f)
    {
        StartFight();
    }
}

void AHCPlaySession::StartNow()
{
    // Skips whatever is left of the countdown. During a running fight StartFight returns at once,
    // and if the director refuses, it sets a new countdown over this zero.
    CountdownRemaining = 0.0f;
    StartFight();
}

void AHCPlaySession::StartFight()
{
    if (bFightStarted)
    {
        return;
    }
    // A run that cannot start would leave the last run's dead boss to be taken for a victory: the fight does not
    // begin, and the next countdown tries again.
    if (AHCEncounterDirector* Fight = Director.Get(); Fight != nullptr && !Fight->StartEncounter())
    {
        UE_LOG(LogTemp, Warning, TEXT("HC_SESSION the fight could not start; trying again after the countdown"));
        SessionCallout(TEXT("The fight could not start"), 3.0f);
        // A fresh countdown spaces out the attempts; with the remaining time left at zero, the
        // start would be tried again on every tick.
        CountdownRemaining = RestartCountdownSeconds;
        bCountdownStarted = true;
        CalloutClock = 1.0f;
        return;
    }
    // Counted only once the start has succeeded, so refused starts do not raise the attempt number
    // in the log. A session without a director gets here too.
    ++Attempts;
    bFightStarted = true;
    // Cleared at the start of a fight rather than at its end, so the last fight's totals can be
    // read until the next one begins.
    DamageBySource.Empty();
    SessionCallout(TEXT("Fight!"), 3.0f);
}

void AHCPlaySession::FinishSession(bool bVictory)
{
    // From here Tick only waits for the restart, so one fight cannot be counted or announced
    // twice.
    bEnded = true;
    EndedSeconds = 0.0f;
    if (bVictory)
    {
        ++Wins;
        SessionCallout(TEXT("Boss defeated"), 8.0f);
        SessionNotice(TEXT("Boss defeated"));
        UE_LOG(LogTemp, Display, TEXT("HC_SESSION victory (win %d on attempt %d)"), Wins, Attempts);
    }
    else
    {
        SessionCallout(TEXT("Squad wiped"), 8.0f);
        SessionNotice(TEXT("Squad wiped"));
        UE_LOG(LogTemp, Display, TEXT("HC_SESSION the squad is wiped on attempt %d"), Attempts);
    }
    // Lists the totals gathered by RecordDamageBySource, after a defeat as well as after a win.
    for (const auto& Entry : DamageBySource)
    {
        UE_LOG(LogTemp, Display, TEXT("HC_SESSION damage by source: %s %.0f"), *Entry.Key, Entry.Value);
    }
}

void AHCPlaySession::RestartSession()
{
    for (const TObjectPtr<AHCPlayerCharacter>& Bot : Bots)
    {
        // Living bots are left as they are. The dead check also covers an emptied reference, for
        // which it is false.
        if (IsPawnDead(Bot.Get()))
        {
            Bot->GetVitals()->Revive();
        }
    }
    if (AHCPlayerCharacter* Player = Human.Get())
    {
        if (IsPawnDead(Player))
        {
            Player->GetVitals()->Revive();
        }
        // The player is put back after any revival, whether or not they died. The bots are not
        // moved here.
        Player->SetActorTransform(HumanStartTransform, false, nullptr, ETeleportType::TeleportPhysics);
    }
    bEnded = false;
    EndedSeconds = 0.0f;
    // Clearing this sends Tick back to the countdown; the human, the bots and the director are
    // kept, not set up again.
    bFightStarted = false;
    for (TActorIterator<AHCHud> It(GetWorld()); It; ++It)
    {
        It->ResetHud();
    }
    CountdownRemaining = RestartCountdownSeconds;
    // Marks the countdown as running so that TickCountdown keeps the restart time set above
    // instead of loading CountdownSeconds.
    bCountdownStarted = true;
    CalloutClock = 1.0f;
}

void AHCPlaySession::SessionCallout(const FString& Text, float Seconds)
{
    // Logged before the HUD is looked up, so the text is recorded even when no player or HUD can
    // show it.
    CalloutLog.Add(Text);
    const APlayerController* Controller = Human != nullptr ? Cast<APlayerController>(Human->GetController()) : nullptr;
    if (AHCHud* Hud = Controller != nullptr ? Cast<AHCHud>(Controller->GetHUD()) : nullptr)
    {
        Hud->AddCallout(Text, Seconds);
    }
}

void AHCPlaySession::SessionNotice(const FString& Text)
{
    NoticeLog.Add(Text);
    const APlayerController* Controller = Human != nullptr ? Cast<APlayerController>(Human->GetController()) : nullptr;
    // The HUD is reached through the human's player controller; if any link is missing, the notice
    // stays in NoticeLog alone.
    if (AHCHud* Hud = Controller != nullptr ? Cast<AHCHud>(Controller->GetHUD()) : nullptr)
    {
        Hud->AddNotice(Text, FColor::White, SystemChannel, NoticeSeconds);
    }
}

void AHCPlaySession::RecordDamageBySource(AHCPlayerCharacter* Shooter, const FHCShotResult& Shot)
{
    const AHCEncounterDirector* Fight = Director.Get();
    // Counts only damaging hits on the director's current boss, so misses, zero damage and hits on
    // anything else leave the totals unchanged.
    if (!Shot.bHit || Shot.HitActor == nullptr || Shot.Damage <= 0.0f || Fight == nullptr ||
        Shot.HitActor.Get() != Fight->GetBoss())
    {
        return;
    }
    const FString Key = Shooter != nullptr ? Shooter->GetName() : FString(TEXT("Unknown"));
    // The first hit creates the shooter's entry and later hits add to it. Totals go by actor name,
    // so shots from pawns that are gone share the "Unknown" entry.
    DamageBySource.FindOrAdd(Key) += Shot.Damage;
}
