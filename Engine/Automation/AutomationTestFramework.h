// The registry of automation scenarios and the runner that runs them by name and reports each result.
#pragma once

#include "Core/Array.h"
#include "Core/String.h"

#include <cstdio>

class FAutomationTestBase;

struct FAutomationTestResult
{
    FString Name;
    bool bPassed = false;
    // The failed checks and errors the scenario recorded, in order.
    TArray<FString> Errors;
    // Error and Warning lines logged while it ran: shown with the result, never deciding it.
    TArray<FString> LoggedProblems;
};

class FAutomationTestFramework
{
public:
    static FAutomationTestFramework& Get();

    void RegisterAutomationTest(FAutomationTestBase* Test);
    void UnregisterAutomationTest(FAutomationTestBase* Test);

    // Registered names, sorted, of the scenarios whose flags hold every bit of RequiredFlags.
    TArray<FString> GetTestNames(uint32 RequiredFlags = 0) const;
    FAutomationTestBase* FindTest(const FString& BeautifiedName) const;

    // Names equal to Filter, or beginning with Filter and a dot; "Halcrest" selects "Halcrest.*".
    TArray<FString> FindTestsMatching(const FString& Filter) const;

    // Runs one scenario. It passes when it recorded no error and its body returned true.
    FAutomationTestResult RunTest(FAutomationTestBase& Test);

    // Runs the matching scenarios one after another, printing a line per scenario to Out and then
    // "N passed, N failed". Returns the process exit code: 0 when all passed (and at least one ran).
    int32 RunTestsMatching(const FString& Filter, FILE* Out);

    // Prints the registered names, one per line.
    void ListTests(FILE* Out) const;

    // A scenario that stops the process (a failed check() or CastChecked) is reported failed, with the tally
    // so far, before the process ends.
    void ReportFatalError(const char* Message);

private:
    FAutomationTestFramework();

    TArray<FAutomationTestBase*> Tests;
    FAutomationTestBase* CurrentTest = nullptr;
    FILE* ReportOut = nullptr;
    int32 PassedSoFar = 0;
    int32 FailedSoFar = 0;
};
