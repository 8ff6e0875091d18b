// TMap and TSet keep insertion order; FName compares ignoring case and splits off a number; TArray's search and
// removal helpers.
#include "Core/Map.h"
#include "Core/Name.h"
#include "Core/Set.h"
#include "Core/String.h"

#include <gtest/gtest.h>

// Pins the ordering and identity rules of the containers and of names. Names and string keys
// compare ignoring case, and the spelling first seen is the one given back. Maps and sets iterate
// in the order of insertion: replacing a value keeps its place, while removing and adding again
// moves the entry to the end. Arrays report positions and removal counts, and stop the program on
// an index outside their range.
TEST(Name, CaseInsensitiveAndKeepsFirstSpelling)
{
    const FName First("HC.Data.Damage");
    const FName Second("hc.data.DAMAGE");
    EXPECT_EQ(First, Second);
    EXPECT_STREQ(*Second.ToString(), "HC.Data.Damage");
    EXPECT_FALSE(First == FName("HC.Data.Heal"));
    EXPECT_TRUE(FName().IsNone());
    EXPECT_TRUE(FName("").IsNone());
    EXPECT_TRUE(FName("none").IsNone());
    EXPECT_EQ(GetTypeHash(First), GetTypeHash(Second));
}

TEST(Name, ANumberedTextIsAnInternedBaseAndANumber)
{
    struct FCase
    {
        const char* Text;
        const char* Base;
        // The internal number: 0 for none, N + 1 for "_N".
        int32 Number;
    };
    // The stored number is one higher than the written one, so that Shot_0 differs from plain
    // Shot. Just the last suffix is split off, which makes A_1_2 the base A_1 with number 3.
    const FCase Cases[] = {
        {"Shot_0", "Shot", 1},
        {"Shot_12", "Shot", 13},
        {"HC.Bot_7", "HC.Bot", 8},
        {"Shot_01", "Shot_01", 0}, // a leading zero keeps the text whole
        {"Shot_", "Shot_", 0},
        {"_3", "_3", 0},
        {"Shot_1x", "Shot_1x", 0},
        {"Shot_2147483646", "Shot", 2147483647},
        {"Shot_2147483647", "Shot_2147483647", 0}, // too large to store plus one
        {"A_1_2", "A_1", 3},
    };
    for (const FCase& Case : Cases)
    {
        const FName Name(Case.Text);
        // The text must come back exactly. Shot_01 split into a base and 1 would print as Shot_1,
        // hence the rule on leading zeros.
        EXPECT_STREQ(*Name.ToString(), Case.Text);
        EXPECT_EQ(Name.GetNumber(), Case.Number) << Case.Text;
        EXPECT_STREQ(*FName(Name, 0).ToString(), Case.Base);
    }
    EXPECT_EQ(FName("shot_12"), FName("SHOT_12"));
    EXPECT_FALSE(FName("Shot_12") == FName("Shot_13"));
    EXPECT_FALSE(FName("Shot_1") == FName("Shot"));
    EXPECT_NE(GetTypeHash(FName("Shot_1")), GetTypeHash(FName("Shot_2")));
    // The constructor takes the internal number: 3 replaces the 10 of Shot_9 and prints as _2.
    EXPECT_EQ(FName(FName("Shot_9"), 3), FName("Shot_2"));
    // None_0 has the base None but the number 1, and both parts must be empty for a name to be
    // none.
    EXPECT_FALSE(FName("None_0").IsNone());
    // The index identifies the base alone, so comparing it without the number would treat Shot_3
    // and Shot as equal.
    EXPECT_EQ(FName("Shot_3").GetComparisonIndex(), FName("Shot").GetComparisonIndex());
}

TEST(Map, IteratesInInsertionOrderThroughReplaceAndRemove)
{
    TMap<FString, int32> Counts;
    Counts.Add("zeta", 1);
    Counts.Add("alpha", 2);
    Counts.Add("mid", 3);
    Counts.Add("ALPHA", 20); // same key ignoring case: value replaced, place kept
    EXPECT_EQ(Counts.Remove("zeta"), 1);
    EXPECT_EQ(Counts.Remove("zeta"), 0);
    Counts.Add("zeta", 4);

    TArray<FString> Keys;
    Counts.GetKeys(Keys);
    ASSERT_EQ(Keys.Num(), 3);
    EXPECT_STREQ(*Keys[0], "alpha");
    EXPECT_STREQ(*Keys[1], "mid");
    EXPECT_STREQ(*Keys[2], "zeta");
    EXPECT_EQ(Counts.FindRef("alpha"), 20);
    EXPECT_EQ(*Counts.Find("Zeta"), 4);
    EXPECT_EQ(Counts.Find("missing"), nullptr);
    EXPECT_EQ(Counts.FindRef("missing"), 0);

    // The values 20, 3, 4 become 20, 4, 3, so mid moves from second to third place and lookup by
    // key must follow it.
    Counts.ValueSort([](int32 A, int32 B) { return A > B; });
    EXPECT_STREQ(*Counts.begin()->Key, "alpha");
    EXPECT_EQ(Counts.FindRef("mid"), 3);
}

TEST(Set, KeepsOrderAndUniqueness)
{
    TSet<int32> Ids;
    bool bAlready = false;
    Ids.Add(5);
    Ids.Add(2);
    Ids.Add(5, &bAlready);
    EXPECT_TRUE(bAlready);
    // Removing the first element closes the gap. Filling it with the next added value would give
    // 9, 2 instead of 2, 9.
    Ids.Remove(5);
    Ids.Add(9);
    const TArray<int32> Ordered = Ids.Array();
    EXPECT_EQ(Ordered, (TArray<int32>{2, 9}));
}

TEST(Array, SearchAndRemoval)
{
    TArray<int32> Values{4, 1, 4, 3};
    EXPECT_EQ(Values.Find(4), 0);
    EXPECT_EQ(Values.FindLast(4), 2);
    EXPECT_EQ(Values.Find(7), INDEX_NONE);
    // The value 3 is already at index 3, so that index is returned and nothing is added.
    EXPECT_EQ(Values.AddUnique(3), 3);
    EXPECT_EQ(Values.Remove(4), 2);
    EXPECT_EQ(Values, (TArray<int32>{1, 3}));
    EXPECT_EQ(Values.Last(), 3);
    EXPECT_EQ(Values.Pop(), 3);
    EXPECT_EQ(Values.Num(), 1);
    EXPECT_FALSE(Values.IsValidIndex(1));
}

TEST(ArrayDeathTest, OutOfBoundsIndexStopsWithAMessage)
{
    TArray<int32> Empty;
    // Last asks for index size - 1, which is -1 here. The statement runs in a child process, so
    // its abort does not end the test run.
    EXPECT_DEATH((void)Empty.Last(), "Array index out of bounds: -1 from an array of size 0");
}
