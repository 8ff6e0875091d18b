// The automation framework: checks that record without stopping, results that a failed check decides, flag
// filters and name filters.
#include "Automation/AutomationTest.h"
#include "Automation/AutomationTestFramework.h"
#include "Core/Log.h"

#include <gtest/gtest.h>

// Registers three small scenarios with the automation framework, then uses gtest cases to look
// them up by name, run them and compare the recorded results. The gtest cases never call a
// scenario body themselves, and two of the scenarios are meant to fail. GChecksAfterFailure
// carries evidence from a scenario body back to the gtest case that ran it. The filter case
// compares whole lists, so another scenario with the same filter flag in this program would change
// what it expects.
constexpr uint32 GameFlags = EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter;

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FEngineTestPassing, "EngineSelf.Checks.Passing", GameFlags)
bool FEngineTestPassing::RunTest(const FString&)
{
    // The int and unsigned pair needs a comparison that accepts mixed types; the near misses of
    // 0.00005 below pass within a tolerance.
    TestEqual(TEXT("whole"), 3, 3u);
    TestEqual(TEXT("real"), 15.00005f, 15.0f);
    TestEqual(TEXT("text"), FString("a"), TEXT("a"));
    TestEqualInsensitive(TEXT("text ignoring case"), FString("ABC"), FString("abc"));
    TestEqual(TEXT("name"), FName("Bulwark"), FName("BULWARK"));
    int32 Value = 0;
    TestNotNull(TEXT("pointer"), &Value);
    TestNull(TEXT("null"), static_cast<int32*>(nullptr));
    TestEqual(TEXT("colour"), FColor(120, 190, 255), FColor(120, 190, 255));
    TestEqual(TEXT("linear colour"), FLinearColor(1.0f, 0.6f, 0.05f), FLinearColor(1.0f, 0.60005f, 0.05f));
    TestEqual(TEXT("vector"), FVector(1, 2, 3), FVector(1, 2, 3.00005));
    // The warning is the one problem the result is expected to log, so a second one here would
    // break that count.
    UE_LOG(LogTemp, Warning, TEXT("a warning does not fail a scenario"));
    return true;
}

int32 GChecksAfterFailure = 0;

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FEngineTestFailingCheck, "EngineSelf.Checks.FailingCheck", GameFlags)
bool FEngineTestFailingCheck::RunTest(const FString&)
{
    TestEqual(TEXT("core version"), 2, 1);
    ++GChecksAfterFailure; // a failed check does not stop the body
    TestNotNull(TEXT("thing"), static_cast<int32*>(nullptr));
    // NaN makes every ordered comparison false, so a check that only asked whether the difference
    // exceeds a tolerance would let it through. It must count as one of the four errors.
    TestEqual(TEXT("nan"), std::nan(""), 0.0);
    TestEqual(TEXT("colour"), FColor(255, 150, 120), FColor(180, 255, 180));
    return true; // returning true does not pass a scenario whose checks failed
}

// Makes no checks, so its failure comes from the return value alone.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FEngineTestSmoke, "EngineSelf.Other", EAutomationTestFlags::SmokeFilter)
bool FEngineTestSmoke::RunTest(const FString&)
{
    return false;
}

TEST(Automation, RegisteredScenarioAnswersItsQueries)
{
    FAutomationTestBase* Test = FAutomationTestFramework::Get().FindTest("EngineSelf.Checks.Passing");
    ASSERT_NE(Test, nullptr);
    EXPECT_EQ(Test->GetTestFlags(), 0x0400001Fu);
    EXPECT_STREQ(*Test->GetTestName(), "FEngineTestPassing");
    EXPECT_FALSE(Test->IsComplexTask());
    EXPECT_EQ(Test->GetRequiredDeviceNum(), 1);
    EXPECT_TRUE(Test->GetTestSourceFileName().EndsWith("AutomationTest.cpp"));
    // Adding or removing a line above that registration changes this number.
    EXPECT_EQ(Test->GetTestSourceFileLine(), 11); // the line of its registration
    TArray<FString> Names;
    TArray<FString> Commands;
    Test->GetTests(Names, Commands);
    EXPECT_EQ(Names, (TArray<FString>{"EngineSelf.Checks.Passing"}));
    EXPECT_EQ(Commands, (TArray<FString>{""}));
}

TEST(Automation, FailedChecksFailTheScenarioWhateverItReturns)
{
    FAutomationTestFramework& Framework = FAutomationTestFramework::Get();
    const FAutomationTestResult Passing = Framework.RunTest(*Framework.FindTest("EngineSelf.Checks.Passing"));
    EXPECT_TRUE(Passing.bPassed);
    ASSERT_EQ(Passing.LoggedProblems.Num(), 1);
    EXPECT_TRUE(Passing.LoggedProblems[0].Contains("a warning does not fail a scenario"));

    // Reset here because the counter outlives a run and would keep growing if the scenario ran
    // twice.
    GChecksAfterFailure = 0;
    const FAutomationTestResult Failing = Framework.RunTest(*Framework.FindTest("EngineSelf.Checks.FailingCheck"));
    EXPECT_FALSE(Failing.bPassed);
    EXPECT_EQ(GChecksAfterFailure, 1);
    // One error for each failed check, in call order, which the indexes below rely on.
    ASSERT_EQ(Failing.Errors.Num(), 4);
    EXPECT_STREQ(*Failing.Errors[0], "Expected 'core version' to be 1, but it was 2.");
    EXPECT_STREQ(*Failing.Errors[1], "Expected 'thing' to be not null.");

    const FAutomationTestResult ReturnedFalse = Framework.RunTest(*Framework.FindTest("EngineSelf.Other"));
    EXPECT_FALSE(ReturnedFalse.bPassed);
}

TEST(Automation, FiltersByFlagsAndByName)
{
    FAutomationTestFramework& Framework = FAutomationTestFramework::Get();
    // The expected order is by name: FailingCheck comes first although Passing is registered
    // before it.
    EXPECT_EQ(Framework.GetTestNames(EAutomationTestFlags::ProductFilter),
              (TArray<FString>{"EngineSelf.Checks.FailingCheck", "EngineSelf.Checks.Passing"}));
    EXPECT_EQ(Framework.GetTestNames(EAutomationTestFlags::SmokeFilter), (TArray<FString>{"EngineSelf.Other"}));
    EXPECT_EQ(Framework.FindTestsMatching("EngineSelf.Checks").Num(), 2);
    EXPECT_EQ(Framework.FindTestsMatching("EngineSelf.Checks.Passing").Num(), 1);
    EXPECT_TRUE(Framework.FindTestsMatching("EngineSelf.Check").IsEmpty()); // a prefix must end at a dot
}
