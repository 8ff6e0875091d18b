// Tests of talent trees: spending, refunds, respec, bulk adoption, prerequisites, row gates and the tree check.
#include "HalcrestCore/TalentTree.h"

#include "CoreTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace HalcrestCore;
using namespace HalcrestCoreTests;

namespace
{
// Branch 1: 101 (row 0, three ranks), 102 (row 0, cost 2), 104 (row 1, needs 101), 105 (row 2).
// Branch 2: 201 (row 0), 204 (row 1).
TalentTree SampleTree()
{
    TalentTree Tree;
    // Several tests use positions instead of ids, so this order must stay: 101 is 0, 102 is 1, 104
    // is 2, 105 is 3, 201 is 4 and 204 is 5.
    Tree.nodes = {Node(101, 1, 0, 3), Node(102, 1, 0, 2, 2), Node(104, 1, 1, 1, 1, {101}),
                  Node(105, 1, 2, 1, 1), Node(201, 2, 0, 3), Node(204, 2, 1)};
    return Tree;
}

using RankList = std::vector<std::pair<int32_t, uint32_t>>;

// Turns allocations into pairs, which compare with == and can be written as short literals in the
// expectations.
RankList Ranks(const TalentState& State)
{
    RankList List;
    for (const TalentAllocation& Entry : State.Allocations())
    {
        List.emplace_back(Entry.node_id, Entry.rank);
    }
    return List;
}

std::vector<TalentAllocation> Allocations(const RankList& List)
{
    std::vector<TalentAllocation> Result;
    for (const auto& [NodeId, Rank] : List)
    {
        Result.push_back({NodeId, Rank});
    }
    return Result;
}

// ASSERT_TRUE leaves just this helper when a rank is refused, and the calling test carries on. The
// message names the node and rank at which it stopped.
void RankUpTimes(TalentState& State, int32_t Id, int Times)
{
    for (int Step = 0; Step < Times; ++Step)
    {
        ASSERT_TRUE(State.RankUp(Id)) << "node " << Id << " rank " << Step + 1;
    }
}
}

TEST(TalentTree, FreshStateHasTheWholeBudget)
{
    const TalentState State(SampleTree());
    EXPECT_EQ(State.PointsLeft(), 30u);
    EXPECT_EQ(State.PointsSpent(), 0u);
    EXPECT_TRUE(State.Allocations().empty());
    EXPECT_EQ(State.ranks, std::vector<uint32_t>(6, 0));
    EXPECT_EQ(State.RankOf(101), 0u);
    EXPECT_EQ(State.IndexOf(105), 3u);
    // An unknown id gives the number of nodes, one past the last valid index, so callers must
    // compare before indexing.
    EXPECT_EQ(State.IndexOf(999), 6u);
}

TEST(TalentTree, RowsOpenPerBranch)
{
    TalentState State(SampleTree());
    RankUpTimes(State, 101, 2);
    // Row 1 needs 3 points in the branch and 101 has supplied 2.
    EXPECT_FALSE(State.CanRankUp(104));
    RankUpTimes(State, 101, 1);
    EXPECT_TRUE(State.CanRankUp(104));
    // The 3 points lie in branch 1, so row 1 of branch 2 stays closed.
    EXPECT_FALSE(State.CanRankUp(204));
    // Row 2 needs 6 points, twice the step of 3 per row.
    EXPECT_FALSE(State.CanRankUp(105));
    EXPECT_EQ(State.BranchPoints(1), 3u);
    EXPECT_EQ(State.BranchPoints(2), 0u);

    // A node's own ranks count toward its row once it holds some: row 2 needs 6 points.
    RankUpTimes(State, 104, 1);
    RankUpTimes(State, 102, 1);
    // 3 from node 101, 1 from 104 and 2 from the single rank of 102, which costs 2.
    EXPECT_EQ(State.BranchPoints(1), 6u);
    EXPECT_TRUE(State.CanRankUp(105));
    EXPECT_EQ(State.PointsLeft(), 24u);
}

TEST(TalentTree, RankUpRefusals)
{
    TalentTree Tree = SampleTree();
    Tree.point_budget = 3;
    TalentState State(Tree);

    RankUpTimes(State, 201, 3);
    EXPECT_FALSE(State.CanRankUp(201)) << "at its maximum rank";
    EXPECT_FALSE(State.RankUp(201));
    // A refused RankUp leaves the rank as it was.
    EXPECT_EQ(State.RankOf(201), 3u);

    Tree.point_budget = 5;
    TalentState Short(Tree);
    // Two ranks at cost 2 use 4 of the 5 points.
    RankUpTimes(Short, 102, 2);
    EXPECT_EQ(Short.PointsLeft(), 1u);
    EXPECT_FALSE(Short.CanRankUp(102)) << "cost 2 with 1 point left";

    // 102 at rank 2 opens row 1 of branch 1, but 104's prerequisite 101 holds no rank.
    EXPECT_EQ(Short.BranchPoints(1), 4u);
    EXPECT_FALSE(Short.CanRankUp(104));
    EXPECT_FALSE(Short.RankUp(104));
    // An unknown id is refused like any other node that cannot be ranked.
    EXPECT_FALSE(Short.CanRankUp(999));
    EXPECT_EQ(Short.RankOf(104), 0u);
}

TEST(TalentTree, RefundKeepsPrerequisitesAndRowsHeld)
{
    TalentState State(SampleTree());
    RankUpTimes(State, 101, 3);
    // Branch 1 now holds 4 points, one more than row 1 needs.
    RankUpTimes(State, 104, 1);

    // One refund of 101 leaves 3 points in branch 1 (104's own point included): row 1 stays open.
    EXPECT_TRUE(State.Refund(101));
    EXPECT_EQ(State.RankOf(101), 2u);
    // A second would close row 1 under 104.
    EXPECT_FALSE(State.Refund(101));
    EXPECT_EQ(State.RankOf(101), 2u);
    EXPECT_EQ(State.RankOf(104), 1u);

    // Once 104 is gone nothing depends on 101 or on the row, so the last two ranks of 101 can be
    // returned.
    EXPECT_TRUE(State.Refund(104));
    EXPECT_TRUE(State.Refund(101));
    EXPECT_TRUE(State.Refund(101));
    EXPECT_FALSE(State.Refund(101)) << "rank 0";
    EXPECT_FALSE(State.Refund(999)) << "unknown id";
    EXPECT_EQ(State.PointsSpent(), 0u);
}

TEST(TalentTree, RefundOfARequiredNodeIsRefused)
{
    // 104 needs 101; 102 keeps row 1 open on its own.
    TalentState State(SampleTree());
    // 102 alone brings 4 points. Taking back 101 would leave 5 of 6, enough for row 1, so the
    // refusal below can come just from the prerequisite.
    RankUpTimes(State, 102, 2);
    RankUpTimes(State, 101, 1);
    RankUpTimes(State, 104, 1);

    EXPECT_FALSE(State.Refund(101));
    // The list follows the tree's node order, not the order in which ranks were bought, and nodes
    // back at rank 0 drop out of it.
    EXPECT_EQ(Ranks(State), (RankList{{101, 1}, {102, 2}, {104, 1}}));
    EXPECT_TRUE(State.Refund(104));
    EXPECT_TRUE(State.Refund(101));
    EXPECT_EQ(Ranks(State), (RankList{{102, 2}}));

    // Respec returns the ranks of 102 as well and restores the full budget.
    State.Respec();
    EXPECT_TRUE(State.Allocations().empty());
    EXPECT_EQ(State.PointsLeft(), 30u);
}

TEST(TalentTree, AllocationsFollowNodeOrder)
{
    TalentTree Tree;
    Tree.nodes = {Node(2, 1, 0), Node(5, 1, 0, 2), Node(7, 1, 0)};
    TalentState State(Tree);
    // Node 5 is ranked before node 2 to set purchase order against node order. Node 7 stays at
    // rank 0 and must not be listed.
    RankUpTimes(State, 5, 2);
    RankUpTimes(State, 2, 1);
    EXPECT_EQ(Ranks(State), (RankList{{2, 1}, {5, 2}}));
}

TEST(TalentTree, ApplyAllocationsAdoptsOnlyAWholeValidList)
{
    struct Case
    {
        const char* Name;
        RankList List;
        bool bAdopted;
    };
    // In the reordered build 104 comes before its prerequisite, so the rules are applied to the
    // finished list and not entry by entry. 102 at rank 2 gives 4 points, which leaves the missing
    // 101 as the reason for refusing 104. With 101 and 104 at one rank each the branch has 2
    // points, one short of row 1.
    const Case Cases[] = {
        {"a valid build", {{101, 3}, {104, 1}, {201, 2}}, true},
        {"the same build in another order", {{201, 2}, {104, 1}, {101, 3}}, true},
        {"a later entry overwrites", {{101, 1}, {101, 3}, {104, 1}, {102, 0}}, true},
        {"an unknown node", {{101, 3}, {999, 1}}, false},
        {"a rank above the maximum", {{102, 3}}, false},
        {"no prerequisite", {{102, 2}, {104, 1}}, false},
        {"a closed row", {{101, 1}, {104, 1}}, false},
        {"prerequisite dropped by a later entry", {{101, 3}, {104, 1}, {101, 0}}, false},
    };
    for (const Case& Each : Cases)
    {
        TalentState State(SampleTree());
        // The rank in 201 gives a refused list something to damage, so a partial change would show
        // against Before.
        RankUpTimes(State, 201, 1);
        const RankList Before = Ranks(State);
        EXPECT_EQ(State.ApplyAllocations(Allocations(Each.List)), Each.bAdopted) << Each.Name;
        if (Each.bAdopted)
        {
            // The adopted lists differ in form but agree on these three nodes, so one set of
            // expectations serves them.
            EXPECT_EQ(State.RankOf(101), 3u) << Each.Name;
            EXPECT_EQ(State.RankOf(104), 1u) << Each.Name;
            EXPECT_EQ(State.RankOf(102), 0u) << Each.Name;
        }
        else
        {
            EXPECT_EQ(Ranks(State), Before) << Each.Name;
        }
    }

    TalentState State(SampleTree());
    RankUpTimes(State, 101, 2);
    // An empty list is valid and replaces the old ranks instead of merging with them, so it clears
    // the state.
    EXPECT_TRUE(State.ApplyAllocations({}));
    EXPECT_TRUE(State.Allocations().empty());
}

TEST(TalentTree, ApplyAllocationsHoldsTheBudget)
{
    TalentTree Tree = SampleTree();
    Tree.point_budget = 7;
    TalentState State(Tree);
    // 3 * 1 + 2 * 2 = 7 uses the budget exactly. One more rank in 201 would make 8.
    EXPECT_TRUE(State.ApplyAllocations(Allocations({{101, 3}, {102, 2}})));
    EXPECT_EQ(State.PointsLeft(), 0u);
    EXPECT_FALSE(State.ApplyAllocations(Allocations({{101, 3}, {102, 2}, {201, 1}})));
    // The refused list leaves the earlier build in place.
    EXPECT_EQ(Ranks(State), (RankList{{101, 3}, {102, 2}}));
}

TEST(TalentTree, HugeCostsAndRowsNeverWrap)
{
    // Spent points of 2^32 would read as 0 in 32-bit arithmetic and pass any budget.
    TalentTree Tree;
    Tree.point_budget = 10;
    // Each rank costs 2^31, so two of them make 2^32, whether they come from one node or from two.
    Tree.nodes = {Node(1, 1, 0, 2, 0x80000000u), Node(2, 1, 0, 1, 0x80000000u)};
    TalentState State(Tree);
    EXPECT_FALSE(State.ApplyAllocations(Allocations({{1, 2}})));
    EXPECT_FALSE(State.ApplyAllocations(Allocations({{1, 1}, {2, 1}})));
    EXPECT_TRUE(State.Allocations().empty());

    // The largest 32-bit budget is 2^32 - 1, still one point less than two ranks cost.
    Tree.point_budget = UINT32_MAX;
    TalentState Rich(Tree);
    EXPECT_FALSE(Rich.ApplyAllocations(Allocations({{1, 2}})));
    ASSERT_TRUE(Rich.RankUp(1));
    EXPECT_FALSE(Rich.RankUp(2)) << "2^31 points left is one short of the cost";
    EXPECT_EQ(Rich.PointsLeft(), 0x7FFFFFFFu);

    // Spent points beyond 32 bits saturate.
    TalentState Saturated(Tree);
    // Writing the ranks directly skips the checks, as no budget could pay for 3 * 2^31 points.
    Saturated.ranks = {2, 1};
    EXPECT_EQ(Saturated.PointsSpent(), UINT32_MAX);
    EXPECT_EQ(Saturated.BranchPoints(1), UINT32_MAX);
    // Overspending gives 0 points left, not a wrapped difference.
    EXPECT_EQ(Saturated.PointsLeft(), 0u);

    // A row threshold of 2^31 * 2 would wrap to 0 and open the row for free.
    TalentTree Deep;
    Deep.points_per_row = 2;
    Deep.nodes = {Node(1, 1, 0x80000000u)};
    // No points are spent, which is less than the true threshold of 2^32 but would satisfy a
    // wrapped threshold of 0.
    EXPECT_FALSE(TalentState(Deep).CanRankUp(1));
}

TEST(TalentTree, NodeValidOnlyChecksPrerequisitesAndRows)
{
    TalentState State(SampleTree());
    State.ranks = {0, 0, 1, 0, 5, 0}; // 104 without 101 or the row; 201 above its maximum
    // NodeValid takes a position, not an id. Node 0 has no rank, so there is nothing to violate.
    EXPECT_TRUE(State.NodeValid(0));
    EXPECT_FALSE(State.NodeValid(2));
    // The rank of 5 exceeds the maximum of 3, yet the node passes, so callers must check the
    // maximum rank and the budget separately.
    EXPECT_TRUE(State.NodeValid(4));
    EXPECT_FALSE(State.NodeValid(6)) << "no such node";
}

TEST(TalentTree, ValidateTalentTreeReportsEveryProblemInOrder)
{
    struct Case
    {
        const char* Name;
        std::vector<TalentNode> Nodes;
        std::vector<std::string> Expected;
    };
    // Each repeat of an id is reported, the first use is not. Within a node the messages run
    // duplicate, rank, cost, then prerequisites in their listed order. A node that requires itself
    // gets that message alone, without a second one about rows. Prerequisites are looked up in the
    // whole list, so node 7 is found although it follows node 6. Ids are printed as unsigned
    // 32-bit numbers, which turns -1 into 4294967295.
    const Case Cases[] = {
        {"valid", SampleTree().nodes, {}},
        {"duplicate id", {Node(1, 1, 0), Node(1, 1, 0), Node(1, 2, 0)},
         {"duplicate node id 1", "duplicate node id 1"}},
        {"zero rank and cost", {Node(3, 1, 0, 0, 0)}, {"zero max rank: node 3", "zero cost: node 3"}},
        {"self", {Node(4, 1, 1, 1, 1, {4})}, {"node requires itself: 4"}},
        {"unknown", {Node(4, 1, 1, 1, 1, {9})}, {"unknown prerequisite 9 of node 4"}},
        {"same row", {Node(5, 1, 1), Node(6, 1, 1, 1, 1, {5})},
         {"prerequisite not on an earlier row: node 6 requires 5"}},
        {"deeper row, later in the file", {Node(6, 1, 1, 1, 1, {7}), Node(7, 1, 2)},
         {"prerequisite not on an earlier row: node 6 requires 7"}},
        {"negative ids", {Node(-1, 1, 1, 1, 1, {-2})}, {"unknown prerequisite 4294967294 of node 4294967295"}},
        {"one message per prerequisite, in order", {Node(1, 1, 0), Node(1, 1, 1, 0, 1, {1, 8, 1})},
         {"duplicate node id 1", "zero max rank: node 1", "node requires itself: 1", "unknown prerequisite 8 of node 1",
          "node requires itself: 1"}},
    };
    for (const Case& Each : Cases)
    {
        TalentTree Tree;
        Tree.nodes = Each.Nodes;
        EXPECT_EQ(ValidateTalentTree(Tree), Each.Expected) << Each.Name;
    }
}
