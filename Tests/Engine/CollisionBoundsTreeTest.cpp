// The bounds tree: queries find exactly the leaves they should through adds, moves, removals and changes of kind,
// and stay shallow.
#include "Physics/CollisionBoundsTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
bool Touch(const FBox& A, const FBox& B)
{
    return A.Min.X <= B.Max.X && A.Max.X >= B.Min.X && A.Min.Y <= B.Max.Y && A.Max.Y >= B.Min.Y &&
           A.Min.Z <= B.Max.Z && A.Max.Z >= B.Min.Z;
}

std::vector<int32> QueryItems(const FCollisionBoundsTree& Tree, const FBox& Region,
                              uint32 Kinds = FCollisionBoundsTree::AllKinds)
{
    std::vector<int32> Items;
    Tree.Query([&](const FBox& Box) { return Touch(Box, Region); },
               [&](int32 Item)
               {
                   Items.push_back(Item);
                   return true;
               },
               Kinds);
    std::sort(Items.begin(), Items.end());
    return Items;
}

FBox Cube(const FVector& Centre, double HalfSize)
{
    return FBox::BuildAABB(Centre, FVector(HalfSize));
}
}

TEST(CollisionBoundsTree, QueriesFindExactlyTheTouchedLeavesThroughChanges)
{
    std::mt19937 Random(7);
    auto Uniform = [&](double Low, double High) { return std::uniform_real_distribution<double>(Low, High)(Random); };
    auto RandomBox = [&] {
        return Cube({Uniform(-5000, 5000), Uniform(-5000, 5000), Uniform(0, 500)}, Uniform(5, 300));
    };

    FCollisionBoundsTree Tree;
    // What each item's leaf holds now (the stored box, which moves grow by the margin), by item.
    std::vector<FBox> Stored;
    std::vector<int32> Leaves;
    std::vector<bool> Alive;
    for (int32 Step = 0; Step < 3000; ++Step)
    {
        const int32 Action = Step < 1000 ? 0 : static_cast<int32>(Random() % 3);
        if (Action == 0 || Stored.empty())
        {
            const FBox Box = RandomBox();
            Leaves.push_back(Tree.Add(Box, static_cast<int32>(Stored.size())));
            Stored.push_back(Box);
            Alive.push_back(true);
            continue;
        }
        const int32 Item = static_cast<int32>(Random() % Stored.size());
        if (!Alive[Item])
        {
            continue;
        }
        if (Action == 1)
        {
            Tree.Remove(Leaves[Item]);
            Alive[Item] = false;
        }
        else
        {
            // Small steps stay inside the grown box; large ones move the leaf.
            const double Reach = Random() % 2 == 0 ? 3.0 : 800.0;
            const FBox Moved = Stored[Item].ShiftBy({Uniform(-Reach, Reach), Uniform(-Reach, Reach), 0});
            const bool bWasInside = Stored[Item].IsInsideOrOn(Moved.Min) && Stored[Item].IsInsideOrOn(Moved.Max);
            EXPECT_EQ(Tree.Update(Leaves[Item], Moved, 10.0), !bWasInside);
            Stored[Item] = Tree.GetBounds(Leaves[Item]);
            EXPECT_TRUE(Stored[Item].IsInsideOrOn(Moved.Min) && Stored[Item].IsInsideOrOn(Moved.Max));
        }
    }

    const int32 Living = static_cast<int32>(std::count(Alive.begin(), Alive.end(), true));
    EXPECT_EQ(Tree.GetNumLeaves(), Living);
    for (int32 Query = 0; Query < 200; ++Query)
    {
        const FBox Region = Cube({Uniform(-5000, 5000), Uniform(-5000, 5000), Uniform(0, 500)}, Uniform(1, 1500));
        std::vector<int32> Expected;
        for (int32 Item = 0; Item < static_cast<int32>(Stored.size()); ++Item)
        {
            if (Alive[Item] && Touch(Stored[Item], Region))
            {
                Expected.push_back(Item);
            }
        }
        EXPECT_EQ(QueryItems(Tree, Region), Expected) << "query " << Query;
    }
}

TEST(CollisionBoundsTree, StaysShallowWhenLeavesArriveInOrder)
{
    // A 64 x 64 grid of cover boxes added row by row, then a floor under all of them: the worst order for a tree
    // that only ever appends. A balanced tree of 4097 leaves has 13 levels.
    FCollisionBoundsTree Tree;
    for (int32 Row = 0; Row < 64; ++Row)
    {
        for (int32 Column = 0; Column < 64; ++Column)
        {
            Tree.Add(Cube({Row * 300.0, Column * 300.0, 100.0}, 100.0), Row * 64 + Column);
        }
    }
    Tree.Add(FBox({-100000, -100000, -100}, {100000, 100000, 0}), 4096);
    EXPECT_LE(Tree.GetHeight(), 26);

    // A small region in the middle of the grid sees its own box and the floor.
    const std::vector<int32> Expected = {32 * 64 + 32, 4096};
    EXPECT_EQ(QueryItems(Tree, Cube({32 * 300.0, 32 * 300.0, 50.0}, 60.0)), Expected);
}

TEST(CollisionBoundsTree, AVisitorCanStopTheWalk)
{
    FCollisionBoundsTree Tree;
    for (int32 Item = 0; Item < 10; ++Item)
    {
        Tree.Add(Cube({Item * 10.0, 0, 0}, 1.0), Item);
    }
    int32 Visited = 0;
    const bool bFinished = Tree.Query([](const FBox&) { return true; }, [&](int32) { return ++Visited < 3; });
    EXPECT_FALSE(bFinished);
    EXPECT_EQ(Visited, 3);

    FCollisionBoundsTree Empty;
    EXPECT_TRUE(Empty.Query([](const FBox&) { return true; }, [](int32) { return false; }));
    EXPECT_EQ(Empty.GetHeight(), 0);
}

TEST(CollisionBoundsTree, QueriesForSomeKindsFindExactlyTheirLeavesThroughChanges)
{
    // Leaves of four kinds that move far (so they are re-inserted and the nodes above them rotate), are removed and
    // change kind: a query for some kinds must meet every touched leaf of those kinds and no other, in both walks.
    std::mt19937 Random(3);
    auto Uniform = [&](double Low, double High) { return std::uniform_real_distribution<double>(Low, High)(Random); };
    auto RandomBox = [&] { return Cube({Uniform(-3000, 3000), Uniform(-3000, 3000), 0}, Uniform(5, 200)); };

    FCollisionBoundsTree Tree;
    std::vector<int32> Leaves;
    std::vector<uint32> Kinds;
    std::vector<bool> Alive;
    for (int32 Item = 0; Item < 400; ++Item)
    {
        Kinds.push_back(1u << (Random() % 4));
        Leaves.push_back(Tree.Add(RandomBox(), Item, Kinds.back()));
        Alive.push_back(true);
    }
    for (int32 Step = 0; Step < 600; ++Step)
    {
        const int32 Item = static_cast<int32>(Random() % Leaves.size());
        if (!Alive[Item])
        {
            continue;
        }
        switch (Step % 3)
        {
        case 0:
            Kinds[Item] = 1u << (Random() % 4);
            Tree.SetKinds(Leaves[Item], Kinds[Item]);
            break;
        case 1:
            Tree.Update(Leaves[Item], RandomBox(), 10.0);
            break;
        default:
            if (Step % 5 == 0)
            {
                Tree.Remove(Leaves[Item]);
                Alive[Item] = false;
            }
            break;
        }
    }

    for (int32 Query = 0; Query < 100; ++Query)
    {
        const uint32 Wanted = static_cast<uint32>(Random() % 15) + 1;
        const FBox Region = Cube({Uniform(-3000, 3000), Uniform(-3000, 3000), 0}, Uniform(1, 1500));
        std::vector<int32> Expected;
        for (int32 Item = 0; Item < static_cast<int32>(Leaves.size()); ++Item)
        {
            if (Alive[Item] && (Kinds[Item] & Wanted) != 0 && Touch(Tree.GetBounds(Leaves[Item]), Region))
            {
                Expected.push_back(Item);
            }
        }
        EXPECT_EQ(QueryItems(Tree, Region, Wanted), Expected) << "query " << Query;

        std::vector<int32> Nearest;
        const double Unbounded = 1.0;
        Tree.QueryNearestFirst(
            [&](const FBox& Box, double& OutEntry)
            {
                OutEntry = 0.0;
                return Touch(Box, Region);
            },
            [&](int32 Item)
            {
                Nearest.push_back(Item);
                return true;
            },
            Unbounded, Wanted);
        std::sort(Nearest.begin(), Nearest.end());
        EXPECT_EQ(Nearest, Expected) << "query " << Query;
    }
}
