// The boss: its health set-up and bar latch, staying dead, and its shots at the member its attention holds.
#include "EncounterTestFixture.h"
#include "Render/StaticMeshComponent.h"

namespace
{
// Lets the tests turn seconds into a number of world steps: 60 steps make one second.
constexpr int32 FramesPerSecond = 60;

// Counts among the cues still in PlayedCues. That list drops its oldest entries beyond
// MaxPlayedCues, so the count is a true total just for runs that stay below that bound.
int32 CountCue(const AHCEncounterDirector* Director, const TCHAR* Cue)
{
    int32 Count = 0;
    for (const FString& Played : Director->PlayedCues)
    {
        Count += Played == Cue ? 1 : 0;
    }
    return Count;
}
}

class FBossTest : public FEncounterTestWorld
{
};

TEST_F(FBossTest, AFreshBossIsFullWithoutShieldAndItsBarOpensAtTheFirstHurtForGood)
{
    AHCBoss* Boss = TestWorld.World->SpawnActor<AHCBoss>();
    // Setting the maximum also fills the health to it, which is why the fraction starts at 1.
    Boss->SetBossMaxHealth(56000.0f);
    EXPECT_EQ(Boss->GetVitals()->GetHealth(), 56000.0f);
    EXPECT_EQ(Boss->GetVitals()->GetShield(), 0.0f);
    EXPECT_EQ(Boss->GetBossHealthFraction(), 1.0f);
    EXPECT_FALSE(Boss->IsBossBarRevealed());

    // With no shield to absorb it, a single point reaches the health and opens the bar. Healing
    // that point brings the fraction back to 1, so the last check proves that the bar is latched
    // and not worked out from the current health.
    Boss->GetVitals()->ApplyDamage(1.0f, nullptr);
    EXPECT_TRUE(Boss->IsBossBarRevealed());
    Boss->GetVitals()->Heal(1.0f);
    EXPECT_EQ(Boss->GetBossHealthFraction(), 1.0f);
    EXPECT_TRUE(Boss->IsBossBarRevealed());
}

TEST_F(FBossTest, TheHealthFractionIsZeroWithoutMaximumHealth)
{
    AHCBoss* Boss = TestWorld.World->SpawnActor<AHCBoss>();
    Boss->SetBossMaxHealth(0.0f);
    // With a maximum of zero the plain division would be 0 / 0; the fraction has to be a usable 0
    // instead.
    EXPECT_EQ(Boss->GetBossHealthFraction(), 0.0f);
}

TEST_F(FBossTest, TheRingsTurnAtTheirOwnRates)
{
    AHCBoss* Boss = TestWorld.World->SpawnActor<AHCBoss>();
    TArray<UStaticMeshComponent*> Meshes;
    Boss->GetComponents(Meshes);
    TestWorld.Step(FramesPerSecond);
    // One second of steps has passed, so these angles are also the rates in degrees per second;
    // the middle ring turns the other way.
    const double Expected[3] = {18.0, -26.0, 40.0};
    for (int32 Index = 0; Index < 3; ++Index)
    {
        // The rings are looked up by component name, Ring0 to Ring2, so the order in which
        // GetComponents lists the meshes does not matter.
        const FName RingName(*FString::Printf("Ring%d", Index));
        const UStaticMeshComponent* const* Ring = Meshes.FindByPredicate(
            [&RingName](const UStaticMeshComponent* Mesh) { return Mesh->GetFName() == RingName; });
        ASSERT_NE(Ring, nullptr);
        // NormalizeAxis brings the yaw into the range from -180 to 180, so a ring stored at 334
        // degrees still compares as -26.
        EXPECT_NEAR(FRotator::NormalizeAxis((*Ring)->GetRelativeRotation().Yaw), Expected[Index], 1e-3);
    }
}

TEST_F(FBossTest, ADeadBossStaysDeadLongPastItsRespawnDelay)
{
    AHCEncounterDirector* Director = StartDirector();
    AHCBoss* Boss = Director->GetBoss();
    Kill(Boss);
    ASSERT_TRUE(Boss->GetVitals()->IsDead());
    // Twice the delay leaves ample time for an ordinary respawn to have happened, so still being
    // dead shows that the boss is exempt from it.
    StepSeconds(Boss->GetVitals()->RespawnDelaySeconds * 2.0f);
    TestWorld.Step(1);
    EXPECT_TRUE(Boss->GetVitals()->IsDead());
}

TEST_F(FBossTest, TheFirstShotComesAtTwoSecondsThenOneEveryInterval)
{
    AHCDummyTarget* Member = SpawnMember(FVector(1000.0, 0.0, 95.0));
    AHCEncounterDirector* Director = StartDirector();
    // Health and shield are added up so that the damage is counted whichever of the two takes it.
    const float Full = Member->GetVitals()->GetHealth() + Member->GetVitals()->GetShield();

    // Pairs of frame and shots so far, set five frames either side of each expected shot. The
    // shots fall near frames 120, 210 and 300: the first at 2 s, then one every 90 frames, or 1.5
    // s.
    const int32 Checks[][2] = {{115, 0}, {125, 1}, {205, 1}, {215, 2}, {295, 2}, {305, 3}};
    int32 Stepped = 0;
    for (const auto& [Frame, Shots] : Checks)
    {
        // The table holds absolute frames but Step takes a number of frames to advance, so each
        // row steps the difference: 115, then 10, 80, 10, 80 and 10.
        TestWorld.Step(Frame - Stepped);
        Stepped = Frame;
        EXPECT_EQ(CountCue(Director, TEXT("sfx_boss_shot")), Shots) << "at frame " << Frame;
    }
    // Three shots cost the member 60 points in all, 20 for each shot if they hit alike.
    EXPECT_EQ(Full - Member->GetVitals()->GetHealth() - Member->GetVitals()->GetShield(), 60.0f);
}

TEST_F(FBossTest, ADeadMemberIsNeverShot)
{
    // The dead member stands nearer than the living one, so a boss that chose by distance alone
    // would pick it.
    AHCDummyTarget* Fallen = SpawnMember(FVector(1000.0, 0.0, 95.0));
    AHCDummyTarget* Standing = SpawnMember(FVector(3000.0, 0.0, 95.0));
    // A delay of 1000 s keeps the fallen member dead for the five seconds this test runs.
    Fallen->GetVitals()->RespawnDelaySeconds = 1000.0f;
    Kill(Fallen);
    AHCEncounterDirector* Director = StartDirector();
    const float Full = Standing->GetVitals()->GetHealth() + Standing->GetVitals()->GetShield();

    // 305 frames, the same moment as the last row of the test above, so three shots are due.
    TestWorld.Step(FramesPerSecond * 5 + 5);
    EXPECT_EQ(CountCue(Director, TEXT("sfx_boss_shot")), 3);
    // The full damage of three shots lands on the standing member, so none was spent on the fallen
    // one.
    EXPECT_EQ(Full - Standing->GetVitals()->GetHealth() - Standing->GetVitals()->GetShield(), 60.0f);
}
