// Automation scenarios: the test base with its checks, and the macro that declares and registers a simple test.
#pragma once

#include "Core/Array.h"
#include "Core/Color.h"
#include "Core/Name.h"
#include "Core/Rotator.h"
#include "Core/String.h"
#include "Core/Vector.h"

#include <cmath>
#include <type_traits>
#include <utility>

namespace EAutomationTestFlags
{
// A test's flags combine bits of two groups: contexts in the low five bits and filters in bits 24
// to 29. The groups do not overlap, so either can be taken out with its mask.
enum Type : uint32
{
    EditorContext = 0x00000001,
    ClientContext = 0x00000002,
    ServerContext = 0x00000004,
    CommandletContext = 0x00000008,
    ProgramContext = 0x00000010,
    // The five context bits together: 1 + 2 + 4 + 8 + 16 = 31, or 0x1F. A new context must be
    // added here too.
    ApplicationContextMask = 0x0000001F,

    SmokeFilter = 0x01000000,
    EngineFilter = 0x02000000,
    ProductFilter = 0x04000000,
    PerfFilter = 0x08000000,
    StressFilter = 0x10000000,
    NegativeFilter = 0x20000000,
    // The six filter bits together, 0x01 to 0x20 in the top byte, which add up to 0x3F. A new
    // filter must be added here too.
    FilterMask = 0x3F000000,
};
}

// Base of the scenarios. An instance registers its own address on construction and removes it on
// destruction, so it must stay in place while it exists. The checks write to Errors, which the
// framework reads after RunTest.
class FAutomationTestBase
{
public:
    // Name is the internal name (the class name); a simple test is not a complex task.
    FAutomationTestBase(const FString& InName, bool bInComplexTask);
    virtual ~FAutomationTestBase();
    // Copying is off because the registry knows an instance by its address: a copy would not pass
    // through the registering constructor, yet would unregister on destruction.
    FAutomationTestBase(const FAutomationTestBase&) = delete;
    FAutomationTestBase& operator=(const FAutomationTestBase&) = delete;

    // The framework's name query keeps a test when it has all the requested bits, so extra flags
    // do no harm.
    virtual uint32 GetTestFlags() const = 0;
    virtual FString GetBeautifiedTestName() const = 0;
    virtual int32 GetRequiredDeviceNum() const = 0;
    virtual bool IsStressTest() const { return false; }
    // Fills two parallel arrays: the entry at an index in one belongs to the same index in the
    // other. The framework passes the first command to RunTest, or an empty string when there is
    // none.
    virtual void GetTests(TArray<FString>& OutBeautifiedNames, TArray<FString>& OutTestCommands) const = 0;
    virtual FString GetTestSourceFileName() const = 0;
    virtual int32 GetTestSourceFileLine() const = 0;
    // Both the return value and the recorded errors count. Returning false with no error still
    // fails the scenario, and returning true does not save one that recorded an error.
    virtual bool RunTest(const FString& Parameters) = 0;

    const FString& GetTestName() const { return TestName; }
    bool IsComplexTask() const { return bComplexTask; }

    // Checks: each records an error under its label when it fails, and returns whether it held. A failed check
    // never stops the scenario; any recorded error fails it.
    bool TestTrue(const TCHAR* What, bool bValue);
    bool TestFalse(const TCHAR* What, bool bValue);

    // For integers and enums, whose types may differ between the two sides. The constraint keeps
    // floating-point values out, so that they go to the overload with a tolerance.
    template <typename A, typename B>
        requires((std::is_integral_v<A> || std::is_enum_v<A>) && (std::is_integral_v<B> || std::is_enum_v<B>))
    bool TestEqual(const TCHAR* What, A Actual, B Expected)
    {
        // Compares the mathematical values. With a plain ==, -1 would be converted to unsigned and
        // equal 4294967295u; here the two differ.
        if (std::cmp_equal(ToInteger(Actual), ToInteger(Expected)))
        {
            return true;
        }
        AddError(FString::Printf("Expected '%s' to be %s, but it was %s.", What, *IntegerText(Expected),
                                 *IntegerText(Actual)));
        return false;
    }
    // Chosen by the type of Actual; Expected may be an integer, as in comparing 2.0f with 2.
    // Widening 0.1f to double gives about 0.1000000015, which differs from 0.1 but lies well
    // within the default tolerance.
    template <typename A, typename B>
        requires(std::is_floating_point_v<A> && std::is_arithmetic_v<B>)
    bool TestEqual(const TCHAR* What, A Actual, B Expected, double Tolerance = 1.e-4)
    {
        return TestNearlyEqual(What, static_cast<double>(Actual), static_cast<double>(Expected), Tolerance);
    }
    bool TestNearlyEqual(const TCHAR* What, double Actual, double Expected, double Tolerance = 1.e-4);
    bool TestEqual(const TCHAR* What, const FString& Actual, const FString& Expected);
    // Compares the characters, not the two addresses, by wrapping both in FString. Both pointers
    // should point at terminated text.
    bool TestEqual(const TCHAR* What, const TCHAR* Actual, const TCHAR* Expected)
    {
        return TestEqual(What, FString(Actual), FString(Expected));
    }
    // Wraps the literal and goes on to the case-sensitive FString check.
    bool TestEqual(const TCHAR* What, const FString& Actual, const TCHAR* Expected)
    {
        return TestEqual(What, Actual, FString(Expected));
    }
    bool TestEqualInsensitive(const TCHAR* What, const FString& Actual, const FString& Expected);
    bool TestEqual(const TCHAR* What, FName Actual, FName Expected);
    bool TestNotEqual(const TCHAR* What, const FString& Actual, const FString& Expected);
    bool TestEqual(const TCHAR* What, const FColor& Actual, const FColor& Expected);
    bool TestEqual(const TCHAR* What, const FLinearColor& Actual, const FLinearColor& Expected,
                   float Tolerance = 1.e-4f);
    bool TestEqual(const TCHAR* What, const FVector& Actual, const FVector& Expected, double Tolerance = 1.e-4);
    bool TestEqual(const TCHAR* What, const FRotator& Actual, const FRotator& Expected, double Tolerance = 1.e-4);

    // Works for raw pointers and for smart pointers that compare with nullptr. Taking the pointer
    // by reference means a type that cannot be copied can be checked too.
    template <typename PointerType>
    bool TestNull(const TCHAR* What, const PointerType& Pointer)
    {
        if (Pointer == nullptr)
        {
            return true;
        }
        AddError(FString::Printf("Expected '%s' to be null.", What));
        return false;
    }
    // A failure does not stop the scenario, so test the result before using the pointer: if
    // (!TestNotNull("Sound", Sound)) return false;
    template <typename PointerType>
    bool TestNotNull(const TCHAR* What, const PointerType& Pointer)
    {
        if (Pointer != nullptr)
        {
            return true;
        }
        AddError(FString::Printf("Expected '%s' to be not null.", What));
        return false;
    }

    void AddError(const FString& Text);
    void AddWarning(const FString& Text);

    // Looks at errors alone; a test with nothing but warnings gives false.
    bool HasAnyErrors() const { return !Errors.IsEmpty(); }
    const TArray<FString>& GetErrors() const { return Errors; }
    const TArray<FString>& GetWarnings() const { return Warnings; }
    void ClearExecutionInfo();

private:
    // Equality of a value type with Equals(Other, Tolerance) and ToString().
    template <typename ValueType, typename ToleranceType>
    bool TestEqualWithin(const TCHAR* What, const ValueType& Actual, const ValueType& Expected,
                         ToleranceType Tolerance);

    // Gives an enum's underlying integer and passes integers through unchanged, so that
    // std::cmp_equal and IntegerText see plain integers, scoped enums included. The choice is made
    // at compile time because underlying_type_t is not valid for a type that is no enum.
    template <typename T>
    static auto ToInteger(T Value)
    {
        if constexpr (std::is_enum_v<T>)
        {
            return static_cast<std::underlying_type_t<T>>(Value);
        }
        else
        {
            return Value;
        }
    }
    // Widens to 64 bits by signedness, so one format fits each size: an int8 of -1 prints as -1,
    // the largest uint64 as 18446744073709551615, and a uint8 of 65 as 65, not as a letter.
    template <typename T>
    static FString IntegerText(T Value)
    {
        const auto Integer = ToInteger(Value);
        if constexpr (std::is_signed_v<decltype(Integer)>)
        {
            return FString::Printf("%lld", static_cast<long long>(Integer));
        }
        else
        {
            return FString::Printf("%llu", static_cast<unsigned long long>(Integer));
        }
    }

    FString TestName;
    bool bComplexTask;
    // Holds the results of the latest run until ClearExecutionInfo; the getter returns a
    // reference, so a caller who needs them longer must copy them.
    TArray<FString> Errors;
    TArray<FString> Warnings;
};

// Declares the scenario class TClass with the registered name PrettyName and the flags Flags, makes its one
// static instance (which registers it); the body follows as the definition of RunTest:
//   IMPLEMENT_SIMPLE_AUTOMATION_TEST(FMyTest, "Game.Area.Name", Flags)
//   bool FMyTest::RunTest(const FString& Parameters) { ... }
#define IMPLEMENT_SIMPLE_AUTOMATION_TEST(TClass, PrettyName, Flags)                                                 \
    class TClass : public FAutomationTestBase                                                                       \
    {                                                                                                               \
    public:                                                                                                         \
        explicit TClass(const FString& InName) : FAutomationTestBase(InName, false) {}                              \
        uint32 GetTestFlags() const override { return (Flags); }                                                    \
        FString GetBeautifiedTestName() const override { return TEXT(PrettyName); }                                 \
        int32 GetRequiredDeviceNum() const override { return 1; }                                                   \
        bool IsStressTest() const override { return false; }                                                        \
        void GetTests(TArray<FString>& OutBeautifiedNames, TArray<FString>& OutTestCommands) const override         \
        {                                                                                                           \
            OutBeautifiedNames.Add(GetBeautifiedTestName());                                                        \
            OutTestCommands.Add(FString());                                                                         \
        }                                                                                                           \
        FString GetTestSourceFileName() const override { return TEXT(__FILE__); }                                   \
        int32 GetTestSourceFileLine() const override { return __LINE__; }                                           \
        bool RunTest(const FString& Parameters) override;                                                           \
    };                                                                                                              \
    namespace                                                                                                       \
    {                                                                                                               \
    TClass TClass##AutomationTestInstance(TEXT(#TClass));                                                           \
    }
