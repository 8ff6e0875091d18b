// Scenario registry and runner: one world-free call per scenario, its checks and logged problems collected.
#include "Automation/AutomationTestFramework.h"

#include "Automation/AutomationTest.h"
#include "Core/Assert.h"
#include "Core/Log.h"

namespace
{
// Collects Error and Warning lines while a scenario runs.
class FProblemCollector final : public FOutputDevice
{
public:
    // Keeps a reference to the caller's array and writes straight into it, so the array must
    // outlive the collector.
    explicit FProblemCollector(TArray<FString>& InLines) : Lines(InLines) {}
    void Serialize(const char* Text, ELogVerbosity::Type Verbosity, const char* Category) override
    {
        // More serious messages have lower values, so this takes warnings and whatever is graver,
        // and drops ordinary log lines.
        if (Verbosity <= ELogVerbosity::Warning)
        {
            Lines.Add(FString::Printf("%s: %s: %s", Category, ELogVerbosity::ToString(Verbosity), Text));
        }
    }

private:
    TArray<FString>& Lines;
};

void PrintResult(FILE* Out, const FAutomationTestResult& Result)
{
    if (Result.bPassed)
    {
        std::fprintf(Out, "%s PASS\n", *Result.Name);
    }
    else
    {
        std::fprintf(Out, "%s FAIL: %s\n", *Result.Name, *FString::Join(Result.Errors, " | "));
    }
    // Logged problems are shown for passed scenarios as well; they do not decide the result.
    for (const FString& Problem : Result.LoggedProblems)
    {
        std::fprintf(Out, "    %s\n", *Problem);
    }
    // Flushed after each scenario, so its lines are already out if a later one brings the process
    // down.
    std::fflush(Out);
}

void ReportFatalDuringTest(const char* Message)
{
    FAutomationTestFramework::Get().ReportFatalError(Message);
}
}

// Writes the lines that RunTestsMatching will not reach when a fatal error ends the process. The
// running scenario is counted as failed: after 3 passes and 1 failure it prints "3 passed, 2
// failed". Outside a scenario it prints nothing.
void FAutomationTestFramework::ReportFatalError(const char* Message)
{
    if (CurrentTest == nullptr)
    {
        return;
    }
    // ReportOut is set only during RunTestsMatching; a direct call of RunTest leaves it null, and
    // the report goes to stdout.
    FILE* Out = ReportOut != nullptr ? ReportOut : stdout;
    std::fprintf(Out, "%s FAIL: stopped: %s\n", *CurrentTest->GetBeautifiedTestName(), Message);
    std::fprintf(Out, "%d passed, %d failed\n", PassedSoFar, FailedSoFar + 1);
    std::fflush(Out);
}

FAutomationTestFramework::FAutomationTestFramework()
{
    FDebug::AddFatalErrorHandler(&ReportFatalDuringTest);
}

FAutomationTestFramework& FAutomationTestFramework::Get()
{
    static FAutomationTestFramework Framework;
    return Framework;
}

// Stores the pointer without owning it. The test may still be under construction here, so none of
// its virtual methods may be called.
void FAutomationTestFramework::RegisterAutomationTest(FAutomationTestBase* Test)
{
    Tests.Add(Test);
}

void FAutomationTestFramework::UnregisterAutomationTest(FAutomationTestBase* Test)
{
    Tests.Remove(Test);
}

TArray<FString> FAutomationTestFramework::GetTestNames(uint32 RequiredFlags) const
{
    TArray<FString> Names;
    for (const FAutomationTestBase* Test : Tests)
    {
        // All the required bits must be present, so 0 selects every test.
        if ((Test->GetTestFlags() & RequiredFlags) == RequiredFlags)
        {
            Names.Add(Test->GetBeautifiedTestName());
        }
    }
    // Registration follows static initialisation, whose order across files is not fixed; sorting
    // makes lists and runs repeatable.
    Names.Sort([](const FString& A, const FString& B) { return A.Compare(B, ESearchCase::CaseSensitive) < 0; });
    return Names;
}

// The name must match exactly, case included. If two tests share a name, the one registered first
// is returned.
FAutomationTestBase* FAutomationTestFramework::FindTest(const FString& BeautifiedName) const
{
    for (FAutomationTestBase* Test : Tests)
    {
        if (Test->GetBeautifiedTestName().Equals(BeautifiedName, ESearchCase::CaseSensitive))
        {
            return Test;
        }
    }
    return nullptr;
}

// The added dot keeps matches to whole name parts: "Game.Boss" finds "Game.Boss" and
// "Game.Boss.Shot" but not "Game.BossRush".
TArray<FString> FAutomationTestFramework::FindTestsMatching(const FString& Filter) const
{
    return GetTestNames().FilterByPredicate([&Filter](const FString& Name) {
        return Name.Equals(Filter, ESearchCase::CaseSensitive) ||
               Name.StartsWith(Filter + ".", ESearchCase::CaseSensitive);
    });
}

FAutomationTestResult FAutomationTestFramework::RunTest(FAutomationTestBase& Test)
{
    FAutomationTestResult Result;
    Result.Name = Test.GetBeautifiedTestName();
    Test.ClearExecutionInfo();

    FProblemCollector Collector(Result.LoggedProblems);
    // From here to RemoveOutputDevice the log holds the address of a local; a new return in
    // between would leave it dangling.
    GLog->AddOutputDevice(&Collector);
    // Marks the scenario that ReportFatalError names, and is cleared as soon as RunTest returns.
    CurrentTest = &Test;
    TArray<FString> Names;
    TArray<FString> Parameters;
    Test.GetTests(Names, Parameters);
    const bool bReturned = Test.RunTest(Parameters.IsEmpty() ? FString() : Parameters[0]);
    CurrentTest = nullptr;
    GLog->RemoveOutputDevice(&Collector);

    Result.Errors = Test.GetErrors();
    // A scenario that returned false without a recorded error gets one here, so bPassed can rest
    // on the error list alone.
    if (!bReturned && Result.Errors.IsEmpty())
    {
        Result.Errors.Add("the scenario reported failure");
    }
    Result.bPassed = Result.Errors.IsEmpty();
    return Result;
}

int32 FAutomationTestFramework::RunTestsMatching(const FString& Filter, FILE* Out)
{
    const TArray<FString> Names = FindTestsMatching(Filter);
    if (Names.IsEmpty())
    {
        std::fprintf(Out, "No automation scenario matches '%s'.\n0 passed, 0 failed\n", *Filter);
        // No match counts as failure, so a mistyped filter cannot look like a successful run.
        return 1;
    }
    ReportOut = Out;
    PassedSoFar = 0;
    FailedSoFar = 0;
    for (const FString& Name : Names)
    {
        // The names come from the registered tests, so FindTest finds each one as long as no
        // scenario unregisters another.
        const FAutomationTestResult Result = RunTest(*FindTest(Name));
        PrintResult(Out, Result);
        ++(Result.bPassed ? PassedSoFar : FailedSoFar);
    }
    std::fprintf(Out, "%d passed, %d failed\n", PassedSoFar, FailedSoFar);
    std::fflush(Out);
    ReportOut = nullptr;
    // 0 when everything passed and 1 otherwise, in the manner of a process exit code.
    return FailedSoFar == 0 ? 0 : 1;
}

void FAutomationTestFramework::ListTests(FILE* Out) const
{
    for (const FString& Name : GetTestNames())
    {
        std::fprintf(Out, "%s\n", *Name);
    }
}
