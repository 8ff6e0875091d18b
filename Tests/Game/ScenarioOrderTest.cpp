// The raid's scenarios in one process and in ten shuffled orders: each passes whatever ran before it, so the bots'
// movement and the bot match hold their thresholds by design, not by the state an earlier scenario left.
#include "Automation/AutomationTest.h"
#include "Automation/AutomationTestFramework.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

TEST(RaidScenarioOrder, EveryScenarioPassesInTenShuffledOrders)
{
    FAutomationTestFramework& Framework = FAutomationTestFramework::Get();
    std::vector<std::string> Names;
    for (const char* Prefix : {"Halcrest.Session", "Halcrest.Bots", "Halcrest.Hud", "Halcrest.Input"})
    {
        for (const FString& Name : Framework.FindTestsMatching(Prefix))
        {
            Names.push_back(Name.ToStdString());
        }
    }
    ASSERT_EQ(Names.size(), 16u);

    std::mt19937 Shuffler(20261219u);
    for (int32 Run = 0; Run < 10; ++Run)
    {
        std::shuffle(Names.begin(), Names.end(), Shuffler);
        for (const std::string& Name : Names)
        {
            FAutomationTestBase* Scenario = Framework.FindTest(FString(Name.c_str()));
            ASSERT_NE(Scenario, nullptr) << Name;
            const FAutomationTestResult Result = Framework.RunTest(*Scenario);
            std::string Errors;
            for (const FString& Error : Result.Errors)
            {
                Errors += Error.ToStdString() + "\n";
            }
            EXPECT_TRUE(Result.bPassed) << "run " << Run << ": " << Name << "\n" << Errors;
        }
    }
}
