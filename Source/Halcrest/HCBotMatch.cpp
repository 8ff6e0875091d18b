// The bot match: spawning both teams, counting shots, deaths and kills, and the report at the end.
#include "HCBotMatch.h"

#include "Core/FileHelper.h"
#include "Core/FileManager.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/PlatformMisc.h"
#include "HCBotController.h"
#include "HCDevCommandSupport.h"
#include "HCPlayerCharacter.h"
#include "HCShotResult.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "World/ActorIterator.h"
#include "World/World.h"

#include <algorithm>

namespace
{
// Indexed by the role number, 0 to 2.
const TCHAR* const RoleNames[] = {TEXT("frontline"), TEXT("support"), TEXT("striker")};
// Indexed by the BotAction value, so the order must follow that enumeration and there must be
// BotActionCount names. A new action without a name here would make the report read past the end.
const TCHAR* const ActionNames[] = {TEXT("reload"), TEXT("seek_cover"), TEXT("retreat"), TEXT("revive"),
                                    TEXT("heal"),   TEXT("hold"),       TEXT("advance"), TEXT("shoot")};

// An empty list gives the world origin instead of dividing by zero.
FVector Centroid(const TArray<FVector>& Points)
{
    FVector Sum = FVector::ZeroVector;
    for (const FVector& Point : Points)
    {
        Sum += Point;
    }
    return Points.Num() > 0 ? Sum / static_cast<double>(Points.Num()) : FVector::ZeroVector;
}

// The tagged actors' locations, ordered by the actors' names ignoring case.
TArray<FVector> SortedSpawnLocations(TArray<AActor*>& Actors)
{
    // The order decides which role gets which point, so it must not depend on the order of the
    // actors in the world. Names compare as text: "Spawn10" comes before "Spawn2". Names that
    // differ only in case keep the order they came in.
    std::stable_sort(Actors.begin(), Actors.end(), [](const AActor* A, const AActor* B) {
        return FCString::Stricmp(*A->GetName(), *B->GetName()) < 0;
    });
    TArray<FVector> Locations;
    for (const AActor* Actor : Actors)
    {
        Locations.Add(Actor->GetActorLocation());
    }
    return Locations;
}
}

// Starts from the defaults, so left-out arguments keep them. On failure OutOptions may be partly
// filled: a bad report name is found after the duration has been stored.
bool ParseBotMatchArguments(const TArray<FString>& Args, FHCBotMatchOptions& OutOptions, FString& OutError)
{
    OutOptions = FHCBotMatchOptions();
    if (Args.Num() > 0)
    {
        const float Duration = FCString::Atof(*Args[0]);
        // Atof turns plain text into 0, which would pass for a duration, so the text itself is
        // tested too. The finite test catches a number too large for a float.
        if (!Args[0].IsNumeric() || !FMath::IsFinite(Duration))
        {
            OutError = FString::Printf(TEXT("the duration '%s' is not a number of seconds"), *Args[0]);
            return false;
        }
        OutOptions.DurationSeconds = Duration;
    }
    // A "-" leaves the report name empty, which makes room for the third argument without a file:
    // "120 - keep" runs for 120 seconds, writes nothing and does not quit.
    if (Args.Num() > 1 && !Args[1].Equals(TEXT("-"), ESearchCase::IgnoreCase))
    {
        if (!IsPlainSavedName(Args[1]))
        {
            OutError = FString::Printf(TEXT("the report '%s' must be a file name under Saved/"), *Args[1]);
            return false;
        }
        OutOptions.ReportName = Args[1];
    }
    OutOptions.bQuitWhenDone = !(Args.Num() > 2 && Args[2].Equals(TEXT("keep"), ESearchCase::IgnoreCase));
    return true;
}

AHCBotMatch::AHCBotMatch()
{
    PrimaryActorTick.bCanEverTick = true;
}

// Spawns only where the actor has authority. The points must be complete before the centroids are
// taken, because each team's objective is the middle of the other team's spawn points. If just one
// list was filled beforehand, the tags are not read and the other team uses the fallback point.
void AHCBotMatch::BeginPlay()
{
    Super::BeginPlay();
    if (!HasAuthority())
    {
        return;
    }
    if (Team1Spawns.Num() == 0 && Team2Spawns.Num() == 0)
    {
        GatherTaggedSpawns();
    }
    const FVector Team1Objective = Centroid(Team2Spawns);
    const FVector Team2Objective = Centroid(Team1Spawns);
    SpawnMatchBots(1, Team1Spawns, Team1Objective);
    SpawnMatchBots(2, Team2Spawns, Team2Objective);
}

void AHCBotMatch::GatherTaggedSpawns()
{
    TArray<AActor*> Team1Actors;
    TArray<AActor*> Team2Actors;
    for (TActorIterator<AActor> It(GetWorld()); It; ++It)
    {
        // An actor carrying both tags counts for team 1 only.
        if (It->ActorHasTag(FName("BotSpawn1")))
        {
            Team1Actors.Add(*It);
        }
        else if (It->ActorHasTag(FName("BotSpawn2")))
        {
            Team2Actors.Add(*It);
        }
    }
    Team1Spawns.Append(SortedSpawnLocations(Team1Actors));
    Team2Spawns.Append(SortedSpawnLocations(Team2Actors));
}

// Spawns one bot per role, arms it, gives it a controller and hooks its death and shot events to
// the match's counters. A bot that can't be spawned is skipped and leaves no entry in the lists.
void AHCBotMatch::SpawnMatchBots(int32 Team, const TArray<FVector>& Spawns, const FVector& Objective)
{
    UWorld* World = GetWorld();
    for (int32 Role = 0; Role < 3; ++Role)
    {
        // Roles wrap around a short list: with two points, roles 0, 1 and 2 take points 0, 1 and
        // 0. Bots that share a point rely on the collision handling below, which shifts them if it
        // can and spawns them anyway.
        const FVector Point = Spawns.Num() > 0 ? Spawns[Role % Spawns.Num()] : FVector(0.0, 0.0, 100.0);
        const FVector Facing(Objective.X - Point.X, Objective.Y - Point.Y, 0.0);
        // The height difference is left out so that the bot faces the objective without pitching.
        // A point right on the objective gives no direction to turn to.
        const FRotator Rotation = Facing.Size2D() < 1e-8 ? FRotator::ZeroRotator : Facing.Rotation();
        FActorSpawnParameters Params;
        Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
        AHCPlayerCharacter* Bot = World->SpawnActor<AHCPlayerCharacter>(Point, Rotation, Params);
        if (Bot == nullptr)
        {
            continue;
        }
        UHCWeaponComponent* Weapon = Bot->GetWeapon();
        if (Weapon != nullptr)
        {
            Weapon->Definition = MakeBotRifleDefinition(BotDamagePerShot);
            Weapon->ApplyDefinition();
        }
        AHCBotController* Controller = World->SpawnActor<AHCBotController>();
        if (Controller != nullptr)
        {
            // These come before Possess, because OnPossess copies the team to the pawn's vitals
            // and seeds the random stream from team and role.
            Controller->TeamId = Team;
            Controller->Role = Role;
            Controller->ObjectivePoint = Objective;
            Controller->Possess(Bot);
        }
        // The four lists share one index per bot, so a null controller is added too; leaving it
        // out would shift the teams and roles of the bots after it.
        Bots.Add(Bot);
        Controllers.Add(Controller);
        BotTeams.Add(Team);
        BotRoles.Add(Role);
        ++RoleStats[StatsIndex(Team, Role)].Bots;

        if (UHCVitalsComponent* Vitals = Bot->GetVitals())
        {
            // Team and Role are captured by value, since they name the victim long after this loop
            // has ended. The weak binding keeps the event from calling into a match that has been
            // destroyed.
            Vitals->OnDied.AddWeakLambda(this, [this, Team, Role](AActor* Killer) {
                RecordMatchDeath(Killer, Team, Role);
            });
        }
        if (Weapon != nullptr)
        {
            Weapon->OnShot.AddWeakLambda(this, [this, Team, Role](const FHCShotResult& Shot) {
                RecordMatchShot(Team, Role, Shot);
            });
        }
    }
}

void AHCBotMatch::RecordMatchShot(int32 Team, int32 Role, const FHCShotResult& Shot)
{
    const AActor* Target = Shot.HitActor.Get();
    const UHCVitalsComponent* Vitals = Target != nullptr ? Target->FindComponentByClass<UHCVitalsComponent>() : nullptr;
    // Damage counts only against something with vitals on another team, so hits on scenery and on
    // teammates add nothing.
    if (Shot.bHit && Vitals != nullptr && Vitals->TeamId != Team)
    {
        RoleStats[StatsIndex(Team, Role)].Damage += Shot.Damage;
    }
}

// The death is always counted for the victim's team and role. A kill is credited only when the
// killer is found among the bots, under the killer's own team and role; a death by a boss or with
// no killer adds no kill.
void AHCBotMatch::RecordMatchDeath(AActor* Killer, int32 Team, int32 Role)
{
    ++RoleStats[StatsIndex(Team, Role)].Deaths;
    for (int32 Index = 0; Index < Bots.Num(); ++Index)
    {
        // The null test matters because the entry of a destroyed bot may be null and would
        // otherwise match a missing killer.
        if (Killer != nullptr && Bots[Index].Get() == Killer)
        {
            ++RoleStats[StatsIndex(BotTeams[Index], BotRoles[Index])].Kills;
            ++TeamKills[TeamIndex(BotTeams[Index])];
            return;
        }
    }
}

void AHCBotMatch::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (bFinished || !HasAuthority())
    {
        return;
    }
    ElapsedSeconds += DeltaSeconds;
    // The end is noticed on a tick, so the reported time can run slightly past the duration. A
    // duration of zero or less ends the match on the first tick.
    if (ElapsedSeconds >= DurationSeconds)
    {
        FinishBotMatch();
    }
}

// The flag stops later ticks from finishing again, so the report is logged and saved once. Saving
// comes before the exit request, and a failed save is only logged: the match still ends and quits
// if asked to.
void AHCBotMatch::FinishBotMatch()
{
    bFinished = true;
    const FString Report = WriteBotMatchReport();
    // Line breaks become spaces so that the whole report stays on one log line.
    UE_LOG(LogTemp, Display, TEXT("HC_BOTMATCH %s"), *Report.Replace(TEXT("\n"), TEXT(" ")));
    if (!ReportPath.IsEmpty())
    {
        const FString File = FPaths::ProjectSavedDir() + ReportPath;
        // A fresh checkout has no Saved/ until something writes there.
        if (IFileManager::Get().MakeDirectory(*FPaths::ProjectSavedDir(), true) &&
            FFileHelper::SaveStringToFile(Report, *File))
        {
            UE_LOG(LogTemp, Display, TEXT("HC_BOTMATCH report saved to %s"), *File);
        }
        else
        {
            UE_LOG(LogTemp, Warning, TEXT("HC_BOTMATCH could not save the report to %s"), *File);
        }
    }
    if (bQuitWhenDone)
    {
        FPlatformMisc::RequestExit(false);
    }
}

// A role outside 0 to 2 is clamped, so 5 reads the striker's record, and any team other than 1
// reads team 2's. The index therefore stays within the six records.
const FHCBotRoleStats& AHCBotMatch::GetRoleStats(int32 Team, int32 Role) const
{
    return RoleStats[StatsIndex(Team, FMath::Clamp(Role, 0, 2))];
}

int32 AHCBotMatch::SumRoleActionTicks(int32 Team, int32 Role, int32 Action) const
{
    if (Action < 0 || Action >= static_cast<int32>(HalcrestCore::BotActionCount))
    {
        return 0;
    }
    return ControllerCounters(Team, Role).ActionTicks[Action];
}

float AHCBotMatch::SumRoleHealed(int32 Team, int32 Role) const
{
    return ControllerCounters(Team, Role).Healed;
}

float AHCBotMatch::SumRoleDistance(int32 Team, int32 Role) const
{
    return ControllerCounters(Team, Role).DistanceCm;
}

// Read live from the controllers at each call, skipping those that are gone. Bots, kills, deaths
// and damage stay zero in the result, because the match itself counts them in RoleStats.
FHCBotRoleStats AHCBotMatch::ControllerCounters(int32 Team, int32 Role) const
{
    FHCBotRoleStats Stats;
    for (int32 Index = 0; Index < Controllers.Num(); ++Index)
    {
        const AHCBotController* Controller = Controllers[Index].Get();
        if (Controller == nullptr || BotTeams[Index] != Team || BotRoles[Index] != Role)
        {
            continue;
        }
        Stats.Healed += Controller->HealedTotal;
        Stats.Revives += Controller->Revives;
        Stats.DistanceCm += Controller->DistanceTravelled;
        for (size_t Action = 0; Action < HalcrestCore::BotActionCount; ++Action)
        {
            Stats.ActionTicks[Action] += Controller->ActionTicks[Action];
        }
    }
    return Stats;
}

// Works on a copy, so asking for the report twice does not add the controllers' counters twice.
FHCBotRoleStats AHCBotMatch::ReportedStats(int32 Team, int32 Role) const
{
    FHCBotRoleStats Stats = GetRoleStats(Team, Role);
    const FHCBotRoleStats Counters = ControllerCounters(Team, Role);
    Stats.Healed += Counters.Healed;
    Stats.Revives += Counters.Revives;
    Stats.DistanceCm += Counters.DistanceCm;
    for (size_t Action = 0; Action < HalcrestCore::BotActionCount; ++Action)
    {
        Stats.ActionTicks[Action] += Counters.ActionTicks[Action];
    }
    return Stats;
}

FString AHCBotMatch::WriteBotMatchReport() const
{
    FString Report = FString::Printf(TEXT("{\n  \"duration_s\": %.1f,\n  \"team_kills\": [%d, %d],\n  \"roles\": [\n"),
                                     ElapsedSeconds, TeamKills[0], TeamKills[1]);
    for (int32 Record = 0; Record < 6; ++Record)
    {
        // Records 0 to 2 are team 1 and 3 to 5 are team 2; record 4 is team 2, role 1, support.
        const int32 Team = Record < 3 ? 1 : 2;
        const int32 Role = Record % 3;
        const FHCBotRoleStats Stats = ReportedStats(Team, Role);
        Report += FString::Printf(TEXT("    {\"team\": %d, \"role\": \"%s\", \"kills\": %d, \"deaths\": %d, "
                                       "\"damage\": %.0f, \"healed\": %.0f, \"revives\": %d, \"distance_cm\": %.0f, "
                                       "\"action_ticks\": {"),
                                  Team, RoleNames[Role], Stats.Kills, Stats.Deaths, Stats.Damage, Stats.Healed,
                                  Stats.Revives, Stats.DistanceCm);
        for (size_t Action = 0; Action < HalcrestCore::BotActionCount; ++Action)
        {
            Report += FString::Printf(TEXT("%s\"%s\": %d"), Action == 0 ? TEXT("") : TEXT(", "), ActionNames[Action],
                                      Stats.ActionTicks[Action]);
        }
        // The two braces close action_ticks and the record. JSON allows no comma after the last
        // element, so record 5 goes without one.
        Report += Record < 5 ? TEXT("}},\n") : TEXT("}}\n");
    }
    Report += TEXT("  ]\n}\n");
    return Report;
}

// Take the report first: once the controllers are gone, healing, revives, distance and action
// ticks all sum to zero, while kills, deaths and damage remain in RoleStats.
void AHCBotMatch::RemoveMatchBots()
{
    for (const TObjectPtr<AHCBotController>& Controller : Controllers)
    {
        if (Controller != nullptr)
        {
            Controller->Destroy();
        }
    }
    for (const TObjectPtr<AHCPlayerCharacter>& Bot : Bots)
    {
        if (Bot != nullptr)
        {
            Bot->Destroy();
        }
    }
    Controllers.Reset();
    Bots.Reset();
}
