// The checks of the automation test base.
#include "Automation/AutomationTest.h"

#include "Automation/AutomationTestFramework.h"

// Runs before the derived part of the test exists, so registration may only store the pointer and
// must not call the virtual methods. Get() creates the framework on first use, which lets static
// tests register in whatever order their files are initialised.
FAutomationTestBase::FAutomationTestBase(const FString& InName, bool bInComplexTask)
    : TestName(InName), bComplexTask(bInComplexTask)
{
    FAutomationTestFramework::Get().RegisterAutomationTest(this);
}

// Takes the pointer back out, so the registry never holds a destroyed test. For a static test the
// framework was completed inside the constructor, and is therefore destroyed after it.
FAutomationTestBase::~FAutomationTestBase()
{
    FAutomationTestFramework::Get().UnregisterAutomationTest(this);
}

bool FAutomationTestBase::TestTrue(const TCHAR* What, bool bValue)
{
    if (!bValue)
    {
        AddError(FString::Printf("Expected '%s' to be true.", What));
    }
    return bValue;
}

bool FAutomationTestBase::TestFalse(const TCHAR* What, bool bValue)
{
    if (bValue)
    {
        AddError(FString::Printf("Expected '%s' to be false.", What));
    }
    return !bValue;
}

// The bound is inclusive and absolute, not scaled to the size of the values: with a tolerance of
// 0.0001, 1.00005 passes for 1 and 1.0002 does not.
bool FAutomationTestBase::TestNearlyEqual(const TCHAR* What, double Actual, double Expected, double Tolerance)
{
    // NaN never equals anything, also not within a tolerance.
    if (std::abs(Actual - Expected) <= Tolerance)
    {
        return true;
    }
    AddError(FString::Printf("Expected '%s' to be %.6f, but it was %.6f within tolerance %.6f.", What, Expected,
                             Actual, Tolerance));
    return false;
}

// Letter case counts: "Boss" and "boss" are unequal here and equal in TestEqualInsensitive.
bool FAutomationTestBase::TestEqual(const TCHAR* What, const FString& Actual, const FString& Expected)
{
    if (Actual.Equals(Expected, ESearchCase::CaseSensitive))
    {
        return true;
    }
    AddError(FString::Printf("Expected '%s' to be \"%s\", but it was \"%s\".", What, *Expected, *Actual));
    return false;
}

// Only the comparison ignores case; the message shows both strings as they were given.
bool FAutomationTestBase::TestEqualInsensitive(const TCHAR* What, const FString& Actual, const FString& Expected)
{
    if (Actual.Equals(Expected, ESearchCase::IgnoreCase))
    {
        return true;
    }
    AddError(FString::Printf("Expected '%s' to be \"%s\", but it was \"%s\".", What, *Expected, *Actual));
    return false;
}

// Compares with FName's own equality; the names become text just for the message.
bool FAutomationTestBase::TestEqual(const TCHAR* What, FName Actual, FName Expected)
{
    if (Actual == Expected)
    {
        return true;
    }
    AddError(FString::Printf("Expected '%s' to be \"%s\", but it was \"%s\".", What, *Expected.ToString(),
                             *Actual.ToString()));
    return false;
}

// A difference in case alone is enough to pass. On failure both strings are the same, so the
// message prints one.
bool FAutomationTestBase::TestNotEqual(const TCHAR* What, const FString& Actual, const FString& Expected)
{
    if (!Actual.Equals(Expected, ESearchCase::CaseSensitive))
    {
        return true;
    }
    AddError(FString::Printf("Expected '%s' to differ from \"%s\".", What, *Expected));
    return false;
}

// Exact, with no tolerance, unlike the FLinearColor overload.
bool FAutomationTestBase::TestEqual(const TCHAR* What, const FColor& Actual, const FColor& Expected)
{
    if (Actual == Expected)
    {
        return true;
    }
    AddError(FString::Printf("Expected '%s' to be %s, but it was %s.", What, *Expected.ToString(), *Actual.ToString()));
    return false;
}

bool FAutomationTestBase::TestEqual(const TCHAR* What, const FLinearColor& Actual, const FLinearColor& Expected,
                                   float Tolerance)
{
    return TestEqualWithin(What, Actual, Expected, Tolerance);
}

bool FAutomationTestBase::TestEqual(const TCHAR* What, const FVector& Actual, const FVector& Expected,
                                   double Tolerance)
{
    return TestEqualWithin(What, Actual, Expected, Tolerance);
}

bool FAutomationTestBase::TestEqual(const TCHAR* What, const FRotator& Actual, const FRotator& Expected,
                                   double Tolerance)
{
    return TestEqualWithin(What, Actual, Expected, Tolerance);
}

// This template is defined here and not in the header, so it can be instantiated only in this
// file. To compare another type with a tolerance, add a TestEqual overload here that forwards to
// it, as the linear colour, vector and rotator ones do.
template <typename ValueType, typename ToleranceType>
bool FAutomationTestBase::TestEqualWithin(const TCHAR* What, const ValueType& Actual, const ValueType& Expected,
                                          ToleranceType Tolerance)
{
    if (Actual.Equals(Expected, Tolerance))
    {
        return true;
    }
    AddError(FString::Printf("Expected '%s' to be %s, but it was %s within tolerance %.6f.", What,
                             *Expected.ToString(), *Actual.ToString(), static_cast<double>(Tolerance)));
    return false;
}

// Only records the text. The scenario runs on, and the framework fails it afterwards because the
// list is not empty.
void FAutomationTestBase::AddError(const FString& Text)
{
    Errors.Add(Text);
}

// Warnings are kept apart from errors, and the framework decides pass or fail without them.
void FAutomationTestBase::AddWarning(const FString& Text)
{
    Warnings.Add(Text);
}

// A test instance can be run more than once, so the framework calls this before each run;
// otherwise old errors would fail the new one.
void FAutomationTestBase::ClearExecutionInfo()
{
    Errors.Reset();
    Warnings.Reset();
}
