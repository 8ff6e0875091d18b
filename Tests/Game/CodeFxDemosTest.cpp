// hc.CodeFx and hc.CodeFxSheet: what too few arguments do, the waves' timing, rows and seeds, the count cap, the
// sheet's placement and pictures, and a new sheet that cancels every picture the previous one had pending.
#include "DemoTestFixture.h"
#include "HCCodeFx.h"
#include "HCCodeFxDemos.h"
#include "HCFxActor.h"
#include "World/ActorIterator.h"
#include "World/TimerManager.h"

namespace
{
// Runs the two console commands in a test world and checks what they leave behind: log lines,
// effect actors, timers and screenshot requests. A typical test issues a command, steps the world
// to just before and just after something is due, and looks at the actors through Effects.
// Expected places are offsets from the player's location. ExpectWaveSeeds compares the newest wave
// with effects spawned directly through SpawnCodeEffect, so it needs Effects to list actors in the
// order they were spawned.
class FCodeFxDemoTest : public FDemoTest
{
protected:
    AHCPlayerCharacter* Player = TestWorld.SpawnTestPlayer(FVector(0.0, 0.0, 100.0));

    TArray<AHCFxActor*> Effects() const
    {
        TArray<AHCFxActor*> Found;
        for (TActorIterator<AHCFxActor> It(TestWorld.World); It; ++It)
        {
            Found.Add(*It);
        }
        return Found;
    }

    // The latest wave's two copies against the same effect spawned by hand in their places with the seeds they
    // should have: the second particle (the first spark) tells one seed from another by its velocity.
    void ExpectWaveSeeds(int32 Seed)
    {
        const TArray<AHCFxActor*> All = Effects();
        ASSERT_GE(All.Num(), 2);
        for (int32 Copy = 0; Copy < 2; ++Copy)
        {
            // Counts back from the end: with four effects alive, copies 0 and 1 are entries 2 and
            // 3, so an older wave still in the world doesn't disturb the check.
            const AHCFxActor* Spawned = All[All.Num() - 2 + Copy];
            const FVector Velocity = Spawned->GetParticle(1).velocity;
            // Offset 0 must reproduce the velocity and offset 1 must not; without the second half
            // the check would also pass if the seed had no influence. For seed 10, copy 1 has to
            // match 11 and differ from 12.
            for (const int32 Offset : {0, 1})
            {
                AHCFxActor* Reference =
                    SpawnCodeEffect(TestWorld.World, FName("impact_rifle"), Spawned->GetActorLocation(),
                                    Spawned->GetActorRotation(), Seed + Copy + Offset, 1.0f, 1.0f);
                ASSERT_NE(Reference, nullptr);
                EXPECT_EQ(Reference->GetParticle(1).velocity.Equals(Velocity, 1e-6), Offset == 0)
                    << "copy " << Copy << " seed " << Seed + Copy + Offset;
                // The reference is an effect actor as well, so left alive it would turn up in
                // later Effects calls.
                Reference->Destroy();
            }
        }
    }
};
}

TEST_F(FCodeFxDemoTest, ANameAloneDoesNothingAndACountRunsAWaveEverySecondFromTheStart)
{
    const int32 TimersBefore = TestWorld.World->GetTimerManager().GetNumTimers();
    Command("hc.CodeFx impact_rifle");
    EXPECT_TRUE(Lines.Lines.empty());
    // An unchanged timer count shows that no wave was scheduled for later, which an empty log
    // alone could not.
    EXPECT_EQ(TestWorld.World->GetTimerManager().GetNumTimers(), TimersBefore);

    Command("hc.CodeFx impact_rifle 2");
    ASSERT_EQ(LinesStartingWith("HC_FX effect").size(), 1u);
    EXPECT_EQ(LinesStartingWith("HC_FX effect")[0], "HC_FX effect impact_rifle defined");
    // The first wave doesn't run inside the command: none is logged by 0.03, one is by 0.05.
    StepUntil(0.03);
    EXPECT_TRUE(LinesStartingWith("HC_FX code wave").empty());
    StepUntil(0.05);
    ASSERT_EQ(LinesStartingWith("HC_FX code wave").size(), 1u);
    const std::string Wave = LinesStartingWith("HC_FX code wave")[0];
    EXPECT_EQ(Wave.rfind("HC_FX code wave impact_rifle x2 t=", 0), 0u) << Wave;
    EXPECT_NE(Wave.find(" alive=" + std::to_string(GetLiveCodeFxParticles())), std::string::npos) << Wave;
    EXPECT_EQ(Effects().Num(), 2);
    // With no interval given the waves are one second apart, so by 2.06 those near 0, 1 and 2
    // seconds have run.
    StepUntil(2.06);
    EXPECT_EQ(LinesStartingWith("HC_FX code wave").size(), 3u);
    EXPECT_TRUE(TakeScreenshots().empty());
}

TEST_F(FCodeFxDemoTest, TwentyFiveCopiesStandInRowsOfTenFacingThePlayer)
{
    const FVector Base = Player->GetActorLocation();
    Command("hc.CodeFx impact_rifle 25 5");
    StepUntil(0.05);
    const TArray<AHCFxActor*> Copies = Effects();
    ASSERT_EQ(Copies.Num(), 25);
    for (int32 Index = 0; Index < 25; ++Index)
    {
        // Index / 10 is an integer division and gives the row, Index % 10 the column. Index 24 is
        // row 2, column 4: 600 + 240 = 840 ahead and -0.5 * 130 = -65 to the side.
        const FVector Expected = Base + FVector(600.0 + 120.0 * (Index / 10), (Index % 10 - 4.5) * 130.0, 40.0);
        EXPECT_TRUE(Copies[Index]->GetActorLocation().Equals(Expected, 0.01))
            << Index << ": " << *Copies[Index]->GetActorLocation().ToString();
        EXPECT_NEAR(FRotator::NormalizeAxis(Copies[Index]->GetActorRotation().Yaw), 180.0, 0.01) << Index;
    }
    EXPECT_NEAR(Copies[0]->GetActorLocation().Y - Base.Y, -585.0, 0.01);
    EXPECT_NEAR(Copies[9]->GetActorLocation().Y - Base.Y, 585.0, 0.01);
    EXPECT_NEAR(Copies[24]->GetActorLocation().X - Base.X, 840.0, 0.01);
}

TEST_F(FCodeFxDemoTest, TheRingLiesFlatJustAboveTheFloorPoint)
{
    const FVector Base = Player->GetActorLocation();
    Command("hc.CodeFx telegraph_ring 1");
    StepUntil(0.05);
    const TArray<AHCFxActor*> Copies = Effects();
    ASSERT_EQ(Copies.Num(), 1);
    // A lone copy still takes column 0 of a row laid out for ten, so it stands 585 to the side and
    // not straight ahead.
    EXPECT_TRUE(Copies[0]->GetActorLocation().Equals(Base + FVector(600.0, -585.0, -68.0), 0.01));
    EXPECT_NEAR(Copies[0]->GetActorRotation().Pitch, 90.0, 0.01);
}

TEST_F(FCodeFxDemoTest, EachWaveTakesSeedsNinetySevenOnAndEachCopyTheNextSeed)
{
    Command("hc.CodeFx impact_rifle 2");
    StepUntil(0.05);
    const int32 FirstSeed = GetLatestCodeFxWaveSeed();
    ExpectWaveSeeds(FirstSeed);
    StepUntil(1.05);
    // The first wave's copies use S and S + 1, the second's S + 97 and S + 98. S is read back from
    // the run, so the test doesn't rely on where the seeds begin.
    EXPECT_EQ(GetLatestCodeFxWaveSeed(), FirstSeed + 97);
    ExpectWaveSeeds(FirstSeed + 97);
}

TEST_F(FCodeFxDemoTest, AnUnknownEffectRunsItsWavesWithoutParticlesAndACountIsCapped)
{
    Command("hc.CodeFx no_such_effect 3");
    EXPECT_EQ(LinesStartingWith("HC_FX effect")[0], "HC_FX effect no_such_effect NOT FOUND");
    StepUntil(0.05);
    EXPECT_EQ(LinesStartingWith("HC_FX code wave").size(), 1u);
    EXPECT_EQ(Effects().Num(), 0);

    Command("hc.CodeFx impact_rifle 100000");
    ASSERT_EQ(LinesStartingWith("HC_FX count").size(), 1u);
    EXPECT_EQ(LinesStartingWith("HC_FX count")[0], "HC_FX count 100000 capped at 100");
    StepUntil(0.05);
    EXPECT_EQ(Effects().Num(), MaxCodeFxWaveCopies);
    // back() passes over the wave line of the first command, and the space after x100 keeps a
    // longer number from matching.
    EXPECT_EQ(LinesStartingWith("HC_FX code wave").back().rfind("HC_FX code wave impact_rifle x100 ", 0), 0u);
}

TEST_F(FCodeFxDemoTest, AnIntervalThatIsNotPositiveStartsNoWaves)
{
    for (const char* Line :
         {"hc.CodeFx impact_rifle 2 0", "hc.CodeFx impact_rifle 2 -1", "hc.CodeFx impact_rifle 2 soon"})
    {
        Command(Line);
        // Longer than the default second between waves, so a bad interval that fell back to that
        // default would show up here too.
        StepUntil(1.2);
        EXPECT_TRUE(LinesStartingWith("HC_FX code wave").empty()) << Line;
    }
}

TEST_F(FCodeFxDemoTest, TheScreenshotComesAtItsTimeAndANewRunWithoutOneCancelsIt)
{
    Command("hc.CodeFx impact_rifle 1 1 0.5");
    StepUntil(0.48);
    EXPECT_TRUE(TakeScreenshots().empty());
    StepUntil(0.5);
    const auto Shots = TakeScreenshots();
    ASSERT_EQ(Shots.size(), 1u);
    EXPECT_EQ(Shots[0].first, "codefx_impact_rifle.png");
    EXPECT_FALSE(Shots[0].second);

    // This run is replaced at 0.2, before its picture at 0.5 is due; stepping on to 1.0 would
    // reveal a request that survived.
    Command("hc.CodeFx impact_rifle 1 1 0.5");
    StepUntil(0.2);
    Command("hc.CodeFx impact_rifle 1");
    StepUntil(1.0);
    EXPECT_TRUE(TakeScreenshots().empty());
}

TEST_F(FCodeFxDemoTest, APictureNameThatIsAPathIsRefused)
{
    // The effect's name becomes part of the picture's file name, so this one would lead out of the
    // folder. When the picture falls due at 0.1 there must be a warning in place of a request.
    Command("hc.CodeFx x/../../../escape 1 1 0.1");
    StepUntil(0.1);
    EXPECT_TRUE(TakeScreenshots().empty());
    EXPECT_TRUE(WarnedContaining("must be a plain file name under Saved/"));
}

TEST_F(FCodeFxDemoTest, AMuzzleSheetStandsCloseAndFacesAwayFromThePlayer)
{
    const FVector Base = Player->GetActorLocation();
    Command("hc.CodeFxSheet muzzle_rifle");
    StepUntil(0.48);
    EXPECT_EQ(Effects().Num(), 0);
    StepUntil(0.5);
    const TArray<AHCFxActor*> Copies = Effects();
    ASSERT_EQ(Copies.Num(), 3);
    for (int32 Index = 0; Index < 3; ++Index)
    {
        const FVector Expected = Base + FVector(90.0 + 30.0 * Index, (Index - 1) * 25.0, 35.0);
        EXPECT_TRUE(Copies[Index]->GetActorLocation().Equals(Expected, 0.01)) << Index;
        EXPECT_NEAR(FRotator::NormalizeAxis(Copies[Index]->GetActorRotation().Yaw), 0.0, 0.01) << Index;
    }
    StepUntil(3.0);
    EXPECT_TRUE(TakeScreenshots().empty());
    EXPECT_TRUE(LinesStartingWith("HC_FX shot").empty());
}

TEST_F(FCodeFxDemoTest, ASheetPhotographsAtEachTimeAfterTheCopiesAppear)
{
    const FVector Base = Player->GetActorLocation();
    Command("hc.CodeFxSheet impact_rifle 0.2 1");
    // Picture times count from the moment the copies appear at 0.5, so 0.2 and 1 fall due at 0.7
    // and 1.5.
    StepUntil(0.5);
    const TArray<AHCFxActor*> Copies = Effects();
    ASSERT_EQ(Copies.Num(), 3);
    EXPECT_TRUE(Copies[2]->GetActorLocation().Equals(Base + FVector(800.0, 160.0, 40.0), 0.01));
    EXPECT_NEAR(FRotator::NormalizeAxis(Copies[2]->GetActorRotation().Yaw), 180.0, 0.01);

    StepUntil(0.68);
    EXPECT_TRUE(TakeScreenshots().empty());
    StepUntil(0.7);
    ASSERT_EQ(LinesStartingWith("HC_FX shot").size(), 1u);
    EXPECT_EQ(LinesStartingWith("HC_FX shot")[0].rfind("HC_FX shot 0 t=", 0), 0u);
    auto Shots = TakeScreenshots();
    ASSERT_EQ(Shots.size(), 1u);
    EXPECT_EQ(Shots[0].first, "sheet_impact_rifle_0.png");
    StepUntil(1.5);
    // TakeScreenshots hands over only what was requested since the last call, so this holds the
    // second picture alone.
    Shots = TakeScreenshots();
    ASSERT_EQ(Shots.size(), 1u);
    EXPECT_EQ(Shots[0].first, "sheet_impact_rifle_1.png");
    EXPECT_FALSE(Shots[0].second);
}

TEST_F(FCodeFxDemoTest, ANewSheetCancelsEveryPictureThePreviousOneHadPending)
{
    // These pictures would be due at 1.5, 2.5 and 3.5. Stepping to 5.0 after the replacement
    // passes all of them, so one that escaped the cancelling would be counted below.
    Command("hc.CodeFxSheet impact_rifle 1 2 3");
    StepUntil(0.1);
    Command("hc.CodeFxSheet impact_rifle 1");
    // The first sheet's copies were replaced too: one set of three.
    StepUntil(0.5);
    EXPECT_EQ(Effects().Num(), 3);
    StepUntil(5.0);
    const auto Shots = TakeScreenshots();
    ASSERT_EQ(Shots.size(), 1u);
    EXPECT_EQ(Shots[0].first, "sheet_impact_rifle_0.png");
    EXPECT_EQ(LinesStartingWith("HC_FX shot").size(), 1u);
}
