// Insertion by least surface growth, removal, re-insertion of moved leaves and rotations of the bounds tree.
#include "Physics/CollisionBoundsTree.h"

#include "Core/MathUtility.h"

namespace
{
// Maintains a binary tree in one node array, linked by indices. Adding a leaf pairs it with a
// sibling under a new inner node; removing one dissolves its parent and lifts the sibling into the
// parent's place. Both then climb to the root, rotating and refitting, because each inner node's
// box and kinds are derived from its children. A moved leaf is detached and inserted again in the
// same node, which keeps its id valid.
FBox Union(const FBox& A, const FBox& B)
{
    return {A.Min.ComponentMin(B.Min), A.Max.ComponentMax(B.Max)};
}

// Half the surface area: what a box costs a ray to test, up to a constant.
double Cost(const FBox& Box)
{
    const FVector Size = Box.Max - Box.Min;
    return Size.X * Size.Y + Size.Y * Size.Z + Size.Z * Size.X;
}

// Touching faces count as inside, so a box contains itself.
bool Contains(const FBox& Outer, const FBox& Inner)
{
    return Outer.Min.X <= Inner.Min.X && Outer.Min.Y <= Inner.Min.Y && Outer.Min.Z <= Inner.Min.Z &&
           Outer.Max.X >= Inner.Max.X && Outer.Max.Y >= Inner.Max.Y && Outer.Max.Z >= Inner.Max.Z;
}
}

int32 FCollisionBoundsTree::Add(const FBox& Bounds, int32 Item, uint32 Kinds)
{
    const int32 Leaf = AllocateNode();
    Nodes[Leaf].Bounds = Bounds;
    Nodes[Leaf].Item = Item;
    Nodes[Leaf].Kinds = Kinds;
    InsertLeaf(Leaf);
    ++NumLeaves;
    return Leaf;
}

void FCollisionBoundsTree::Remove(int32 Leaf)
{
    DetachLeaf(Leaf);
    FreeNode(Leaf);
    --NumLeaves;
}

bool FCollisionBoundsTree::Update(int32 Leaf, const FBox& Bounds, double Margin)
{
    // With a margin of 2, bounds of 0 to 10 on an axis are stored as -2 to 12: moving to 1 to 11
    // changes nothing, moving to 3 to 13 inserts the leaf again.
    if (Contains(Nodes[Leaf].Bounds, Bounds))
    {
        return false;
    }
    DetachLeaf(Leaf);
    Nodes[Leaf].Bounds = Bounds.ExpandBy(Margin);
    InsertLeaf(Leaf);
    return true;
}

// No box changes here, so the ancestors are refitted without rotations. The climb goes on to the
// root because queries skip subtrees by these bits.
void FCollisionBoundsTree::SetKinds(int32 Leaf, uint32 Kinds)
{
    Nodes[Leaf].Kinds = Kinds;
    for (int32 Index = Nodes[Leaf].Parent; Index != INDEX_NONE; Index = Nodes[Index].Parent)
    {
        Refit(Index);
    }
}

int32 FCollisionBoundsTree::AllocateNode()
{
    if (FirstFree == INDEX_NONE)
    {
        return Nodes.Add(FNode());
    }
    const int32 Index = FirstFree;
    // The next free index sits in Parent, so it has to be read before the node is reset.
    FirstFree = Nodes[Index].Parent;
    Nodes[Index] = FNode();
    return Index;
}

void FCollisionBoundsTree::FreeNode(int32 Index)
{
    Nodes[Index] = FNode();
    Nodes[Index].Parent = FirstFree;
    FirstFree = Index;
}

void FCollisionBoundsTree::SetChild(int32 Parent, int32 Slot, int32 Child)
{
    Nodes[Parent].Children[Slot] = Child;
    Nodes[Child].Parent = Parent;
}

void FCollisionBoundsTree::InsertLeaf(int32 Leaf)
{
    if (Root == INDEX_NONE)
    {
        Root = Leaf;
        Nodes[Leaf].Parent = INDEX_NONE;
        return;
    }

    // Walk down while going deeper is cheaper than pairing the leaf with the whole subtree here: pairing here
    // costs the new parent's surface; going into a child costs the growth this node takes anyway plus the
    // child's own growth (a leaf child would get a new parent, so it counts whole).
    const FBox LeafBounds = Nodes[Leaf].Bounds;
    // For unit cubes at X 0 to 1 and 9 to 10 under the root and a new one at 1 to 2, pairing at
    // the root costs 21 and the children cost 5 and 19, so the walk goes to the first child and,
    // as that is a leaf, ends there.
    int32 Sibling = Root;
    while (!Nodes[Sibling].IsLeaf())
    {
        const FNode& Node = Nodes[Sibling];
        const double PairHere = Cost(Union(Node.Bounds, LeafBounds));
        const double Inherited = PairHere - Cost(Node.Bounds);
        double ChildCosts[2];
        for (int32 Slot = 0; Slot < 2; ++Slot)
        {
            const FNode& Child = Nodes[Node.Children[Slot]];
            const double Grown = Cost(Union(Child.Bounds, LeafBounds));
            ChildCosts[Slot] = Inherited + (Child.IsLeaf() ? Grown : Grown - Cost(Child.Bounds));
        }
        if (PairHere <= FMath::Min(ChildCosts[0], ChildCosts[1]))
        {
            break;
        }
        Sibling = Node.Children[ChildCosts[0] <= ChildCosts[1] ? 0 : 1];
    }

    const int32 OldParent = Nodes[Sibling].Parent;
    // This may grow Nodes, so no reference into the array is held across it, only indices and the
    // copied LeafBounds.
    const int32 NewParent = AllocateNode();
    Nodes[NewParent].Parent = OldParent;
    Nodes[NewParent].Bounds = Union(Nodes[Sibling].Bounds, LeafBounds);
    Nodes[NewParent].Kinds = Nodes[Sibling].Kinds | Nodes[Leaf].Kinds;
    if (OldParent == INDEX_NONE)
    {
        Root = NewParent;
    }
    else
    {
        const int32 Slot = Nodes[OldParent].Children[0] == Sibling ? 0 : 1;
        SetChild(OldParent, Slot, NewParent);
    }
    SetChild(NewParent, 0, Sibling);
    SetChild(NewParent, 1, Leaf);
    // The new parent already has its box and kinds, so refitting starts one level higher.
    RefitUpFrom(OldParent);
}

// Unlinks the leaf but leaves its node allocated with its item and kinds, so that Update can
// insert it again; Remove frees it afterwards.
void FCollisionBoundsTree::DetachLeaf(int32 Leaf)
{
    // A leaf that is the root is the only one, with no parent to dissolve.
    if (Leaf == Root)
    {
        Root = INDEX_NONE;
        return;
    }
    const int32 Parent = Nodes[Leaf].Parent;
    const int32 Sibling = Nodes[Parent].Children[Nodes[Parent].Children[0] == Leaf ? 1 : 0];
    const int32 GrandParent = Nodes[Parent].Parent;
    if (GrandParent == INDEX_NONE)
    {
        Root = Sibling;
        Nodes[Sibling].Parent = INDEX_NONE;
    }
    else
    {
        const int32 Slot = Nodes[GrandParent].Children[0] == Parent ? 0 : 1;
        SetChild(GrandParent, Slot, Sibling);
    }
    // Freeing clears the parent's links, so the sibling and grandparent were read beforehand.
    FreeNode(Parent);
    Nodes[Leaf].Parent = INDEX_NONE;
    RefitUpFrom(GrandParent);
}

// Works from the bottom up, since each box is built from the children's boxes, which must be
// current first. INDEX_NONE, the parent of the root, ends the climb.
void FCollisionBoundsTree::RefitUpFrom(int32 Index)
{
    while (Index != INDEX_NONE)
    {
        Rotate(Index);
        Refit(Index);
        Index = Nodes[Index].Parent;
    }
}

void FCollisionBoundsTree::Refit(int32 Index)
{
    FNode& Node = Nodes[Index];
    const FNode& First = Nodes[Node.Children[0]];
    const FNode& Second = Nodes[Node.Children[1]];
    Node.Bounds = Union(First.Bounds, Second.Bounds);
    Node.Kinds = First.Kinds | Second.Kinds;
}

void FCollisionBoundsTree::Rotate(int32 Index)
{
    // Swapping one child with a grandchild under the other child keeps this node's box but can shrink the box of
    // that other child: take the swap that shrinks it most, if any does.
    const int32 Children[2] = {Nodes[Index].Children[0], Nodes[Index].Children[1]};
    // Starting at 0 with a strict comparison means a swap that gains nothing is never made.
    double BestGain = 0.0;
    int32 BestMovedSlot = INDEX_NONE;
    int32 BestGrandChild = INDEX_NONE;
    for (int32 Slot = 0; Slot < 2; ++Slot)
    {
        const int32 Moved = Children[Slot];
        const FNode& Other = Nodes[Children[1 - Slot]];
        // A leaf has no children to swap, and its INDEX_NONE links must not be used as indices.
        if (Other.IsLeaf())
        {
            continue;
        }
        for (int32 GrandSlot = 0; GrandSlot < 2; ++GrandSlot)
        {
            const int32 Stays = Other.Children[1 - GrandSlot];
            // If Other spans X 1 to 10 at unit width and height (cost 19), and Moved at 0 to 1
            // joins Stays at 1 to 2 (cost 5), the gain is 14.
            const double Gain = Cost(Other.Bounds) - Cost(Union(Nodes[Moved].Bounds, Nodes[Stays].Bounds));
            if (Gain > BestGain)
            {
                BestGain = Gain;
                BestMovedSlot = Slot;
                BestGrandChild = GrandSlot;
            }
        }
    }
    if (BestMovedSlot == INDEX_NONE)
    {
        return;
    }
    const int32 Moved = Children[BestMovedSlot];
    const int32 OtherIndex = Children[1 - BestMovedSlot];
    const int32 GrandChild = Nodes[OtherIndex].Children[BestGrandChild];
    SetChild(Index, BestMovedSlot, GrandChild);
    SetChild(OtherIndex, BestGrandChild, Moved);
    // Only the other child has new contents below it; the caller refits Index itself next.
    Refit(OtherIndex);
}

// Visits the whole subtree recursively, counting a leaf as 1.
int32 FCollisionBoundsTree::HeightOf(int32 Index) const
{
    const FNode& Node = Nodes[Index];
    return Node.IsLeaf() ? 1 : 1 + FMath::Max(HeightOf(Node.Children[0]), HeightOf(Node.Children[1]));
}
