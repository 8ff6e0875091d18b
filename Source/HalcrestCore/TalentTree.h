// Talent trees: nodes in branches and rows, one player's allocation and the tree check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace HalcrestCore
{
struct TalentNode
{
    int32_t id = 0;
    int32_t branch = 0;
    uint32_t row = 0;
    uint32_t max_rank = 1;
    uint32_t cost = 1; // points per rank
    // The data file's "requires" (a keyword in C++20): node ids that must hold a rank first.
    std::vector<int32_t> requires_ids;
};

struct TalentTree
{
    int32_t class_id = 0;
    uint32_t point_budget = 30;
    uint32_t points_per_row = 3; // points a branch must hold per row of depth
    std::vector<TalentNode> nodes;
};

struct TalentAllocation
{
    int32_t node_id = 0;
    uint32_t rank = 0;
};

// One player's allocation over a copy of the tree; `ranks` has one entry per node, in node order.
// Point sums saturate instead of wrapping, so huge costs can never pass for a small spend.
struct TalentState
{
    int32_t class_id = 0;
    uint32_t point_budget = 30;
    uint32_t points_per_row = 3;
    std::vector<TalentNode> nodes;
    std::vector<uint32_t> ranks;

    TalentState() = default;
    explicit TalentState(const TalentTree& Tree);

    bool CanRankUp(int Id) const;
    // Adds one rank when CanRankUp holds.
    bool RankUp(int Id);
    // Removes one rank unless that would leave a ranked node without its prerequisite or row.
    bool Refund(int Id);
    void Respec();
    // Adopts the whole list when it fits the tree, the budget and every gate; otherwise changes nothing.
    bool ApplyAllocations(const std::vector<TalentAllocation>& List);
    // Every ranked node, in node order.
    std::vector<TalentAllocation> Allocations() const;

    uint32_t RankOf(int Id) const;
    uint32_t PointsLeft() const;
    uint32_t PointsSpent() const;
    uint32_t BranchPoints(int Branch) const;
    // Index of the first node with the id, or the node count when there is none.
    size_t IndexOf(int Id) const;
    // A ranked node is valid when its prerequisites hold a rank and its branch reaches its row.
    bool NodeValid(size_t Index) const;
};

// Every problem of the tree, node by node in check order; empty when valid.
std::vector<std::string> ValidateTalentTree(const TalentTree& Tree);
}
