// Tests of the boss's attention: scores, best candidate and holding a target.
#include "HalcrestCore/BossAttention.h"

#include <gtest/gtest.h>

using namespace HalcrestCore;

namespace
{
// Checks how the boss picks whom to watch and how long it stays with that choice. AttentionScore
// rates one candidate, BestAttentionTarget finds the best of a list, and PickAttentionTarget
// decides whether the held target stays or yields. The functions return positions in the candidate
// list, with -1 for nobody, while AttentionState remembers an id and the seconds held. Ids and
// positions differ in these lists, so mixing them up fails.
AttentionCandidate At(int32_t Id, float DistanceCm)
{
    AttentionCandidate Candidate;
    Candidate.id = Id;
    Candidate.distance_cm = DistanceCm;
    Candidate.alive = true;
    return Candidate;
}
}

TEST(BossAttention, ScoreAddsFlagsNearnessAndLowValue)
{
    struct Case
    {
        AttentionCandidate Candidate;
        float Expected;
    };
    AttentionCandidate Flagged = At(0, 3000.0f);
    Flagged.flag_a = true;
    Flagged.flag_b = true;
    AttentionCandidate Low = At(0, 6000.0f);
    Low.value = 1.0f;
    // The low-value term covers [0, low_ref): a value of exactly 0 gives all of it.
    AttentionCandidate Zero = At(0, 6000.0f);
    Zero.value = 0.0f;
    AttentionCandidate AtReference = At(0, 0.0f);
    AtReference.value = 5.0f;
    AttentionCandidate Dead = At(0, 0.0f);
    Dead.alive = false;
    // Nearness gives 30 * (1 - distance / 6000), so 3000 cm give 15, and it stops at 0 beyond the
    // range. The two flags together add 140. A low value adds 20 * (1 - value / 5): 16 for a value
    // of 1, nothing for 5.
    const Case Cases[] = {
        {At(0, 0.0f), 30.0f},
        {At(0, 3000.0f), 15.0f},
        {At(0, 6000.0f), 0.0f},
        {At(0, 6001.0f), 0.0f},
        {Flagged, 155.0f},
        {Low, 16.0f},
        {Zero, 20.0f},
        {AtReference, 30.0f},
        {Dead, 0.0f},
    };
    for (const Case& Each : Cases)
    {
        EXPECT_FLOAT_EQ(AttentionScore(AttentionConfig{}, Each.Candidate), Each.Expected)
            << "distance " << Each.Candidate.distance_cm << " value " << Each.Candidate.value;
    }
}

TEST(BossAttention, BestTargetPrefersHigherScoreThenLowerUnsignedId)
{
    const AttentionConfig Config;
    // Ids 3 and 4 tie at 27, so the lower id wins, found at position 1.
    EXPECT_EQ(BestAttentionTarget(Config, {At(5, 3000.0f), At(3, 600.0f), At(4, 600.0f)}), 1);
    EXPECT_EQ(BestAttentionTarget(Config, {At(7, 100.0f), At(2, 100.0f)}), 1);
    // -1 compares as the largest unsigned id.
    EXPECT_EQ(BestAttentionTarget(Config, {At(-1, 100.0f), At(9, 100.0f)}), 1);
    // At 6000 cm the score is 0, and a candidate needs more than that to be chosen.
    EXPECT_EQ(BestAttentionTarget(Config, {At(1, 6000.0f), At(2, 7000.0f)}), -1);
    EXPECT_EQ(BestAttentionTarget(Config, {}), -1);
}

class BossAttentionHold : public testing::Test
{
protected:
    AttentionConfig Config;
    AttentionState State;
    // The held target at 3000 cm (15), a rival at 600 cm (27).
    std::vector<AttentionCandidate> Squad = {At(1, 3000.0f), At(2, 600.0f)};

    // With no target held, the first candidate is taken at once and its hold starts at 0; the 0.5
    // s step that picked it does not count.
    void SetUp() override
    {
        ASSERT_EQ(PickAttentionTarget(Config, State, {At(1, 3000.0f)}, 0.5f), 0);
        ASSERT_EQ(State.target_id, 1);
        ASSERT_EQ(State.held_s, 0.0f);
    }
};

TEST_F(BossAttentionHold, RivalBelowTheMarginIsNeverTaken)
{
    // The rival leads by 27 - 15 = 12, below the margin of 15. The hold goes on counting past its
    // minimum, to 20 * 0.5 = 10 s, without weakening the target's claim.
    for (int Step = 0; Step < 20; ++Step)
    {
        EXPECT_EQ(PickAttentionTarget(Config, State, Squad, 0.5f), 0);
    }
    EXPECT_EQ(State.target_id, 1);
    EXPECT_EQ(State.held_s, 10.0f);
}

TEST_F(BossAttentionHold, RivalAtTheMarginIsTakenWhenTheHoldReachesItsMinimum)
{
    Squad[1].distance_cm = 0.0f; // 30, exactly 15 above the target
    // After three steps the hold is 1.5 s. The fourth adds its 0.5 s before checking, reaches the
    // minimum of 2 s and switches in that same call.
    for (int Step = 0; Step < 3; ++Step)
    {
        EXPECT_EQ(PickAttentionTarget(Config, State, Squad, 0.5f), 0) << "step " << Step;
    }
    EXPECT_EQ(State.held_s, 1.5f);
    EXPECT_EQ(PickAttentionTarget(Config, State, Squad, 0.5f), 1);
    EXPECT_EQ(State.target_id, 2);
    EXPECT_EQ(State.held_s, 0.0f);
}

TEST_F(BossAttentionHold, LostTargetIsReplacedAtOnce)
{
    struct Case
    {
        const char* Name;
        AttentionCandidate Target;
    };
    AttentionCandidate Dead = At(1, 3000.0f);
    Dead.alive = false;
    const Case Cases[] = {{"dead", Dead}, {"out of range", At(1, 6000.5f)}};
    for (const Case& Each : Cases)
    {
        // Each case works on a copy, so both start from the same hold and State stays untouched
        // for the check after the loop.
        AttentionState Held = State;
        Held.held_s = 0.1f;
        // The hold is just 0.6 s and the rival scores 5, so neither the minimum hold nor the
        // margin would allow a switch. A lost target bypasses both.
        EXPECT_EQ(PickAttentionTarget(Config, Held, {Each.Target, At(2, 5000.0f)}, 0.5f), 1) << Each.Name;
        EXPECT_EQ(Held.target_id, 2) << Each.Name;
        EXPECT_EQ(Held.held_s, 0.0f) << Each.Name;
    }
    // At exactly the range the target stays, although it scores 0.
    EXPECT_EQ(PickAttentionTarget(Config, State, {At(1, 6000.0f)}, 0.5f), 0);
    EXPECT_EQ(State.held_s, 0.5f);
}

TEST_F(BossAttentionHold, NobodyInRangeClearsTheState)
{
    EXPECT_EQ(PickAttentionTarget(Config, State, {At(1, 7000.0f), At(2, 9000.0f)}, 0.5f), -1);
    EXPECT_EQ(State.target_id, -1);
    EXPECT_EQ(State.held_s, 0.0f);
}

TEST_F(BossAttentionHold, TheFirstLivingEntryWithTheTargetIdIsHeld)
{
    AttentionCandidate DeadCopy = At(1, 100.0f);
    DeadCopy.alive = false;
    // The dead entry at position 0 shares the id but is passed over, so the result is 2. The
    // rival's lead of 12 is too small to take over.
    EXPECT_EQ(PickAttentionTarget(Config, State, {DeadCopy, At(2, 600.0f), At(1, 3000.0f)}, 0.5f), 2);
    EXPECT_EQ(State.target_id, 1);
}
