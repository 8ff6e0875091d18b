// The DPS meter's records: a miss counts no damage, and a reset starts the clock at the next shot.
#include "HCDpsMeter.h"
#include "HCPlayerCharacter.h"
#include "HCShotResult.h"
#include "HCTestWorld.h"
#include "HCWeaponScenarioActors.h"

#include <gtest/gtest.h>

// Hand-made shot results go straight into the meter of a spawned player, without a weapon being
// fired, so the times and damage behind the summary, accuracy and DPS are exactly known.
class FDpsMeterRecordTest : public ::testing::Test
{
protected:
    FHCTestWorld TestWorld = MakeTestWorld();
    UHCDpsMeter* Meter = nullptr;

    void SetUp() override
    {
        const AHCPlayerCharacter* Player = SpawnPlayerAt(TestWorld, FVector(0, 0, 90));
        ASSERT_NE(Player, nullptr);
        Meter = Player->GetDpsMeter();
        ASSERT_NE(Meter, nullptr);
    }

    static FHCShotResult Shot(float ServerTime, bool bHit, float Damage)
    {
        FHCShotResult Result;
        Result.ServerTime = ServerTime;
        Result.bHit = bHit;
        Result.Damage = Damage;
        return Result;
    }
};

TEST_F(FDpsMeterRecordTest, AMissCountsNoDamageWhateverItsResultCarries)
{
    Meter->RecordShotSample(Shot(5.0f, true, 10.0f));
    // The miss carries damage on purpose: the total must stay at 10 while the shot still counts,
    // giving an accuracy of 1/2.
    Meter->RecordShotSample(Shot(6.0f, false, 10.0f));

    const HalcrestCore::ShotSummary Summary = Meter->GetShotSummary();
    EXPECT_EQ(Summary.shots, 2);
    EXPECT_EQ(Summary.hits, 1);
    EXPECT_EQ(Summary.total_damage, 10.0f);
    EXPECT_EQ(Meter->GetAccuracy(), 0.5f);
}

TEST_F(FDpsMeterRecordTest, AfterAResetTheNextShotIsTheFirst)
{
    Meter->RecordShotSample(Shot(5.0f, true, 10.0f));
    Meter->RecordShotSample(Shot(6.0f, true, 10.0f));
    Meter->Reset();

    Meter->RecordShotSample(Shot(9.0f, true, 4.0f));
    Meter->RecordShotSample(Shot(10.0f, true, 4.0f));

    const HalcrestCore::ShotSummary Summary = Meter->GetShotSummary();
    EXPECT_EQ(Meter->GetShots(), 2);
    // Shot times are relative to the first shot since the reset, so server time 9 becomes 0.
    EXPECT_EQ(Summary.first_shot_s, 0.0f);
    // Two hits of 4 over 10 - 9 = 1 s make 8 per second; a start time kept from before the reset
    // would stretch the span and lower this.
    EXPECT_EQ(Meter->GetDps(), 8.0f);
}
