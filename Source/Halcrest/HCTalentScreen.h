// The talent screen's model: one entry per node of a talent component's tree, and the cursor's steps on its grid.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/String.h"

class UHCTalentComponent;

struct FHCTalentScreenNode
{
    int32 NodeId = 0;
    FString Name;
    // The column (branches 1 to 3 are shown) and the row (0 to 4).
    int32 Branch = 0;
    int32 Row = 0;
    int32 Rank = 0;
    int32 MaxRank = 0;
    bool bCanSpend = false;
    bool bSelected = false;
};

// A snapshot: rebuilt whenever it is needed, it holds no references.
struct FHCTalentScreen
{
    TArray<FHCTalentScreenNode> Nodes;
    int32 PointsLeft = 0;
    // Branches 1, 2 and 3.
    FString BranchNames[3];

    // The cursor after a step of DX branches and DY rows: the node at the same place within the target cell,
    // the target clamped to the grid. The cursor itself when it is no node here or the target cell lacks that
    // place.
    int32 StepTalentCursor(int32 CursorNodeId, int32 DX, int32 DY) const;
};

FHCTalentScreen BuildTalentScreen(const UHCTalentComponent& Talents, int32 CursorNodeId);
