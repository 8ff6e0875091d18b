// The play session end to end: set-up, countdown, victory, wipe, the game mode's start, real damage, bot movement.
#include "Automation/AutomationTest.h"
#include "HCAttributeSet.h"
#include "HCBoss.h"
#include "HCBotController.h"
#include "HCEncounterDirector.h"
#include "HCGameMode.h"
#include "HCInventoryComponent.h"
#include "HCPlayerCharacter.h"
#include "HCPlaySession.h"
#include "HCSessionScenarioActors.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "World/ActorIterator.h"
#include "World/World.h"

namespace
{
// Drives whole play sessions in a test world and checks what the session, its director, the boss
// and the squad do over time. Most scenarios spawn the human first, start a session with
// StartPlaySession, and then either let the countdown run out or call StartNow, after which the
// boss is reached through the session's director. Frames are stepped at 60 a second, so the step
// counts are chosen against the countdown and restart delays. Outcomes are forced with huge damage
// or kept away with huge delays and health, so that each scenario sees just the phase it is about.
constexpr auto ScenarioFlags =
    EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter;

// The horizontal position must stay at the origin: the wipe scenario checks the human's return to
// its start by its distance from (0, 0).
const FVector StandardHumanAt(0.0, 0.0, 90.0);

// Follows session, director and boss in turn and gives null as soon as one is absent. Callers can
// therefore use null both as "no boss yet" and as a failed set-up.
AHCBoss* DirectorBoss(const AHCPlaySession* Session)
{
    const AHCEncounterDirector* Director = Session != nullptr ? Session->GetDirector() : nullptr;
    return Director != nullptr ? Director->GetBoss() : nullptr;
}

// Adds up what the session has recorded for all damage sources, and gives 0 when nothing has been
// recorded yet.
float SumOfDamage(const AHCPlaySession& Session)
{
    float Sum = 0.0f;
    for (const auto& Entry : Session.DamageBySource)
    {
        Sum += Entry.Value;
    }
    return Sum;
}

// The human and every bot of the session.
TArray<AHCPlayerCharacter*> SquadWithHuman(AHCPlayerCharacter* Human, const AHCPlaySession& Session)
{
    // Works on a local array, so adding the human does not change the session's own squad. The
    // human takes index 0 and the bots keep their order behind it.
    TArray<AHCPlayerCharacter*> Members = Session.GetSquad();
    Members.Insert(Human, 0);
    return Members;
}

// A session that waits 1 s before a restart and counts it down for 1 s, its fight started by hand 12 frames in;
// null when the session does not start.
AHCPlaySession* StartQuicklyRestartingFight(FHCTestWorld& TestWorld)
{
    // The 30 s countdown is far longer than the 12 frames stepped here, so the fight can only
    // begin through StartNow.
    AHCPlaySession* Session = StartPlaySession(TestWorld.World, 30.0f);
    if (Session == nullptr)
    {
        return nullptr;
    }
    // Both delays are shortened before the fight starts, so they already hold when a victory or a
    // wipe begins the restart.
    Session->RestartDelaySeconds = 1.0f;
    Session->RestartCountdownSeconds = 1.0f;
    TestWorld.Step(12);
    Session->StartNow();
    return Session;
}

// A pawn without attributes counts as not at full health, so a missing attribute set fails the
// check instead of crashing it.
bool IsFullHealth(const AHCPlayerCharacter* Pawn)
{
    const UHCAttributeSet* Attributes = Pawn->GetVitals()->GetAttributes();
    return Attributes != nullptr && FMath::Abs(Attributes->GetHealth() - Attributes->GetMaxHealth()) <= 0.0001f;
}
}

// Walks through a normal start with a short countdown, then spawns another session directly to try
// the immediate start.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCPlaySessionTest, "Halcrest.Session.Setup", ScenarioFlags)

bool FHCPlaySessionTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Human = SpawnSessionHuman(TestWorld, StandardHumanAt);
    TestWorld.Step(2);

    AHCPlaySession* Session = StartPlaySession(TestWorld.World, 0.5f);
    if (!TestNotNull(TEXT("the command starts a session"), Session))
    {
        return false;
    }
    TestEqual(TEXT("exactly one session runs"), CountPlaySessions(TestWorld.World), 1);
    // A refused start has to return null and also leave the running session alone, which is why
    // the count is checked again afterwards.
    TestNull(TEXT("a second session is refused"), StartPlaySession(TestWorld.World, 0.5f));
    TestEqual(TEXT("and the first one still runs alone"), CountPlaySessions(TestWorld.World), 1);

    // 12 frames are 0.2 s, well inside the 0.5 s countdown, so the checks below see the squad in
    // place but no boss yet.
    TestWorld.Step(12);
    TestTrue(TEXT("the session is counting down"), Session->IsCountingDown());
    TestFalse(TEXT("the fight has not started yet"), Session->IsFightStarted());
    TestNotNull(TEXT("the director exists"), Session->GetDirector());
    TestNull(TEXT("and it did not auto-start during the countdown"), DirectorBoss(Session));
    const TArray<AHCPlayerCharacter*> Squad = Session->GetSquad();
    TestEqual(TEXT("five bots stand with the player"), Squad.Num(), 5);
    TestEqual(TEXT("the player is on the squad's team"), Human->GetVitals()->TeamId, 1);

    // Roles by squad index. The order matters, not just the mix: bots 0 and 3 share role 0, bots 2
    // and 4 share role 2, and bot 1 alone has role 1.
    const int32 ExpectedRoles[] = {0, 1, 2, 0, 2};
    for (int32 Index = 0; Index < Squad.Num(); ++Index)
    {
        AHCPlayerCharacter* Bot = Squad[Index];
        if (!TestNotNull(*FString::Printf(TEXT("bot %d spawned"), Index), Bot))
        {
            // Goes on with the next bot, so one missing bot does not hide the results of the
            // others.
            continue;
        }
        TestEqual(*FString::Printf(TEXT("bot %d is on the squad's team"), Index), Bot->GetVitals()->TeamId, 1);
        const AHCBotController* Brain = Cast<AHCBotController>(Bot->GetController());
        TestNotNull(*FString::Printf(TEXT("bot %d is bot-driven"), Index), Brain);
        // The index limit keeps the lookup inside ExpectedRoles when the squad is larger than
        // expected; the squad size itself has already been checked above.
        if (Brain != nullptr && Index < 5)
        {
            TestEqual(*FString::Printf(TEXT("bot %d has its role in the squad's order"), Index), Brain->Role,
                      ExpectedRoles[Index]);
        }
    }

    // Together with the 12 frames before, 36 frames or 0.6 s have passed, just beyond the 0.5 s
    // countdown.
    TestWorld.Step(24);
    TestFalse(TEXT("the countdown is over"), Session->IsCountingDown());
    TestTrue(TEXT("the fight started when the countdown ended"), Session->IsFightStarted());
    // Even a countdown of half a second is expected to be called out as 1.
    TestTrue(TEXT("the countdown was called out"),
             Session->CalloutLog.Contains(TEXT("Squad ready: fight starts in 1")));
    TestTrue(TEXT("the start was called out"), Session->CalloutLog.Contains(TEXT("Fight!")));

    const AHCBoss* Boss = DirectorBoss(Session);
    if (TestNotNull(TEXT("the boss exists"), Boss))
    {
        const double Distance = FVector::Dist(Boss->GetActorLocation(), Human->GetActorLocation());
        TestTrue(*FString::Printf(TEXT("the boss is out in the open (%.0f cm)"), Distance), Distance >= 1500.0);
    }

    // Spawning the actor directly goes around StartPlaySession, which refuses a second session
    // while one is running.
    AHCPlaySession* Fresh = TestWorld.World->SpawnActor<AHCPlaySession>();
    if (TestNotNull(TEXT("a second session spawns directly"), Fresh))
    {
        Fresh->CountdownSeconds = 30.0f;
        TestTrue(TEXT("a fresh session counts down"), Fresh->IsCountingDown() && !Fresh->IsFightStarted());
        // No frame is stepped between this call and the checks below, so StartNow has to create
        // the director and the boss before it returns.
        Fresh->StartNow();
        TestTrue(TEXT("StartNow starts the fight at once"), Fresh->IsFightStarted());
        TestNotNull(TEXT("its director exists"), Fresh->GetDirector());
        TestNotNull(TEXT("its boss exists"), DirectorBoss(Fresh));
    }
    TestWorld.DestroyTestWorld();
    return true;
}

// Kills the boss outright and follows the session through the victory, the waiting time and the
// restart with a new boss.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCPlaySessionVictoryTest, "Halcrest.Session.Victory", ScenarioFlags)

bool FHCPlaySessionVictoryTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Human = SpawnSessionHuman(TestWorld, StandardHumanAt);
    AHCPlaySession* Session = StartQuicklyRestartingFight(TestWorld);
    if (!TestNotNull(TEXT("the session starts"), Session))
    {
        return false;
    }
    TestEqual(TEXT("the first attempt is running"), Session->Attempts, 1);
    TestWorld.Step(30);
    AHCBoss* FirstBoss = DirectorBoss(Session);
    if (!TestNotNull(TEXT("the boss exists"), FirstBoss))
    {
        return false;
    }

    // The amount is meant to exceed any health the boss can have, so it dies in one hit whatever
    // its maximum is. The 10 frames after it give the session time to notice the death.
    FirstBoss->GetVitals()->ApplyDamage(1000000.0f, nullptr);
    TestWorld.Step(10);
    TestEqual(TEXT("the victory is counted"), Session->Wins, 1);
    TestTrue(TEXT("the victory was called out"), Session->CalloutLog.Contains(TEXT("Boss defeated")));
    TestTrue(TEXT("the victory notice was shown"), Session->NoticeLog.Contains(TEXT("Boss defeated")));
    TestTrue(TEXT("the boss is dead"), FirstBoss->GetVitals()->IsDead());
    TestTrue(TEXT("the human's inventory holds its drop"), Human->GetInventory()->GetItems().Num() >= 1);

    // 40 frames, about 0.67 s, have now passed since the kill. That is short of the 1 s restart
    // delay, so the old attempt and the dead boss must still be there.
    TestWorld.Step(30);
    TestEqual(TEXT("no restart yet: still attempt one"), Session->Attempts, 1);
    TestTrue(TEXT("and the boss is still the same corpse"), DirectorBoss(Session) == FirstBoss);

    // Waits for the restart but stops on the first frame in which the second fight runs. Stepping
    // a fixed number of frames would give the squad time to hurt the new boss before its health is
    // checked. The limit of 3 s covers the 1 s delay and the 1 s countdown.
    for (int32 Frame = 0; Frame < 180 && !(Session->Attempts == 2 && Session->IsFightStarted()); ++Frame)
    {
        TestWorld.Step();
    }
    TestTrue(TEXT("the second attempt is running"), Session->Attempts == 2 && Session->IsFightStarted());
    TestEqual(TEXT("the director ran the encounter a second time"), Session->GetDirector()->RunCount, 2);
    const AHCBoss* FreshBoss = DirectorBoss(Session);
    if (TestNotNull(TEXT("a fresh boss exists"), FreshBoss))
    {
        TestFalse(TEXT("the boss was replaced"), FreshBoss == FirstBoss);
        const UHCAttributeSet* Attributes = FreshBoss->GetVitals()->GetAttributes();
        // Allows up to 24 points of damage, since the squad may already land a hit in the frame in
        // which the fight starts.
        TestTrue(TEXT("the fresh boss is at full health"),
                 Attributes != nullptr && Attributes->GetHealth() >= Attributes->GetMaxHealth() - 24.0f);
    }
    TestWorld.DestroyTestWorld();
    return true;
}

// Kills the human and all bots at once and checks that the session restarts with the whole squad
// alive and healed, without counting a win.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCPlaySessionWipeTest, "Halcrest.Session.Wipe", ScenarioFlags)

bool FHCPlaySessionWipeTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Human = SpawnSessionHuman(TestWorld, StandardHumanAt);
    AHCPlaySession* Session = StartQuicklyRestartingFight(TestWorld);
    if (!TestNotNull(TEXT("the session starts"), Session))
    {
        return false;
    }
    TestWorld.Step(30);

    for (AHCPlayerCharacter* Member : SquadWithHuman(Human, *Session))
    {
        Member->GetVitals()->ApplyDamage(1000000.0f, nullptr);
    }
    TestWorld.Step(10);
    TestTrue(TEXT("the wipe was called out"), Session->CalloutLog.Contains(TEXT("Squad wiped")));
    TestTrue(TEXT("the wipe notice was shown"), Session->NoticeLog.Contains(TEXT("Squad wiped")));
    TestEqual(TEXT("a wipe is not a win"), Session->Wins, 0);

    TestWorld.Step(30);
    TestEqual(TEXT("no restart yet: still attempt one"), Session->Attempts, 1);
    // Brings the total since the wipe to 150 frames or 2.5 s, past the 1 s delay and the 1 s
    // countdown. The second fight has then been running for up to half a second, so the health
    // checks below also need the squad to be unhurt or healed by that time.
    TestWorld.Step(110);
    TestTrue(TEXT("the second attempt is running"), Session->Attempts == 2 && Session->IsFightStarted());

    TestFalse(TEXT("the human is alive again"), Human->GetVitals()->IsDead());
    TestTrue(TEXT("the human is back at full health"), IsFullHealth(Human));
    // The human started at the origin, so its horizontal distance from (0, 0) is its distance from
    // the start place. Height is left out of the comparison.
    TestTrue(TEXT("and the human is back at its start place"), Human->GetActorLocation().Size2D() < 5.0);
    const TArray<AHCPlayerCharacter*> Squad = Session->GetSquad();
    for (int32 Index = 0; Index < Squad.Num(); ++Index)
    {
        TestFalse(*FString::Printf(TEXT("bot %d is alive again"), Index), Squad[Index]->GetVitals()->IsDead());
        TestTrue(*FString::Printf(TEXT("bot %d is back at full health"), Index), IsFullHealth(Squad[Index]));
    }
    TestWorld.DestroyTestWorld();
    return true;
}

// Checks both sides of the game mode's decision: a plain map stays without a session, and the
// option in the world's URL opens one.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCGameModeSessionTest, "Halcrest.Session.GameMode", ScenarioFlags)

bool FHCGameModeSessionTest::RunTest(const FString&)
{
    {
        // The plain world lives in its own block and is destroyed before the second one is made,
        // so the two game modes never exist together.
        FHCTestWorld Plain = MakeTestWorld();
        SpawnTestGameMode(Plain.World);
        TestEqual(TEXT("a non-Foundry map with no Session option starts no session"),
                  CountPlaySessions(Plain.World), 0);
        Plain.DestroyTestWorld();
    }

    FHCTestWorld TestWorld = MakeTestWorld();
    // The option has to be in the URL before the game mode is spawned, so that the mode finds it
    // when it starts.
    TestWorld.World->URL.Op.Add(TEXT("Session=true"));
    SpawnSessionHuman(TestWorld, StandardHumanAt);
    SpawnTestGameMode(TestWorld.World);
    TestWorld.Step(2);
    TestEqual(TEXT("the Session option opens exactly one session"), CountPlaySessions(TestWorld.World), 1);

    // The iterator tests false when the world holds no session, which gives null here and a failed
    // check rather than a bad dereference.
    TActorIterator<AHCPlaySession> Found(TestWorld.World);
    const AHCPlaySession* Session = Found ? *Found : nullptr;
    if (TestNotNull(TEXT("the session exists"), Session))
    {
        TestTrue(TEXT("the session is counting down"), Session->IsCountingDown());
        TestTrue(TEXT("the session shows the controls reminder"),
                 Session->CalloutLog.Contains(
                     TEXT("WASD move, mouse aim, LMB fire, R reload, Q/E/F abilities, N talents, I inventory")));
    }
    TestWorld.DestroyTestWorld();
    return true;
}

// Shows that the boss loses health only through recorded shots: first by comparing its loss with
// the session's records, then by killing the squad and seeing both stand still.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCPlaySessionRealDamageTest, "Halcrest.Session.RealDamage", ScenarioFlags)

bool FHCPlaySessionRealDamageTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Human = SpawnSessionHuman(TestWorld, StandardHumanAt);
    AHCPlaySession* Session = StartPlaySession(TestWorld.World, 30.0f);
    if (!TestNotNull(TEXT("the session starts"), Session))
    {
        return false;
    }
    TestEqual(TEXT("the session feeds no damage into the director"), Session->SquadDpsPerMember, 0.0f, 0.0001);
    // Puts the restart far out of reach. Without this, the wipe further down could lead to a new
    // attempt that revives the squad and replaces the boss being measured.
    Session->RestartDelaySeconds = 1000000.0f;

    TestWorld.Step(12);
    Session->StartNow();
    TestEqual(TEXT("the director's feed is off"), Session->GetDirector()->SquadDpsPerMember, 0.0f, 0.0001);
    AHCBoss* Boss = DirectorBoss(Session);
    if (!TestNotNull(TEXT("the boss exists"), Boss))
    {
        return false;
    }
    const UHCAttributeSet* BossAttributes = Boss->GetVitals()->GetAttributes();
    // Read before any frame of the fight has run, so no shot can have landed yet.
    const float StartHealth = BossAttributes->GetHealth();
    TestTrue(TEXT("the boss starts at full health"), StartHealth >= BossAttributes->GetMaxHealth());
    UHCWeaponComponent* HumanWeapon = Human->GetWeapon();
    // A full magazine shows that the human has not fired during the session so far, as no input
    // asked it to.
    TestEqual(TEXT("the human does not shoot on its own"), HumanWeapon->GetAmmo(),
              HumanWeapon->Definition.MagazineSize);

    TestWorld.Step(300);
    const float Lost = StartHealth - BossAttributes->GetHealth();
    TestTrue(TEXT("the boss has lost health after 5 s of the squad shooting at it"), Lost > 0.0f);
    const float Recorded = SumOfDamage(*Session);
    // The two sums may differ by 2 percent of the loss but by at least 1 point: a loss of 2000
    // allows 40, while a loss of 30 would allow only 0.6 and is given 1. Recorded must also be
    // above zero, so two empty sums cannot pass.
    TestTrue(TEXT("the shots that landed add up to the health the boss lost (every point comes from a shot)"),
             Recorded > 0.0f && FMath::Abs(Recorded - Lost) <= FMath::Max(0.02f * Lost, 1.0f));
    bool bBotScored = false;
    for (const AHCPlayerCharacter* Bot : Session->GetSquad())
    {
        // Damage is recorded under the actor's name, so a bot has scored when its name is a key.
        // One such bot is enough.
        bBotScored |= Bot != nullptr && Session->DamageBySource.Contains(Bot->GetName());
    }
    TestTrue(TEXT("at least one squad bot shot the boss"), bBotScored);

    for (AHCPlayerCharacter* Member : SquadWithHuman(Human, *Session))
    {
        // The respawn delay is raised before the killing damage, so it is already in force when
        // the death is handled and nobody returns during the next 5 s.
        Member->GetVitals()->RespawnDelaySeconds = 1000000.0f;
        Member->GetVitals()->ApplyDamage(1000000.0f, nullptr);
        Member->GetWeapon()->StopFire();
    }
    // Both baselines are taken after the whole squad is dead, so damage dealt up to the wipe does
    // not count against the check.
    const float HealthAtWipe = BossAttributes->GetHealth();
    const float RecordedAtWipe = SumOfDamage(*Session);
    TestWorld.Step(300);
    TestEqual(TEXT("a squad that is all dead deals no further damage to the boss"), BossAttributes->GetHealth(),
              HealthAtWipe, 0.0001);
    TestEqual(TEXT("and nothing new was recorded"), SumOfDamage(*Session), RecordedAtWipe, 0.0001);
    TestWorld.DestroyTestWorld();
    return true;
}

// Lets the bots fight for a full minute in a closed room and judges how they move: their distance
// from the boss, stuck events, staying inside, and their final place in the ring.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCPlaySessionMovementTest, "Halcrest.Session.Movement", ScenarioFlags)

bool FHCPlaySessionMovementTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    // Four walls close a square room around the origin. With the second vector as half extents,
    // their inner faces lie at 10000 - 50 = 9950 cm, the limit used below to tell whether a bot
    // has left.
    SpawnRoomWall(TestWorld, FVector(10000.0, 0.0, 1500.0), FVector(50.0, 10100.0, 1500.0));
    SpawnRoomWall(TestWorld, FVector(-10000.0, 0.0, 1500.0), FVector(50.0, 10100.0, 1500.0));
    SpawnRoomWall(TestWorld, FVector(0.0, 10000.0, 1500.0), FVector(10100.0, 50.0, 1500.0));
    SpawnRoomWall(TestWorld, FVector(0.0, -10000.0, 1500.0), FVector(10100.0, 50.0, 1500.0));

    AHCPlayerCharacter* Human = SpawnSessionHuman(TestWorld, StandardHumanAt);
    AHCPlaySession* Session = StartPlaySession(TestWorld.World, 30.0f);
    if (!TestNotNull(TEXT("the session starts"), Session))
    {
        return false;
    }
    Session->RestartDelaySeconds = 1000000.0f;
    TestWorld.Step(12);
    Session->StartNow();
    TestWorld.Step(30);
    AHCBoss* Boss = DirectorBoss(Session);
    if (!TestNotNull(TEXT("the boss exists"), Boss))
    {
        return false;
    }
    // The boss has to outlive a minute of fire, because a victory would end the fight whose
    // movement is being measured.
    Boss->SetBossMaxHealth(1000000.0f);

    const TArray<AHCPlayerCharacter*> Members = SquadWithHuman(Human, *Session);
    for (AHCPlayerCharacter* Member : Members)
    {
        // A larger maximum together with the healing after every frame keeps the squad alive, as a
        // bot that dies stops moving and would spoil the distances.
        Member->GetVitals()->GetAttributes()->SetMaxHealth(10000.0f);
    }
    // Starts far above any distance possible in the room, so the first bot measured replaces it.
    double Closest = 1e12;
    bool bLeftRoom = false;
    for (int32 Frame = 0; Frame < 3600; ++Frame)
    {
        TestWorld.Step();
        for (AHCPlayerCharacter* Member : Members)
        {
            if (!Member->GetVitals()->IsDead())
            {
                Member->GetVitals()->Heal(1000000.0f);
            }
        }
        for (const AHCPlayerCharacter* Bot : Session->GetSquad())
        {
            const FVector Location = Bot->GetActorLocation();
            // Keeps the smallest horizontal distance of any bot in any frame, so even a brief step
            // too close to the boss is caught. Height differences do not count.
            Closest = FMath::Min(Closest, FVector::Dist2D(Location, Boss->GetActorLocation()));
            bLeftRoom |= FMath::Abs(Location.X) > 9950.0 || FMath::Abs(Location.Y) > 9950.0;
        }
    }

    int32 MostStuck = 0;
    for (const AHCPlayerCharacter* Bot : Session->GetSquad())
    {
        // A bot without a bot controller is passed over here and reported by the loop further
        // down.
        if (const AHCBotController* Brain = Cast<AHCBotController>(Bot->GetController()))
        {
            MostStuck = FMath::Max(MostStuck, Brain->StuckCount);
        }
    }
    // The limit is 390 rather than the 400 cm in the message, which leaves 10 cm of tolerance.
    TestTrue(*FString::Printf(TEXT("no bot came within 400 cm of the boss (closest was %.0f cm)"), Closest),
             Closest >= 390.0);
    TestTrue(*FString::Printf(TEXT("no bot reported more than 3 stuck events (max was %d)"), MostStuck),
             MostStuck < 4);
    TestFalse(TEXT("no bot left the room"), bLeftRoom);

    const TArray<AHCPlayerCharacter*> Squad = Session->GetSquad();
    for (int32 Index = 0; Index < Squad.Num(); ++Index)
    {
        const AHCPlayerCharacter* Bot = Squad[Index];
        if (!TestNotNull(*FString::Printf(TEXT("bot %d is still in the world"), Index), Bot))
        {
            continue;
        }
        const AHCBotController* Brain = Cast<AHCBotController>(Bot->GetController());
        if (!TestNotNull(*FString::Printf(TEXT("bot %d is bot-driven"), Index), Brain))
        {
            continue;
        }
        // Only the position after the last frame is judged. Each bot is measured against the band
        // its own controller reports, so with a band of 1200 cm it may stand 800 to 1600 cm from
        // the boss.
        const double Distance = FVector::Dist2D(Bot->GetActorLocation(), Boss->GetActorLocation());
        const double Band = Brain->GetBandDistanceCm();
        TestTrue(*FString::Printf(TEXT("bot %d (role %d) ends the minute in its ring band: %.0f cm from the boss, "
                                       "band %.0f±400"),
                                  Index, Brain->Role, Distance, Band),
                 FMath::Abs(Distance - Band) <= 400.0);
    }
    TestWorld.DestroyTestWorld();
    return true;
}
