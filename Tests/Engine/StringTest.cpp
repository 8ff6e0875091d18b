// FString: case rules, slicing, splitting and printf formatting.
#include "Core/String.h"

#include <gtest/gtest.h>

// Pins down the text rules that callers of FString rely on, each test working on literals with no
// shared state. Operators and hashing ignore case, while Equals respects it unless told otherwise.
// The later tests fix what happens at the edges: positions outside the text, missing separators,
// empty pieces and rounding.
TEST(String, EqualityAndHashIgnoreCase)
{
    EXPECT_TRUE(FString("Keep") == FString("KEEP"));
    EXPECT_FALSE(FString("Keep").Equals("KEEP"));
    // Strings that compare equal must hash equally, or a hashed lookup could miss a key that
    // differs only in case.
    EXPECT_EQ(GetTypeHash(FString("Arrange")), GetTypeHash(FString("ARRANGE")));
    EXPECT_TRUE(FString("abc") < FString("ABD"));
}

TEST(String, EqualsInEitherCaseRule)
{
    // "relaod" has the right length but swapped letters, and "reloads" only adds a letter, so
    // neither a length check nor a prefix check alone would pass.
    const struct
    {
        const char* A;
        const char* B;
        bool bSameCase;
        bool bIgnoringCase;
    } Cases[] = {{"reload", "reload", true, true}, {"Reload", "rELOAD", false, true}, {"reload", "relaod", false, false},
                 {"reload", "reloads", false, false}, {"", "", true, true},           {"", "a", false, false}};
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(FString(Case.A).Equals(Case.B, ESearchCase::CaseSensitive), Case.bSameCase) << Case.A << Case.B;
        EXPECT_EQ(FString(Case.A).Equals(Case.B, ESearchCase::IgnoreCase), Case.bIgnoringCase) << Case.A << Case.B;
    }
}

TEST(String, PrintfSpecifiers)
{
    const FString Name("rifle");
    // The decimals cover rounding: 2.5 and 0.25 are exact ties and go to the even digit, giving 2
    // and 0.2, while 1.005 is stored slightly below its written value and gives 1.00.
    struct
    {
        FString Actual;
        const char* Expected;
    } const Cases[] = {
        {FString::Printf("%s|%hs", *Name, "narrow"), "rifle|narrow"},
        {FString::Printf("%d %u %llu", -3, 7u, 18446744073709551615ull), "-3 7 18446744073709551615"},
        {FString::Printf("%.0f %.1f %.2f %.3f", 2.5, 0.25, 1.005, 1.0 / 3.0), "2 0.2 1.00 0.333"},
        {FString::Printf("%05d|%-4d|%6.2f", 42, 7, 3.14159), "00042|7   |  3.14"},
        {FString::Printf("100%% %hs", "sure"), "100% sure"},
        {FString::Printf("%hd", static_cast<short>(12)), "12"},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_STREQ(*Case.Actual, Case.Expected);
    }
}

TEST(String, SlicingClampsToTheText)
{
    const FString Text("Halcrest");
    EXPECT_STREQ(*Text.Left(3), "Hal");
    EXPECT_STREQ(*Text.Left(99), "Halcrest");
    EXPECT_STREQ(*Text.Right(4), "rest");
    // Positions count from zero, so index 3 is the "c".
    EXPECT_STREQ(*Text.Mid(3, 2), "cr");
    EXPECT_STREQ(*Text.Mid(20), "");
    EXPECT_STREQ(*Text.LeftChop(4), "Halc");
    EXPECT_STREQ(*Text.RightChop(-1), "Halcrest");
}

TEST(String, SplitAndParse)
{
    FString Left;
    FString Right;
    // The first separator splits, so later ones stay in the right part.
    EXPECT_TRUE(FString("key=value=more").Split("=", &Left, &Right));
    EXPECT_STREQ(*Left, "key");
    EXPECT_STREQ(*Right, "value=more");
    EXPECT_FALSE(FString("novalue").Split("=", &Left, &Right));

    TArray<FString> Parts;
    // Empty pieces are dropped by default, leaving "a", "b" and " c"; spaces are not trimmed.
    EXPECT_EQ(FString("a;;b; c").ParseIntoArray(Parts, ";"), 3);
    EXPECT_STREQ(*Parts[2], " c");
    EXPECT_EQ(FString("  one\ttwo \n three ").ParseIntoArrayWS(Parts), 3);
    EXPECT_STREQ(*Parts[1], "two");
    // Passing false keeps the empty piece between the separators, so the three are now "a", "" and
    // "b".
    EXPECT_EQ(FString("a;;b").ParseIntoArray(Parts, ";", false), 3);
}

TEST(String, ReplaceAndNumbers)
{
    EXPECT_STREQ(*FString("Shot_SHOT_shot").Replace("shot", "x"), "x_x_x");
    EXPECT_STREQ(*FString("Shot_SHOT").Replace("shot", "x", ESearchCase::CaseSensitive), "Shot_SHOT");
    EXPECT_TRUE(FString("-12.5").IsNumeric());
    EXPECT_FALSE(FString("1e5").IsNumeric());
    EXPECT_FALSE(FString("-").IsNumeric());
    EXPECT_STREQ(*FString::SanitizeFloat(2.0), "2.0");
    EXPECT_STREQ(*FString::SanitizeFloat(0.25), "0.25");
}
