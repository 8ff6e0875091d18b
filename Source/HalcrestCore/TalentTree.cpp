// Talent trees: rank-up, refund, respec and bulk adoption under the budget and row gates.
#include "HalcrestCore/TalentTree.h"

#include "HalcrestCore/NumericRules.h"

#include <utility>

namespace HalcrestCore
{
namespace
{
// Point sums are taken in 64 bits and saturate, so no amount of cost can wrap back to a small spend.
uint64_t NodePoints(const TalentNode& Node, uint32_t Rank)
{
    // Widening before the multiplication matters: the product of two 32-bit values fits in 64 bits
    // but not in 32.
    return static_cast<uint64_t>(Node.cost) * Rank;
}

uint64_t SpentWide(const TalentState& State)
{
    uint64_t Sum = 0;
    for (size_t Index = 0; Index < State.nodes.size(); ++Index)
    {
        // Both vectors are read with one index, so ranks must stay as long as nodes.
        Sum = AddSaturated(Sum, NodePoints(State.nodes[Index], State.ranks[Index]));
    }
    return Sum;
}

uint64_t BranchPointsWide(const TalentState& State, int32_t Branch)
{
    uint64_t Sum = 0;
    for (size_t Index = 0; Index < State.nodes.size(); ++Index)
    {
        if (State.nodes[Index].branch == Branch)
        {
            Sum = AddSaturated(Sum, NodePoints(State.nodes[Index], State.ranks[Index]));
        }
    }
    return Sum;
}

uint64_t RowThreshold(const TalentState& State, const TalentNode& Node)
{
    // Row 0 has a threshold of 0 and is open from the start; with 3 points per row, row 2 needs 6.
    return static_cast<uint64_t>(Node.row) * State.points_per_row;
}

bool PrerequisitesHeld(const TalentState& State, const TalentNode& Node)
{
    // One rank in each required node is enough, whatever its maximum. A required id that is not in
    // the tree reads as rank 0 and keeps the node locked.
    for (const int32_t Required : Node.requires_ids)
    {
        if (State.RankOf(Required) == 0)
        {
            return false;
        }
    }
    return true;
}

bool RowOpen(const TalentState& State, const TalentNode& Node)
{
    // The sum covers the whole branch, including the node's own ranks and those of deeper rows;
    // points in other branches do not count.
    return BranchPointsWide(State, Node.branch) >= RowThreshold(State, Node);
}

size_t FirstNodeWithId(const std::vector<TalentNode>& Nodes, int32_t Id)
{
    for (size_t Index = 0; Index < Nodes.size(); ++Index)
    {
        if (Nodes[Index].id == Id)
        {
            return Index;
        }
    }
    return Nodes.size();
}
}

// The nodes are copied, so later changes to Tree do not reach this state. The ranks start at 0,
// one per node.
TalentState::TalentState(const TalentTree& Tree)
    : class_id(Tree.class_id)
    , point_budget(Tree.point_budget)
    , points_per_row(Tree.points_per_row)
    , nodes(Tree.nodes)
    , ranks(Tree.nodes.size(), 0)
{
}

size_t TalentState::IndexOf(int Id) const
{
    return FirstNodeWithId(nodes, Id);
}

uint32_t TalentState::RankOf(int Id) const
{
    const size_t Index = IndexOf(Id);
    return Index < nodes.size() ? ranks[Index] : 0;
}

uint32_t TalentState::PointsSpent() const
{
    return NarrowSaturated(SpentWide(*this));
}

uint32_t TalentState::PointsLeft() const
{
    // The comparison comes before the subtraction so that an overspent state reports 0 instead of
    // wrapping. The difference is at most the 32-bit budget, which makes the cast lossless.
    const uint64_t Spent = SpentWide(*this);
    return Spent >= point_budget ? 0 : static_cast<uint32_t>(point_budget - Spent);
}

uint32_t TalentState::BranchPoints(int Branch) const
{
    return NarrowSaturated(BranchPointsWide(*this, Branch));
}

bool TalentState::CanRankUp(int Id) const
{
    const size_t Index = IndexOf(Id);
    if (Index == nodes.size())
    {
        return false;
    }
    const TalentNode& Node = nodes[Index];
    // The budget has to cover the cost of one further rank, not of the whole node. Prerequisites
    // and row are checked again for every rank, not only the first.
    return ranks[Index] < Node.max_rank && PointsLeft() >= Node.cost && PrerequisitesHeld(*this, Node) &&
           RowOpen(*this, Node);
}

bool TalentState::RankUp(int Id)
{
    if (!CanRankUp(Id))
    {
        return false;
    }
    // CanRankUp has already shown that the id exists, so the index is in range.
    ++ranks[IndexOf(Id)];
    return true;
}

bool TalentState::NodeValid(size_t Index) const
{
    if (Index >= nodes.size())
    {
        return false;
    }
    // The gates bind only nodes that hold a rank; a locked node without ranks does not make an
    // allocation invalid.
    if (ranks[Index] == 0)
    {
        return true;
    }
    return PrerequisitesHeld(*this, nodes[Index]) && RowOpen(*this, nodes[Index]);
}

bool TalentState::Refund(int Id)
{
    const size_t Index = IndexOf(Id);
    if (Index == nodes.size() || ranks[Index] == 0)
    {
        return false;
    }
    // The rank is taken away first because NodeValid judges the current ranks. Every node is then
    // checked, as the loss can break a dependent node or close a row elsewhere in the branch. For
    // example, taking the last rank of a node that a ranked one requires fails, and the rank is
    // put back.
    --ranks[Index];
    for (size_t Checked = 0; Checked < nodes.size(); ++Checked)
    {
        if (!NodeValid(Checked))
        {
            ++ranks[Index];
            return false;
        }
    }
    return true;
}

void TalentState::Respec()
{
    // Assigning by the node count also restores the one-entry-per-node rule if the sizes had
    // drifted apart.
    ranks.assign(nodes.size(), 0);
}

bool TalentState::ApplyAllocations(const std::vector<TalentAllocation>& List)
{
    // The new ranks are built aside, so a bad entry can return early with the current allocation
    // untouched. Nodes missing from the list end at 0: the list replaces the allocation and is not
    // added to it.
    std::vector<uint32_t> Ranks(nodes.size(), 0);
    for (const TalentAllocation& Entry : List)
    {
        const size_t Index = IndexOf(Entry.node_id);
        if (Index == nodes.size() || Entry.rank > nodes[Index].max_rank)
        {
            return false;
        }
        // A node listed twice keeps its last rank; the ranks are not summed.
        Ranks[Index] = Entry.rank;
    }

    // SpentWide and NodeValid read the member, so the candidate is swapped in for the checks while
    // Ranks holds the old values for the way back. Gates are judged on the finished allocation, so
    // the order of the list does not matter.
    ranks.swap(Ranks);
    bool bAdopted = SpentWide(*this) <= point_budget;
    for (size_t Index = 0; bAdopted && Index < nodes.size(); ++Index)
    {
        bAdopted = NodeValid(Index);
    }
    if (!bAdopted)
    {
        // The second swap restores the previous ranks exactly.
        ranks.swap(Ranks);
    }
    return bAdopted;
}

std::vector<TalentAllocation> TalentState::Allocations() const
{
    std::vector<TalentAllocation> List;
    for (size_t Index = 0; Index < nodes.size(); ++Index)
    {
        // Leaving out unranked nodes loses nothing, because ApplyAllocations starts every node at
        // 0.
        if (ranks[Index] > 0)
        {
            List.push_back({nodes[Index].id, ranks[Index]});
        }
    }
    return List;
}

std::vector<std::string> ValidateTalentTree(const TalentTree& Tree)
{
    std::vector<std::string> Messages;
    for (size_t Index = 0; Index < Tree.nodes.size(); ++Index)
    {
        const TalentNode& Node = Tree.nodes[Index];
        const std::string Id = IdText(Node.id);
        // The lookup returns the first node with the id, so a smaller index means an earlier node
        // holds it. The first holder is not reported.
        if (FirstNodeWithId(Tree.nodes, Node.id) < Index)
        {
            Messages.push_back("duplicate node id " + Id);
        }
        if (Node.max_rank == 0)
        {
            Messages.push_back("zero max rank: node " + Id);
        }
        if (Node.cost == 0)
        {
            Messages.push_back("zero cost: node " + Id);
        }
        for (const int32_t Required : Node.requires_ids)
        {
            const size_t RequiredIndex = FirstNodeWithId(Tree.nodes, Required);
            // Self-reference is tested first; otherwise it would be reported as a row problem,
            // since a node is never on an earlier row than itself.
            if (Required == Node.id)
            {
                Messages.push_back("node requires itself: " + Id);
            }
            else if (RequiredIndex == Tree.nodes.size())
            {
                Messages.push_back("unknown prerequisite " + IdText(Required) + " of node " + Id);
            }
            else if (Tree.nodes[RequiredIndex].row >= Node.row)
            {
                // Requiring a strictly earlier row also rules out cycles when ids are unique,
                // because the row falls with every link. The prerequisite may sit in another
                // branch.
                Messages.push_back("prerequisite not on an earlier row: node " + Id + " requires " + IdText(Required));
            }
        }
    }
    return Messages;
}
}
