// Map URLs: the map and its options, what is refused, and option look-up by key.
#include "World/URL.h"

#include <gtest/gtest.h>

// Feeds text to FURL::Parse and checks the map, the options and the error it leaves, then looks
// options up by key. The error text is filled exactly when parsing fails.
TEST(WorldURL, ParsesTheMapAndItsOptionsAndRefusesWhatCannotBeAMap)
{
    struct FCase
    {
        const char* Text;
        bool bValid;
        const char* Map;
        int32 Options;
    };
    const FCase Cases[] = {
        {"Foundry", true, "Foundry", 0},
        {"Foundry?Session=true?Bots=5", true, "Foundry", 2},
        {"/Game/Maps/Foundry.Foundry??Listen", true, "/Game/Maps/Foundry.Foundry", 1},
        {"?Session", true, "", 1},
        {"", true, "", 0},
        {"../Saved/Foundry", false, "", 0},
        {"Foundry Two", false, "", 0},
        {"Foundry?Bad Option", false, "", 0},
        {"C:\\Maps\\Foundry", false, "", 0},
    };
    for (const FCase& Case : Cases)
    {
        FURL URL;
        FString Error;
        EXPECT_EQ(FURL::Parse(Case.Text, URL, Error), Case.bValid) << Case.Text;
        EXPECT_EQ(Error.IsEmpty(), Case.bValid) << Case.Text;
        if (Case.bValid)
        {
            EXPECT_EQ(URL.Map, Case.Map) << Case.Text;
            EXPECT_EQ(URL.Op.Num(), Case.Options) << Case.Text;
        }
    }
    FURL URL;
    FString Error;
    ASSERT_TRUE(FURL::Parse("/Game/Maps/Foundry.Foundry?A=1", URL, Error));
    EXPECT_EQ(URL.GetMapName(), "Foundry");
    EXPECT_EQ(URL.ToString(), "/Game/Maps/Foundry.Foundry?A=1");
}

TEST(WorldURL, OptionsAreFoundByTheirKeyIgnoringCase)
{
    FURL URL;
    FString Error;
    // Sessions must not match a search for Session, and Name is split at its first "=" so the rest
    // stays in the value.
    ASSERT_TRUE(FURL::Parse("Arena?session=0?Sessions=1?Name=a=b?=x", URL, Error));
    EXPECT_TRUE(URL.HasOption("Session"));
    EXPECT_EQ(URL.GetOption("SESSION", "none"), "0");
    EXPECT_EQ(URL.GetOption("Name", "none"), "a=b");
    EXPECT_FALSE(URL.HasOption("Missing"));
    EXPECT_EQ(URL.GetOption("Missing", "none"), "none");
    EXPECT_TRUE(URL.HasOption("=x")); // nothing before "=": the whole option is its key

    EXPECT_TRUE(URL.AddOption("Session=1"));
    EXPECT_EQ(URL.GetOption("Session", ""), "1");
    // Still four, because adding a key that is present replaces its value instead of adding an
    // entry.
    EXPECT_EQ(URL.Op.Num(), 4);
    EXPECT_FALSE(URL.AddOption("two words"));
}
