// Tests of the toggle set's drop order and its small rules.
#include "HalcrestCore/ToggleSet.h"

#include <gtest/gtest.h>

using namespace HalcrestCore;

// Checks a set of four toggles that are switched off one at a time in the fixed id order 2, 1, 0,
// 3. NextToDrop names the next candidate without changing anything, DropNext switches it off, and
// CountOn shows how many remain. The free functions and ApplyDropRule are checked on small tables
// of values.
TEST(ToggleSet, NewSetIsAllOnInIdOrder)
{
    const ToggleSet Set;
    for (int32_t Index = 0; Index < 4; ++Index)
    {
        EXPECT_EQ(Set.entries[Index].id, Index);
        EXPECT_TRUE(Set.entries[Index].on);
    }
    EXPECT_EQ(Set.CountOn(), 4u);
    int32_t Next = -1;
    EXPECT_TRUE(Set.NextToDrop(Next));
    EXPECT_EQ(Next, 2);

    const ToggleEntry Entry;
    EXPECT_EQ(Entry.id, 0);
    EXPECT_TRUE(Entry.on);
}

TEST(ToggleSet, DropsInPriorityOrderUntilNoneIsOn)
{
    ToggleSet Set;
    for (const int32_t Expected : {2, 1, 0, 3})
    {
        int32_t Next = -1;
        ASSERT_TRUE(Set.NextToDrop(Next));
        EXPECT_EQ(Next, Expected);
        EXPECT_TRUE(Set.DropNext());
        // A new set has each id at the index of the same number, so the id can serve as the index
        // here.
        EXPECT_FALSE(Set.entries[Expected].on);
    }
    EXPECT_EQ(Set.CountOn(), 0u);
    EXPECT_FALSE(Set.DropNext());
    int32_t Untouched = 42;
    EXPECT_FALSE(Set.NextToDrop(Untouched));
    // When nothing is on, the output argument keeps the caller's value, so the return value must
    // be checked first.
    EXPECT_EQ(Untouched, 42);
}

TEST(ToggleSet, DropSkipsEntriesAlreadyOffOrMissing)
{
    ToggleSet Set;
    // With 1 already off the order becomes 2, 0, 3, and two drops leave 3 on.
    Set.entries[1].on = false;
    EXPECT_TRUE(Set.DropNext());
    EXPECT_FALSE(Set.entries[2].on);
    EXPECT_TRUE(Set.DropNext());
    EXPECT_FALSE(Set.entries[0].on);
    EXPECT_TRUE(Set.entries[3].on);

    // Ids are searched, not positions: with no entry of id 2 the first entry of id 1 goes next.
    ToggleSet Renumbered;
    Renumbered.entries[2].id = 1;
    EXPECT_TRUE(Renumbered.DropNext());
    EXPECT_FALSE(Renumbered.entries[1].on);
    EXPECT_TRUE(Renumbered.entries[2].on);
    EXPECT_TRUE(Renumbered.DropNext());
    // The ids are now 0, 1, 1, 3. After entry 1 is off, the second entry with id 1 is passed over
    // and the search moves on to id 0.
    EXPECT_FALSE(Renumbered.entries[0].on);
}

TEST(ToggleSet, DropRuleFiresOnlyForFourAndOne)
{
    struct Case
    {
        int32_t X, Y;
        uint32_t OnAfter;
    };
    // The order of the arguments counts: (4, 1) drops one toggle, (1, 4) none.
    const Case Cases[] = {{4, 1, 3}, {4, 2, 4}, {3, 1, 4}, {1, 4, 4}};
    for (const Case& C : Cases)
    {
        ToggleSet Set;
        Set.ApplyDropRule(C.X, C.Y);
        EXPECT_EQ(Set.CountOn(), C.OnAfter) << C.X << ", " << C.Y;
        EXPECT_EQ(DropCountFor(C.X, C.Y), static_cast<int32_t>(4 - C.OnAfter));
    }
}

TEST(ToggleSet, OneLineRules)
{
    ToggleSet Set;
    EXPECT_EQ(Set.CountOnUnless(true), 0u);
    EXPECT_EQ(Set.CountOnUnless(false), 4u);
    Set.DropNext();
    EXPECT_EQ(Set.CountOnUnless(false), 3u);

    EXPECT_TRUE(FlagAndMoreThanFour(5, true));
    // Exactly four is not enough.
    EXPECT_FALSE(FlagAndMoreThanFour(4, true));
    EXPECT_FALSE(FlagAndMoreThanFour(9, false));

    EXPECT_TRUE(IsZero(0));
    EXPECT_FALSE(IsZero(-1));
    EXPECT_FALSE(IsZero(1));
}
