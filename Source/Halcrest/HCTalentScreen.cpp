// Building the talent screen from a talent component, and moving its cursor between the cells of the grid.
#include "HCTalentScreen.h"

#include "HCTalentComponent.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Copies a talent component into a flat screen model and steps a cursor over it. BuildTalentScreen
// asks the component for each node's name, rank and spendability, and keeps the tree's node order.
// StepTalentCursor then works on those copied entries alone, using that order to tell apart nodes
// that share a cell. These limits set both the branch names that are fetched and the edges of the
// cursor's grid.
constexpr int32 FirstBranch = 1;
constexpr int32 LastBranch = 3;
constexpr int32 FirstRow = 0;
constexpr int32 LastRow = 4;

// Saturated so that a huge step still lands on the grid's edge.
int32 StepClamped(int32 From, int32 Step, int32 Lowest, int32 Highest)
{
    // The sum is taken in 64 bits: branch 2 plus a step of INT32_MAX is 2147483649, which would
    // overflow an int32 but here clamps to 3.
    const int64 Target = static_cast<int64>(From) + Step;
    return static_cast<int32>(std::clamp<int64>(Target, Lowest, Highest));
}
}

FHCTalentScreen BuildTalentScreen(const UHCTalentComponent& Talents, int32 CursorNodeId)
{
    FHCTalentScreen Screen;
    Screen.PointsLeft = Talents.PointsLeft();
    for (int32 Branch = FirstBranch; Branch <= LastBranch; ++Branch)
    {
        Screen.BranchNames[Branch - FirstBranch] = Talents.GetBranchName(Branch);
    }
    for (const HalcrestCore::TalentNode& Node : Talents.GetTree().nodes)
    {
        FHCTalentScreenNode Entry;
        Entry.NodeId = Node.id;
        Entry.Name = Talents.GetNodeName(Node.id);
        Entry.Branch = Node.branch;
        // The cap comes before the cast, so a huge unsigned row cannot turn negative.
        Entry.Row = static_cast<int32>(std::min<uint32>(Node.row, INT32_MAX));
        Entry.Rank = Talents.GetRank(Node.id);
        Entry.MaxRank = static_cast<int32>(std::min<uint32>(Node.max_rank, INT32_MAX));
        Entry.bCanSpend = Talents.CanSpend(Node.id);
        Entry.bSelected = Node.id == CursorNodeId;
        Screen.Nodes.Add(Entry);
    }
    return Screen;
}

int32 FHCTalentScreen::StepTalentCursor(int32 CursorNodeId, int32 DX, int32 DY) const
{
    const int32 CursorIndex =
        Nodes.IndexOfByPredicate([CursorNodeId](const FHCTalentScreenNode& Node) { return Node.NodeId == CursorNodeId; });
    if (CursorIndex == INDEX_NONE)
    {
        return CursorNodeId;
    }
    const FHCTalentScreenNode& Cursor = Nodes[CursorIndex];
    // Counts the nodes of the cursor's own cell that come before it: 0 for the first, 1 for the
    // second.
    int32 Position = 0;
    for (int32 Index = 0; Index < CursorIndex; ++Index)
    {
        Position += Nodes[Index].Branch == Cursor.Branch && Nodes[Index].Row == Cursor.Row ? 1 : 0;
    }
    const int32 Branch = StepClamped(Cursor.Branch, DX, FirstBranch, LastBranch);
    const int32 Row = StepClamped(Cursor.Row, DY, FirstRow, LastRow);
    for (const FHCTalentScreenNode& Node : Nodes)
    {
        // The decrement is reached only for nodes in the target cell. A Position of 1 passes over
        // the first of them and returns the second.
        if (Node.Branch == Branch && Node.Row == Row && Position-- == 0)
        {
            return Node.NodeId;
        }
    }
    return CursorNodeId;
}
