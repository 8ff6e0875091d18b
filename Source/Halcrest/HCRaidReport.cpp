// The unattended raid's report: progress lines, the pull, fight and end pictures, the result and the exit.
#include "HCRaidReport.h"

#include "Core/CommandLine.h"
#include "Core/FileHelper.h"
#include "Core/FileManager.h"
#include "Core/Log.h"
#include "Core/Parse.h"
#include "Core/Paths.h"
#include "Core/PlatformMisc.h"
#include "HCBoss.h"
#include "HCEncounterDirector.h"
#include "HCPlaySession.h"
#include "HCRaidTerminal.h"
#include "HCVitalsComponent.h"
#include "Render/Screenshot.h"
#include "World/ActorIterator.h"
#include "World/World.h"

#include <cmath>

namespace
{
const UHCVitalsComponent* VitalsOf(const AActor* Actor)
{
    return Actor != nullptr ? Actor->FindComponentByClass<UHCVitalsComponent>() : nullptr;
}
}

AHCRaidReport::AHCRaidReport()
{
    PrimaryActorTick.bCanEverTick = true;
}

// Defined here, where FHCRaidTerminal is a complete type, as deleting the object that Terminal
// owns requires.
AHCRaidReport::~AHCRaidReport() = default;

bool AHCRaidReport::IsRequested()
{
    return FParse::Param(FCommandLine::Get(), TEXT("untilend"));
}

void AHCRaidReport::BeginPlay()
{
    Super::BeginPlay();
    // "-log" keeps the whole log on the terminal.
    if (!FParse::Param(FCommandLine::Get(), TEXT("log")))
    {
        Terminal = MakeUnique<FHCRaidTerminal>();
    }
    Say(FString::Printf(TEXT("the raid runs until the squad wins or is wiped (full log: %s)"),
                        *(FPaths::ProjectLogDir() + TEXT("Halcrest.log"))));
}

// Reports a raid cut short: with the state of the fight if it had begun, otherwise with a plain
// line for both Waiting and Countdown. A Finished raid adds nothing, because its report belongs to
// the Finished case in Tick.
void AHCRaidReport::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    if (Stage == EStage::Fight)
    {
        Say(FString::Printf(TEXT("stopped before the raid ended at %.0f s of the fight: %s"),
                            GetWorld()->GetTimeSeconds() - FightStartSeconds, *DescribeFight()));
    }
    else if (Stage != EStage::Finished)
    {
        Say(TEXT("stopped before the fight began"));
    }
    if (Stage != EStage::Finished)
    {
        Say(TEXT("pictures: ") + ListPictures());
        WriteReport();
    }
    // Released after the closing lines above, so that they are still logged during its lifetime.
    Terminal.reset();
    Super::EndPlay(EndPlayReason);
}

void AHCRaidReport::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    // The session may appear later than this actor, so the search repeats each tick until one is
    // found. Nothing below runs without it.
    if (!Session.IsValid())
    {
        TActorIterator<AHCPlaySession> It(GetWorld());
        Session = It ? *It : nullptr;
    }
    const AHCPlaySession* Own = Session.Get();
    if (Own == nullptr)
    {
        return;
    }
    // The stages go forward only, Waiting, Countdown, Fight, Finished, at most one step per tick.
    switch (Stage)
    {
    case EStage::Waiting:
        if (Own->IsCountingDown())
        {
            Stage = EStage::Countdown;
            Say(FString::Printf(TEXT("countdown: a squad of %d bots and the player, fight in %.0f s"),
                                Own->GetSquad().Num(), Own->CountdownSeconds));
        }
        break;
    case EStage::Countdown:
        // A started fight is not enough: the director is read just below for its phase, and the
        // progress line describes its boss.
        if (Own->IsFightStarted() && Own->GetDirector() != nullptr && Own->GetDirector()->GetBoss() != nullptr)
        {
            Stage = EStage::Fight;
            FightStartSeconds = GetWorld()->GetTimeSeconds();
            NextProgressSeconds = FightStartSeconds + ProgressPeriodSeconds;
            LastPhase = Own->GetDirector()->State.phase;
            // Baseline for the result, since the session's count may already hold earlier wins: 2
            // now and 3 at the end means victory, 2 at both means a wipe.
            WinsBeforeFight = Own->Wins;
            PrintProgress(TEXT("the pull"));
        }
        break;
    case EStage::Fight:
        TickFight();
        break;
    case EStage::Finished:
        // The end picture is only requested by FinishRaid, so the exit waits until no request is
        // pending; leaving sooner could lose it.
        if (!FScreenshotRequest::IsScreenshotRequested())
        {
            Say(TEXT("pictures: ") + ListPictures());
            WriteReport();
            // Ticking stops before the exit is requested, because the exit is not forced and
            // further frames may follow, which would write the report again.
            SetActorTickEnabled(false);
            FPlatformMisc::RequestExit(false);
        }
        break;
    }
}

// Called from Tick once the session is known to exist, so Own is not checked again. The end is
// tested first, so no picture or progress line follows the result.
void AHCRaidReport::TickFight()
{
    const AHCPlaySession* Own = Session.Get();
    const AHCEncounterDirector* Director = Own->GetDirector();
    const double FightSeconds = GetWorld()->GetTimeSeconds() - FightStartSeconds;
    // The session's own end, so that the end's picture shows its callout.
    if (Own->HasAttemptEnded())
    {
        FinishRaid(Own->Wins > WinsBeforeFight);
        return;
    }
    // Ticks seldom land on the exact second, so the test is "at or after" and the flag keeps it to
    // one picture.
    if (!bPullPictureTaken && FightSeconds >= PullPictureSeconds)
    {
        bPullPictureTaken = true;
        TakePicture(TEXT("raid_pull"));
    }
    if (!bFightPictureTaken && FightSeconds >= FightPictureSeconds)
    {
        bFightPictureTaken = true;
        TakePicture(TEXT("raid_fight"));
    }
    // A phase change is reported at once. The periodic line is the alternative branch, so one tick
    // never prints both.
    if (Director != nullptr && Director->State.phase != LastPhase)
    {
        LastPhase = Director->State.phase;
        PrintProgress(TEXT("a new phase"));
    }
    else if (GetWorld()->GetTimeSeconds() >= NextProgressSeconds)
    {
        PrintProgress(TEXT("the fight"));
    }
}

void AHCRaidReport::FinishRaid(bool bVictory)
{
    // From the next tick on, Tick takes the Finished case instead of TickFight, so the result is
    // reported once.
    Stage = EStage::Finished;
    const AHCPlaySession* Own = Session.Get();
    Say(FString::Printf(TEXT("result: %s after %.0f s of fight: %s"),
                        bVictory ? TEXT("victory, the boss is defeated") : TEXT("the squad is wiped"),
                        GetWorld()->GetTimeSeconds() - FightStartSeconds, *DescribeFight()));
    FString Damage;
    for (const auto& Entry : Own->DamageBySource)
    {
        Damage += FString::Printf(TEXT("%s%s %.0f"), Damage.IsEmpty() ? TEXT("") : TEXT(", "), *Entry.Key,
                                  Entry.Value);
    }
    Say(TEXT("damage to the boss: ") + (Damage.IsEmpty() ? FString(TEXT("none")) : Damage));
    // Requested last; its pending state is what holds back the report and the exit in Tick.
    TakePicture(TEXT("raid_end"));
}

// Also used by EndPlay, when the session or director may be gone, so each is checked before use.
FString AHCRaidReport::DescribeFight() const
{
    const AHCPlaySession* Own = Session.Get();
    const AHCEncounterDirector* Director = Own != nullptr ? Own->GetDirector() : nullptr;
    if (Director == nullptr)
    {
        return TEXT("no encounter");
    }
    // Current health comes from the boss's vitals and the maximum from the director's tuning. A
    // boss that is gone or has no vitals shows as 0 health.
    const UHCVitalsComponent* BossVitals = VitalsOf(Director->GetBoss());
    const float BossHealth = BossVitals != nullptr ? BossVitals->GetHealth() : 0.0f;
    const float BossMax = Director->Tuning.BossHealth;
    int32 Alive = 0;
    int32 Members = 0;
    for (const TObjectPtr<AActor>& Member : Director->GetSquad())
    {
        // A member without vitals, or already removed, counts neither as alive nor in the total:
        // five entries with one missing and one dead give 3/4.
        if (const UHCVitalsComponent* Vitals = VitalsOf(Member.Get()))
        {
            ++Members;
            Alive += Vitals->IsDead() ? 0 : 1;
        }
    }
    // Phases count from 0 inside and from 1 in the text. 30000 of 120000 health prints as 25%, and
    // a maximum of 0 gives 0% instead of a division by zero.
    return FString::Printf(TEXT("phase %u, boss %.0f/%.0f (%.0f%%), squad %d/%d alive"), Director->State.phase + 1,
                           BossHealth, BossMax, BossMax > 0.0f ? 100.0f * BossHealth / BossMax : 0.0f, Alive,
                           Members);
}

void AHCRaidReport::PrintProgress(const TCHAR* What)
{
    const double FightSeconds = GetWorld()->GetTimeSeconds() - FightStartSeconds;
    // The period restarts from every printed line, whatever its cause. With a period of 10 s, a
    // phase change at 12 s puts the next periodic line at 22 s.
    NextProgressSeconds = GetWorld()->GetTimeSeconds() + ProgressPeriodSeconds;
    Say(FString::Printf(TEXT("%.0f s, %s: %s"), FightSeconds, What, *DescribeFight()));
}

// Each line goes to the log and is gathered in ReportText, which reaches the disk only through
// WriteReport; anything said after that call is missing from the file.
void AHCRaidReport::Say(const FString& Line)
{
    UE_LOG(LogTemp, Display, TEXT("HC_RAID %s"), *Line);
    ReportText += TEXT("HC_RAID ") + Line + TEXT("\n");
}

void AHCRaidReport::WriteReport()
{
    const FString Path = GetReportPath();
    // Logged directly and not through Say, so the path does not become part of the report itself.
    UE_LOG(LogTemp, Display, TEXT("HC_RAID report: %s"), *Path);
    // The folder is made first, with its parents, as saving needs it. If either step fails a
    // warning is logged and the run carries on to its exit.
    if (!IFileManager::Get().MakeDirectory(*FPaths::ProjectSavedDir(), true) ||
        !FFileHelper::SaveStringToFile(ReportText, *Path))
    {
        UE_LOG(LogTemp, Warning, TEXT("HC_RAID the report could not be written to %s"), *Path);
    }
}

FString AHCRaidReport::GetReportPath()
{
    return FPaths::ProjectSavedDir() + TEXT("raid_report.txt");
}

void AHCRaidReport::TakePicture(const TCHAR* Name)
{
    const FString Path = FPaths::ProjectSavedDir() + TEXT("Screenshots/") + Name + TEXT(".png");
    // The picture includes the interface, so the callout at the end is visible, and gets no added
    // suffix, so its file name matches the path kept in Pictures.
    FScreenshotRequest::RequestScreenshot(Path, true, false);
    // Lists what was requested; whether the file was written is not checked.
    Pictures.Add(Path);
}

FString AHCRaidReport::ListPictures() const
{
    if (Pictures.IsEmpty())
    {
        return TEXT("none yet");
    }
    FString List;
    for (const FString& Picture : Pictures)
    {
        List += (List.IsEmpty() ? TEXT("") : TEXT(", ")) + Picture;
    }
    return List;
}
