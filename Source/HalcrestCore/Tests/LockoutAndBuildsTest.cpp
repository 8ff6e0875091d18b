// Tests of the weekly lockout ledger and of saved talent builds.
#include "HalcrestCore/LockoutAndBuilds.h"

#include <gtest/gtest.h>

using namespace HalcrestCore;

namespace
{
// Seven days in seconds: 7 * 86400.
constexpr int64_t Week = 604800;
// Falls exactly on a period boundary for weekday 1 and hour 15, so one second less belongs to the
// week before.
constexpr int64_t Tuesday2024At15 = 1704207600; // 2024-01-02 15:00:00 UTC

LockoutLedger LedgerOf(int32_t Weekday, int32_t Hour)
{
    return LockoutLedger(LockoutRules{Weekday, Hour});
}

// Node 1 (row 0, up to 3 ranks) opens node 2 (row 1, one rank) of branch 1.
TalentTree TwoNodeTree()
{
    TalentTree Tree;
    TalentNode First;
    First.id = 1;
    First.branch = 1;
    First.max_rank = 3;
    TalentNode Second;
    Second.id = 2;
    Second.branch = 1;
    Second.row = 1;
    Second.requires_ids = {1};
    Tree.nodes = {First, Second};
    return Tree;
}

// Ranks node 1 up to its limit before node 2, which requires it. The resulting ranks are {3, 1},
// the state the apply test expects to get back.
TalentState FullyRanked()
{
    TalentState State(TwoNodeTree());
    for (const int Id : {1, 1, 1, 2})
    {
        EXPECT_TRUE(State.RankUp(Id));
    }
    return State;
}
}

TEST(Lockout, PeriodStartFallsOnTheConfiguredWeekdayAndHour)
{
    struct Case
    {
        // Weekdays count from Monday as 0, so Sunday is 6.
        int32_t Weekday, Hour;
        int64_t Time, Start;
    };
    // The first three cases fix the period as including its start and excluding its end. The epoch
    // was a Thursday, so for Monday the start is three days back, -3 * 86400 = -259200. Weekday 8
    // wraps to 1: the next Tuesday 01:00 is 5 * 86400 + 3600 = 435600, and one week less gives
    // -169200.
    const Case Cases[] = {
        {1, 15, Tuesday2024At15, Tuesday2024At15},
        {1, 15, Tuesday2024At15 - 1, Tuesday2024At15 - Week},
        {1, 15, Tuesday2024At15 + Week - 1, Tuesday2024At15},
        {0, 0, 0, -259200},         // Monday 1969-12-29
        {3, 0, 0, 0},               // Thursday: the epoch itself
        {3, 0, -1, -Week},
        {6, 0, 0, 259200 - Week},   // Sunday 1969-12-28
        {8, 1, 0, 5 * 86400 + 3600 - Week}, // settings beyond their range wrap: Tuesday 01:00
        {-1, 0, 0, 259200 - Week},  // weekday -1 is Sunday
        {0, -1, 0, 4 * 86400 - 3600 - Week}, // hour -1 is the hour before Monday
    };
    for (const Case& C : Cases)
    {
        EXPECT_EQ(LedgerOf(C.Weekday, C.Hour).PeriodStart(C.Time), C.Start)
            << "weekday " << C.Weekday << " hour " << C.Hour << " at " << C.Time;
    }
}

TEST(Lockout, AClaimBlocksOnlyTheSamePlayerAndKeyInItsWeek)
{
    LockoutLedger Ledger = LedgerOf(1, 15);
    EXPECT_TRUE(Ledger.CanClaim(7, {1, 2}, Tuesday2024At15));
    // Recorded 100 seconds into the week, yet it also blocks the week's first second: the ledger
    // compares periods, not claim times.
    Ledger.RecordClaim(7, {1, 2}, Tuesday2024At15 + 100);

    EXPECT_FALSE(Ledger.CanClaim(7, {1, 2}, Tuesday2024At15));
    EXPECT_FALSE(Ledger.CanClaim(7, {1, 2}, Tuesday2024At15 + Week - 1));
    // A claim blocks its own period only, so the week before stays open just like the week after.
    EXPECT_TRUE(Ledger.CanClaim(7, {1, 2}, Tuesday2024At15 - 1));
    EXPECT_TRUE(Ledger.CanClaim(7, {1, 2}, Tuesday2024At15 + Week));
    // Either half of the key, or the player, is enough to make it a different claim.
    EXPECT_TRUE(Ledger.CanClaim(7, {1, 3}, Tuesday2024At15));
    EXPECT_TRUE(Ledger.CanClaim(7, {2, 2}, Tuesday2024At15));
    EXPECT_TRUE(Ledger.CanClaim(8, {1, 2}, Tuesday2024At15));
}

TEST(Lockout, ClaimingAgainRenewsTheClaimInPlace)
{
    LockoutLedger Ledger = LedgerOf(1, 15);
    Ledger.RecordClaim(7, {1, 2}, Tuesday2024At15);
    Ledger.RecordClaim(8, {1, 2}, Tuesday2024At15);
    Ledger.RecordClaim(7, {1, 2}, Tuesday2024At15 + 3 * Week);
    // The third call overwrites player 7's entry at index 0 instead of adding one, so the ledger
    // holds one claim per player and key.
    ASSERT_EQ(Ledger.claims.size(), 2u);
    EXPECT_EQ(Ledger.claims[0].player_id, 7);
    EXPECT_EQ(Ledger.claims[0].period_start, Tuesday2024At15 + 3 * Week);
    // Only the latest period is kept, so the first week reads as open again once the claim is
    // renewed.
    EXPECT_TRUE(Ledger.CanClaim(7, {1, 2}, Tuesday2024At15));
}

TEST(Lockout, PurgeRemovesEarlierWeeksAndKeepsTheOrder)
{
    LockoutLedger Ledger = LedgerOf(1, 15);
    Ledger.RecordClaim(1, {0, 0}, Tuesday2024At15 - Week);
    Ledger.RecordClaim(2, {0, 0}, Tuesday2024At15 + 10);
    // One second before the boundary, so this claim is stored under the same earlier week as
    // player 1's.
    Ledger.RecordClaim(3, {0, 0}, Tuesday2024At15 - 1);
    Ledger.RecordClaim(4, {0, 0}, Tuesday2024At15 + Week);

    // The cutoff is first taken back to the start of its week, Tuesday2024At15 - Week. No claim is
    // earlier than that, so nothing goes, although two period starts lie before the raw time.
    EXPECT_EQ(Ledger.PurgeBefore(Tuesday2024At15 - 1), 0u);
    // This cutoff maps to Tuesday2024At15, which removes players 1 and 3 and leaves 2 and 4 in
    // their order.
    EXPECT_EQ(Ledger.PurgeBefore(Tuesday2024At15 + 5), 2u);
    ASSERT_EQ(Ledger.claims.size(), 2u);
    EXPECT_EQ(Ledger.claims[0].player_id, 2);
    EXPECT_EQ(Ledger.claims[1].player_id, 4);
    EXPECT_EQ(Ledger.PurgeBefore(Tuesday2024At15 + 5), 0u);
}

TEST(SavedBuilds, SaveKeepsOneBuildPerOwnerAndSlot)
{
    std::vector<SavedBuild> Builds;
    TalentState State = FullyRanked();
    // Slot 3 is out of range for a build, and the refusal must add no entry.
    EXPECT_FALSE(SaveBuild(Builds, 5, 3, State));
    EXPECT_TRUE(Builds.empty());

    EXPECT_TRUE(SaveBuild(Builds, 5, 1, State));
    EXPECT_TRUE(SaveBuild(Builds, 6, 1, State));
    // Taking back node 2 makes the second save differ from the first, so the overwrite can be
    // seen.
    ASSERT_TRUE(State.Refund(2));
    EXPECT_TRUE(SaveBuild(Builds, 5, 1, State));

    ASSERT_EQ(Builds.size(), 2u);
    EXPECT_EQ(FindSavedBuild(Builds, 5, 1), 0u);
    EXPECT_EQ(FindSavedBuild(Builds, 6, 1), 1u);
    // A build that is not found is answered with the size of the list, here 2, so the result must
    // be checked before it is used as an index.
    EXPECT_EQ(FindSavedBuild(Builds, 5, 0), 2u);
    EXPECT_TRUE(HasSavedBuild(Builds, 6, 1));
    EXPECT_FALSE(HasSavedBuild(Builds, 6, 2));
    // Nodes without ranks are not stored: after the refund only node 1 with rank 3 remains.
    ASSERT_EQ(Builds[0].allocations.size(), 1u);
    EXPECT_EQ(Builds[0].allocations[0].node_id, 1);
    EXPECT_EQ(Builds[0].allocations[0].rank, 3u);
    // Owner 6 keeps both nodes, since the later save touched only owner 5's build.
    EXPECT_EQ(Builds[1].allocations.size(), 2u);
}

TEST(SavedBuilds, ApplyPutsTheBuildBackOrChangesNothing)
{
    std::vector<SavedBuild> Builds;
    ASSERT_TRUE(SaveBuild(Builds, 5, 2, FullyRanked()));
    // A build that no longer fits the tree: node 1 holds at most 3 ranks.
    Builds.push_back({0, 5, {{1, 4}}});

    struct Case
    {
        const char* What;
        int32_t Owner;
        uint64_t Slot;
        bool Locked;
        bool Applied;
    };
    const Case Cases[] = {
        {"saved build", 5, 2, false, true},
        {"locked", 5, 2, true, false},
        {"other owner", 6, 2, false, false},
        {"empty slot", 5, 1, false, false},
        {"does not fit", 5, 0, false, false},
    };
    for (const Case& C : Cases)
    {
        // Each case starts with one rank in node 1. That gives {1, 0}, which differs both from the
        // applied {3, 1} and from a tree that was reset and then left empty.
        TalentState State(TwoNodeTree());
        ASSERT_TRUE(State.RankUp(1));
        EXPECT_EQ(ApplySavedBuild(Builds, C.Owner, C.Slot, State, C.Locked), C.Applied) << C.What;
        const std::vector<uint32_t> Expected = C.Applied ? std::vector<uint32_t>{3, 1} : std::vector<uint32_t>{1, 0};
        EXPECT_EQ(State.ranks, Expected) << C.What;
    }
}
