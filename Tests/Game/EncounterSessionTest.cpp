// hc.EncounterSession: where its bots stand and who they are, a director that starts exactly once, and the object
// census with its first delay, period, replacement and line count.
#include "Console/ConsoleManager.h"
#include "HCBoss.h"
#include "HCBotController.h"
#include "HCEncounterDirector.h"
#include "HCEncounterSession.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"
#include "VerbosityLogCapture.h"
#include "Object/Object.h"
#include "World/ActorIterator.h"
#include "World/SceneComponent.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
// Sixty steps make one simulated second, the base of the census times below.
constexpr int32 FramesPerSecond = 60;

// The tests use a bot's place in this list as its number, so they rely on the iterator giving the
// bots in the order in which they were spawned.
TArray<AHCBotController*> SessionBots(const UWorld* World)
{
    TArray<AHCBotController*> Bots;
    for (TActorIterator<AHCBotController> It(World); It; ++It)
    {
        Bots.Add(*It);
    }
    return Bots;
}

TArray<AHCEncounterDirector*> Directors(const UWorld* World)
{
    TArray<AHCEncounterDirector*> Found;
    for (TActorIterator<AHCEncounterDirector> It(World); It; ++It)
    {
        Found.Add(*It);
    }
    return Found;
}

// A plain actor standing at Location with the tag the session looks for.
void PlaceSpawnPoint(UWorld* World, const FVector& Location)
{
    AActor* Point = World->SpawnActor<AActor>(Location, FRotator::ZeroRotator);
    // A plain actor has no component to hold a position, so it gets a root, and the location is
    // set again once that root is in place.
    USceneComponent* Root = NewObject<USceneComponent>(Point, FName("Root"));
    Point->SetRootComponent(Root);
    Root->RegisterComponent();
    Root->SetWorldLocation(Location);
    // Every point gets the same tag, so the session has to tell them apart by order and not by
    // name.
    Point->Tags.Add(FName("BotSpawn1"));
}

// Height is left out, because the pawns and the boss stand above the points they are given.
double HorizontalDistance(const FVector& A, const FVector& B)
{
    return FVector(A.X - B.X, A.Y - B.Y, 0.0).Size();
}

std::vector<std::string> LinesContaining(const FVerbosityLogCapture& Capture, const std::string& Text)
{
    std::vector<std::string> Found;
    for (const std::string& Line : Capture.Lines)
    {
        if (Line.find(Text) != std::string::npos)
        {
            Found.push_back(Line);
        }
    }
    return Found;
}

// A census prints one header line and then its classes, so the number of headers is the number of
// censuses.
int32 CensusHeaders(const FVerbosityLogCapture& Capture)
{
    return static_cast<int32>(LinesContaining(Capture, "HC_OBJ t=").size());
}
}

TEST(EncounterSession, IsRegisteredWithItsHelpText)
{
    // No world has been made here, so the command has to be registered with the console manager
    // independently of one.
    IConsoleObject* Object = IConsoleManager::Get().FindConsoleObject(TEXT("hc.EncounterSession"));
    ASSERT_NE(Object, nullptr);
    ASSERT_NE(Object->AsCommand(), nullptr);
    EXPECT_EQ(Object->GetHelp().ToStdString(), "hc.EncounterSession <bots> [dps per member] [loop] [dump interval s]: "
                                                "the boss encounter as a replicated session");
}

TEST(EncounterSession, WithoutSpawnPointsTheBotsStandInARowAndTheDirectorStartsOnce)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    FVerbosityLogCapture Display(ELogVerbosity::Display);
    // The upper-case word has to switch the loop on too, since it is read without regard to case.
    IConsoleManager::Get().Exec(TEXT("hc.EncounterSession 4 25 LOOP"), TestWorld.World);

    const TArray<AHCBotController*> Bots = SessionBots(TestWorld.World);
    ASSERT_EQ(Bots.Num(), 4);
    for (int32 Index = 0; Index < Bots.Num(); ++Index)
    {
        const AHCBotController* Bot = Bots[Index];
        const auto* Pawn = Cast<AHCPlayerCharacter>(Bot->GetPawn());
        ASSERT_NE(Pawn, nullptr) << "bot " << Index;
        // Without spawn points the row starts at Y 0 and puts each bot 300 further along, so bot 3
        // stands at Y 900.
        EXPECT_LT(HorizontalDistance(Pawn->GetActorLocation(), FVector(-3000.0, 300.0 * Index, 0.0)), 1.0)
            << "bot " << Index;
        EXPECT_EQ(Bot->TeamId, 1);
        // Roles go round in threes: four bots get 0, 1, 2 and 0.
        EXPECT_EQ(Bot->Role, Index % 3);
        // The bots' objective is the point on which the boss is placed, as the check on the boss
        // below shows.
        EXPECT_EQ(Bot->ObjectivePoint, FVector(2400.0, 0.0, 0.0));
    }

    const TArray<AHCEncounterDirector*> Found = Directors(TestWorld.World);
    ASSERT_EQ(Found.Num(), 1);
    const AHCEncounterDirector* Director = Found[0];
    // The director is set up before it could start by itself, so its only run is the session's.
    EXPECT_EQ(Director->RunCount, 1);
    EXPECT_FALSE(Director->bAutoStart);
    EXPECT_TRUE(Director->bLoop);
    EXPECT_TRUE(Director->bAdoptPlayers);
    EXPECT_FLOAT_EQ(Director->SquadDpsPerMember, 25.0f);
    ASSERT_NE(Director->GetBoss(), nullptr);
    EXPECT_LT(HorizontalDistance(Director->GetBoss()->GetActorLocation(), FVector(2400.0, 0.0, 0.0)), 1.0);
    // Counted separately from GetBoss, which would show only the newest boss if a second start had
    // left another behind.
    int32 Bosses = 0;
    for (TActorIterator<AHCBoss> It(TestWorld.World); It; ++It)
    {
        ++Bosses;
    }
    EXPECT_EQ(Bosses, 1);
    EXPECT_EQ(LinesContaining(Display, "HC_ENC session started: 4 bots, dps 25, loop 1").size(), 1u);
}

TEST(EncounterSession, TwoSpawnPointsAreSharedInTurn)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    const FVector First(-2000.0, -1500.0, 100.0);
    const FVector Second(-2000.0, 1500.0, 100.0);
    PlaceSpawnPoint(TestWorld.World, First);
    PlaceSpawnPoint(TestWorld.World, Second);
    // The function is called directly here, without the console splitting the text, so each
    // argument is one array element.
    RunEncounterSession({"3"}, TestWorld.World);

    const TArray<AHCBotController*> Bots = SessionBots(TestWorld.World);
    ASSERT_EQ(Bots.Num(), 3);
    // A bot takes the point at its number modulo the number of points, so bot 2 comes back to the
    // first. The points are 3000 apart, so the 200 allowed below cannot confuse them.
    const FVector Expected[] = {First, Second, First};
    for (int32 Index = 0; Index < Bots.Num(); ++Index)
    {
        ASSERT_NE(Bots[Index]->GetPawn(), nullptr);
        // Bot 2 lands on the first point beside bot 0, moved aside as little as the spawn can manage.
        EXPECT_LT(HorizontalDistance(Bots[Index]->GetPawn()->GetActorLocation(), Expected[Index]), 200.0)
            << "bot " << Index;
    }
}

TEST(EncounterSession, ArgumentsThatCannotBeUsedReadAsTheirDefaultsOrAreCapped)
{
    // With no arguments there are 3 bots. "abc" reads as a rate of 0, and "noloop" does not switch
    // the loop on because the whole word has to match. A count of -5 is logged as given but spawns
    // none, while 1000000 is cut to 64 before it is logged. The rate 1e300 does not fit a float
    // and becomes the largest finite one, the long number in the last line.
    const struct
    {
        std::vector<const char*> Args;
        int32 Bots;
        const char* Line;
    } Cases[] = {
        {{}, 3, "HC_ENC session started: 3 bots, dps 0, loop 0"},
        {{"2", "abc", "noloop"}, 2, "HC_ENC session started: 2 bots, dps 0, loop 0"},
        {{"0", "40"}, 0, "HC_ENC session started: 0 bots, dps 40, loop 0"},
        {{"-5"}, 0, "HC_ENC session started: -5 bots, dps 0, loop 0"},
        {{"1000000"}, 64, "HC_ENC session started: 64 bots, dps 0, loop 0"},
        {{"1", "1e300"}, 1, "HC_ENC session started: 1 bots, dps 340282346638528859811704183484516925440, loop 0"},
    };
    for (const auto& Case : Cases)
    {
        // Each case gets its own world, since bots and directors of an earlier session would
        // otherwise be counted again.
        FHCTestWorld TestWorld = MakeTestWorld();
        TArray<FString> Args;
        for (const char* Arg : Case.Args)
        {
            Args.Add(Arg);
        }
        FVerbosityLogCapture Display(ELogVerbosity::Display);
        RunEncounterSession(Args, TestWorld.World);
        EXPECT_EQ(SessionBots(TestWorld.World).Num(), Case.Bots) << Case.Line;
        EXPECT_EQ(LinesContaining(Display, Case.Line).size(), 1u) << Case.Line;
        const TArray<AHCEncounterDirector*> Found = Directors(TestWorld.World);
        ASSERT_EQ(Found.Num(), 1);
        EXPECT_TRUE(std::isfinite(Found[0]->SquadDpsPerMember)) << "a huge damage rate stays a number";
    }
    // With no world the call has only to return; nothing is checked after it.
    RunEncounterSession({"3"}, nullptr);
}

TEST(EncounterSession, TheCensusComesFiveSecondsAfterTheCommandAndThenEveryPeriod)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    FVerbosityLogCapture Display(ELogVerbosity::Display);
    // The fourth argument, 10, is the period. The first census has its own delay of 5 s and does
    // not wait for a full period.
    IConsoleManager::Get().Exec(TEXT("hc.EncounterSession 3 0 loop 10"), TestWorld.World);
    // Two steps short of 300, so a census that comes early is seen. The next two steps complete
    // the 5 s.
    TestWorld.Step(5 * FramesPerSecond - 2);
    EXPECT_EQ(CensusHeaders(Display), 0);
    TestWorld.Step(2);
    EXPECT_EQ(CensusHeaders(Display), 1);
    // The same margin for the repeat: 600 steps after the first census, which makes it 15 s in
    // all.
    TestWorld.Step(10 * FramesPerSecond - 2);
    EXPECT_EQ(CensusHeaders(Display), 1);
    TestWorld.Step(2);
    EXPECT_EQ(CensusHeaders(Display), 2);
    EXPECT_EQ(LinesContaining(Display, "HC_OBJ t=5 ").size(), 1u);
    EXPECT_EQ(LinesContaining(Display, "HC_OBJ t=15 ").size(), 1u);

    // A second session replaces the census: the next one is five seconds after it, not the old period's.
    TestWorld.Step(3 * FramesPerSecond);
    // This runs at 18 s, so its census is due at 23 s, while the old one would come at 25 s. The
    // "-" only fills the loop's place so that 20 can be the period.
    IConsoleManager::Get().Exec(TEXT("hc.EncounterSession 0 0 - 20"), TestWorld.World);
    TestWorld.Step(5 * FramesPerSecond - 2);
    EXPECT_EQ(CensusHeaders(Display), 2);
    TestWorld.Step(2);
    EXPECT_EQ(CensusHeaders(Display), 3);
    EXPECT_EQ(LinesContaining(Display, "HC_OBJ t=23 ").size(), 1u);
    // Goes on to 26 s, past the old census time and well before the new period ends at 43 s.
    TestWorld.Step(3 * FramesPerSecond);
    EXPECT_EQ(CensusHeaders(Display), 3) << "the first session's census at 25 s still ran";
}

TEST(EncounterSession, ACensusPeriodThatIsNotAboveZeroStartsNoCensus)
{
    // Besides zero, a negative number and a word, "inf" is refused too: a period has to be finite
    // as well as above 0.
    for (const char* Period : {"0", "-3", "abc", "inf"})
    {
        FHCTestWorld TestWorld = MakeTestWorld();
        FVerbosityLogCapture Display(ELogVerbosity::Display);
        RunEncounterSession({"1", "0", "loop", Period}, TestWorld.World);
        // Six seconds take in the moment at which the first census would have come.
        TestWorld.Step(6 * FramesPerSecond);
        EXPECT_EQ(CensusHeaders(Display), 0) << Period;
    }
}

TEST(ObjectCensus, CountsTheWorldsActorsAndListsTheTwentyFiveLargestClassesLargestFirst)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    // No period is given, so the session starts no census of its own that could mix with the one
    // called below.
    RunEncounterSession({"6"}, TestWorld.World);
    TestWorld.Step(2);
    // The largest class by far: plain objects that live until the next collection.
    constexpr int32 PlainObjects = 400;
    for (int32 Index = 0; Index < PlainObjects; ++Index)
    {
        // The index makes each name different, so the 400 objects stay separate. Nothing steps
        // between here and the census, so they are all still there to be counted.
        NewObject<UObject>(GetTransientPackage(), FName(FString::Printf("CensusObject%d", Index)));
    }
    int32 Actors = 0;
    for (FActorIterator It(TestWorld.World); It; ++It)
    {
        ++Actors;
    }

    // The capture begins after the set-up, so it holds the census alone: one header and 25
    // classes, the 26 lines checked below.
    FVerbosityLogCapture Display(ELogVerbosity::Display);
    LogObjectCensus(TestWorld.World);
    const std::vector<std::string> Headers = LinesContaining(Display, "HC_OBJ t=");
    ASSERT_EQ(Headers.size(), 1u);
    int32 Objects = 0;
    int32 CountedActors = 0;
    // The result 2 means that both numbers were read, which also fixes their order in the header.
    ASSERT_EQ(std::sscanf(Headers[0].c_str() + Headers[0].find("objects="), "objects=%d actors=%d", &Objects,
                          &CountedActors),
              2);
    EXPECT_EQ(CountedActors, Actors);
    // A lower bound only, because the engine's own objects are counted as well.
    EXPECT_GE(Objects, PlainObjects + Actors);

    // A world of six bots, a boss and a director holds many more than 25 classes, so the list is cut at 25.
    const std::vector<std::string> Classes = LinesContaining(Display, "HC_OBJ class=");
    ASSERT_EQ(Classes.size(), 25u);
    EXPECT_EQ(Display.Lines.size(), 26u);
    int32 FirstCount = 0;
    // The class name is part of the format, so the count is read only if the first line is about
    // Object itself and not a longer name that begins with it.
    ASSERT_EQ(std::sscanf(Classes[0].c_str() + Classes[0].find("class="), "class=Object count=%d", &FirstCount), 1)
        << Classes[0];
    EXPECT_GE(FirstCount, PlainObjects);
    int32 Previous = FirstCount;
    int32 Listed = 0;
    for (const std::string& Line : Classes)
    {
        // The 6 skips "count=" so that the number is read from its first digit.
        const int32 Count = std::atoi(Line.c_str() + Line.find("count=") + 6);
        // Equal counts are allowed, as only the descending order is fixed.
        EXPECT_LE(Count, Previous) << Line;
        EXPECT_GT(Count, 0) << Line;
        Previous = Count;
        Listed += Count;
    }
    // The classes listed are part of all objects, so their sum can reach the total but not pass
    // it.
    EXPECT_LE(Listed, Objects);
}
