// AHCRaidReport: follows the play session of an unattended run (the "-untilend" switch): prints the raid's progress,
// takes its pictures, prints the result, writes its lines to Saved/raid_report.txt and ends the process when the
// attempt ends.
#pragma once

#include "Core/Array.h"
#include "Core/String.h"
#include "Core/SharedPointer.h"
#include "Object/ObjectPtr.h"
#include "World/Actor.h"

class AHCPlaySession;
class FHCRaidTerminal;

UCLASS()
class AHCRaidReport : public AActor
{
    GENERATED_BODY(AHCRaidReport, AActor)

public:
    AHCRaidReport();
    ~AHCRaidReport() override;

    // Whether this process runs the raid unattended, to its end.
    static bool IsRequested();

    // Seconds between two progress lines of the fight; the pictures come this long after the pull.
    static constexpr float ProgressPeriodSeconds = 10.0f;
    static constexpr float PullPictureSeconds = 1.0f;
    static constexpr float FightPictureSeconds = 20.0f;

    // Where the raid's lines are written when it ends or stops: Saved/raid_report.txt.
    static FString GetReportPath();
    // The pictures taken so far, as absolute paths.
    const TArray<FString>& GetPictures() const { return Pictures; }

    void BeginPlay() override;
    void EndPlay(EEndPlayReason::Type EndPlayReason) override;
    void Tick(float DeltaSeconds) override;

private:
    enum class EStage : uint8
    {
        Waiting,
        Countdown,
        Fight,
        // The result is printed; the process ends once the last picture is written.
        Finished,
    };

    void TickFight();
    void FinishRaid(bool bVictory);
    // "phase 1, boss 41200/56000 (74%), squad 5/6 alive"
    FString DescribeFight() const;
    void PrintProgress(const TCHAR* What);
    // Logs "HC_RAID <Line>" and keeps it for the report.
    void Say(const FString& Line);
    void WriteReport();
    void TakePicture(const TCHAR* Name);
    FString ListPictures() const;

    TWeakObjectPtr<AHCPlaySession> Session;
    EStage Stage = EStage::Waiting;
    double FightStartSeconds = 0.0;
    double NextProgressSeconds = 0.0;
    uint32 LastPhase = 0;
    int32 WinsBeforeFight = 0;
    bool bPullPictureTaken = false;
    bool bFightPictureTaken = false;
    TArray<FString> Pictures;
    FString ReportText;
    TUniquePtr<FHCRaidTerminal> Terminal;
};
