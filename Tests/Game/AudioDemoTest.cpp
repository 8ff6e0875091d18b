// The audio demo command: its 24 lines in order with every layer's gain and asset, and what it leaves behind.
#include "Console/ConsoleManager.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"
#include "HCWeaponAudio.h"
#include "HCWeaponComponent.h"
#include "HCWeaponScenarioActors.h"
#include "VerbosityLogCapture.h"

#include <gtest/gtest.h>

// Runs the console command in a small world and checks both what it logs and the state it leaves
// on the player. The log is captured only after the player has spawned and settled, then filtered
// down to the demo's own lines. Those must run through weapon, place and distance in nested order,
// 3 x 2 x 4 = 24. The second test runs the command in a world with no player and expects silence.
TEST(AudioDemo, LogsEveryWeaponOutdoorsAndIndoorsAtFourDistancesAndEndsOnTheIndoorCannon)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = SpawnPlayerAt(TestWorld, FVector(0.0, 0.0, 90.0));
    TestWorld.Step(5);
    FVerbosityLogCapture Log(ELogVerbosity::Display);
    IConsoleManager::Get().Exec(TEXT("hc.AudioDemo ignored arguments"), TestWorld.World);

    std::vector<std::string> Lines;
    for (const std::string& Line : Log.Lines)
    {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (Line.rfind("HC_AUDIO ", 0) == 0)
        {
            Lines.push_back(Line);
        }
    }
    // Fatal, because the loops below index the lines without a bounds check.
    ASSERT_EQ(Lines.size(), 24u);
    int32 Index = 0;
    for (const char* Weapon : {"rifle", "smg", "cannon"})
    {
        for (const char* Place : {"outdoors", "indoors"})
        {
            for (const char* Distance : {"5m:", "20m:", "50m:", "100m:"})
            {
                const std::string Prefix = std::string("HC_AUDIO ") + Weapon + " " + Place + " " + Distance;
                EXPECT_EQ(Lines[Index].rfind(Prefix, 0), 0u) << Lines[Index];
                ++Index;
            }
        }
    }
    EXPECT_EQ(Lines[0], "HC_AUDIO rifle outdoors 5m: rifle_mechanism(0.66) rifle_report(1.00) rifle_tail(0.56)");
    EXPECT_EQ(Lines.back().find("no asset"), std::string::npos) << "every shipped layer has its sound";

    const UHCWeaponAudio* Audio = Player->FindComponentByClass<UHCWeaponAudio>();
    // The last combination stays in force: the demo does not restore the weapon or the listener's
    // surroundings.
    EXPECT_EQ(Audio->WeaponId, FName("cannon"));
    EXPECT_TRUE(Audio->bListenerIndoors);
    EXPECT_EQ(Player->GetWeapon()->Definition.WeaponId, FName("PlasmaCannon"));
}

TEST(AudioDemo, DoesNothingWithoutAPlayerCharacter)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    FVerbosityLogCapture Log(ELogVerbosity::Display);
    IConsoleManager::Get().Exec(TEXT("hc.AudioDemo"), TestWorld.World);
    EXPECT_TRUE(Log.Lines.empty());
}
