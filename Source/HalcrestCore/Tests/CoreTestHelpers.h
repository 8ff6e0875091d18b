// Builders and reference values that several test files of the rules library share.
#pragma once

#include "HalcrestCore/Random.h"
#include "HalcrestCore/TalentTree.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace HalcrestCoreTests
{
inline HalcrestCore::TalentNode Node(int32_t Id, int32_t Branch, uint32_t Row, uint32_t MaxRank = 1, uint32_t Cost = 1,
                                     std::vector<int32_t> Requires = {})
{
    HalcrestCore::TalentNode Result;
    Result.id = Id;
    Result.branch = Branch;
    Result.row = Row;
    Result.max_rank = MaxRank;
    Result.cost = Cost;
    Result.requires_ids = std::move(Requires);
    return Result;
}

// A state of the tree holding the given ranks, one per node, as they stand (no rule is checked).
inline HalcrestCore::TalentState StateWithRanks(const HalcrestCore::TalentTree& Tree, std::vector<uint32_t> Ranks)
{
    HalcrestCore::TalentState State(Tree);
    State.ranks = std::move(Ranks);
    return State;
}

// The random state that Draws draws leave behind, whichever kind each draw was.
inline uint64_t StateAfterDraws(uint64_t Seed, uint64_t Draws)
{
    for (uint64_t Draw = 0; Draw < Draws; ++Draw)
    {
        HalcrestCore::NextRandomU64(Seed);
    }
    return Seed;
}
}
