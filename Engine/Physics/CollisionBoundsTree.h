// A bounding-volume hierarchy over axis-aligned boxes, kept shallow as leaves are added, moved and removed.
#pragma once

#include "Core/Array.h"
#include "Core/Box.h"
#include "Core/CoreTypes.h"

// Each leaf holds an item (an index of the caller's) in a box; every inner node's box holds its two children's.
// Leaves go where they enlarge the tree's surface least, and each change ends with local rotations that shrink
// the nodes above it, so the tree stays shallow whatever the order of changes. Leaf ids stay fixed for the
// leaf's life. Each leaf also carries kinds, bits of the caller's (what sort of item it is), and every inner node
// the kinds found below it, so that a query for some kinds skips the subtrees that hold none of them unopened.
class FCollisionBoundsTree
{
public:
    static constexpr uint32 AllKinds = ~0u;

    // Adds a leaf for Item in Bounds (a valid box) and returns the leaf's id.
    int32 Add(const FBox& Bounds, int32 Item, uint32 Kinds = AllKinds);
    void Remove(int32 Leaf);
    // Keeps the leaf where it is while Bounds fit in its stored box; otherwise stores Bounds grown by Margin on
    // every side and moves the leaf where it now belongs, which is what a moving item does now and then. True when
    // the leaf moved.
    bool Update(int32 Leaf, const FBox& Bounds, double Margin);
    void SetKinds(int32 Leaf, uint32 Kinds);

    int32 GetItem(int32 Leaf) const { return Nodes[Leaf].Item; }
    // The leaf's stored box, which holds the bounds it was last given.
    const FBox& GetBounds(int32 Leaf) const { return Nodes[Leaf].Bounds; }
    int32 GetNumLeaves() const { return NumLeaves; }
    // The kinds of all the leaves together.
    uint32 GetKinds() const { return Root == INDEX_NONE ? 0u : Nodes[Root].Kinds; }
    // The number of nodes on the longest path from the root to a leaf; 0 when empty.
    int32 GetHeight() const { return Root == INDEX_NONE ? 0 : HeightOf(Root); }

    // Calls Test(Box) on nodes from the root down, skipping every subtree whose box fails it or that holds no leaf
    // of the given kinds, and Visit(Item) for each leaf that passes. Visit returns false to stop the walk early;
    // Query then returns false.
    template <typename FBoxTest, typename FItemVisitor>
    bool Query(FBoxTest&& Test, FItemVisitor&& Visit, uint32 Kinds = AllKinds) const
    {
        return Root == INDEX_NONE || QueryNode(Root, Test, Visit, Kinds);
    }

    // The same for walks that look for the nearest leaf along a path. Test(Box, OutEntry) also gives where the path
    // enters the box; children are walked nearer first, and a child is skipped when, by the time its turn comes,
    // its entry lies beyond Bound, which Visit lowers as it finds leaves.
    template <typename FBoxTest, typename FItemVisitor>
    bool QueryNearestFirst(FBoxTest&& Test, FItemVisitor&& Visit, const double& Bound, uint32 Kinds = AllKinds) const
    {
        if (Root == INDEX_NONE)
        {
            return true;
        }
        const FNode& RootNode = Nodes[Root];
        double Entry = 0.0;
        if ((RootNode.Kinds & Kinds) == 0 || !Test(RootNode.Bounds, Entry))
        {
            return true;
        }
        // A query for every kind the tree holds has no subtree to skip by kind, and walks without looking.
        return (RootNode.Kinds & ~Kinds) == 0 ? WalkNearestFirst<false>(Root, Test, Visit, Bound, Kinds)
                                              : WalkNearestFirst<true>(Root, Test, Visit, Bound, Kinds);
    }

private:
    struct FNode
    {
        FBox Bounds;
        int32 Parent = INDEX_NONE;
        int32 Children[2] = {INDEX_NONE, INDEX_NONE};
        int32 Item = INDEX_NONE;
        uint32 Kinds = 0;

        bool IsLeaf() const { return Children[0] == INDEX_NONE; }
    };

    int32 AllocateNode();
    void FreeNode(int32 Index);
    void InsertLeaf(int32 Leaf);
    void DetachLeaf(int32 Leaf);
    // Recomputes the boxes and kinds from Index up to the root, rotating where that makes a child smaller.
    void RefitUpFrom(int32 Index);
    // Takes the box and kinds of Index's two children.
    void Refit(int32 Index);
    void Rotate(int32 Index);
    void SetChild(int32 Parent, int32 Slot, int32 Child);
    int32 HeightOf(int32 Index) const;

    template <typename FBoxTest, typename FItemVisitor>
    bool QueryNode(int32 Index, FBoxTest& Test, FItemVisitor& Visit, uint32 Kinds) const
    {
        const FNode& Node = Nodes[Index];
        if ((Node.Kinds & Kinds) == 0 || !Test(Node.Bounds))
        {
            return true;
        }
        if (Node.IsLeaf())
        {
            return Visit(Node.Item);
        }
        return QueryNode(Node.Children[0], Test, Visit, Kinds) && QueryNode(Node.Children[1], Test, Visit, Kinds);
    }

    // Walks a node that has passed; bByKinds skips the children that hold none of Kinds.
    template <bool bByKinds, typename FBoxTest, typename FItemVisitor>
    bool WalkNearestFirst(int32 Index, FBoxTest& Test, FItemVisitor& Visit, const double& Bound, uint32 Kinds) const
    {
        const FNode& Node = Nodes[Index];
        if (Node.IsLeaf())
        {
            return Visit(Node.Item);
        }
        const FNode& First = Nodes[Node.Children[0]];
        const FNode& Second = Nodes[Node.Children[1]];
        double Entries[2] = {0.0, 0.0};
        const bool bPassed[2] = {(!bByKinds || (First.Kinds & Kinds) != 0) && Test(First.Bounds, Entries[0]),
                                 (!bByKinds || (Second.Kinds & Kinds) != 0) && Test(Second.Bounds, Entries[1])};
        const int32 Near = bPassed[0] && bPassed[1] ? (Entries[1] < Entries[0] ? 1 : 0) : (bPassed[0] ? 0 : 1);
        const int32 Far = 1 - Near;
        if (bPassed[Near] && !WalkNearestFirst<bByKinds>(Node.Children[Near], Test, Visit, Bound, Kinds))
        {
            return false;
        }
        return !bPassed[Far] || Entries[Far] > Bound ||
               WalkNearestFirst<bByKinds>(Node.Children[Far], Test, Visit, Bound, Kinds);
    }

    TArray<FNode> Nodes;
    // Free nodes are chained through their Parent field.
    int32 FirstFree = INDEX_NONE;
    int32 Root = INDEX_NONE;
    int32 NumLeaves = 0;
};
