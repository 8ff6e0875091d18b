// The rules library seen from the game: its version and one falloff rule.
#include "Automation/AutomationTest.h"
#include "HCCoreLibrary.h"
#include "HalcrestCore/WeaponMath.h"

// Calls the rules library both through its engine wrapper and directly.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCCoreVersionTest, "Halcrest.Core.Version",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCCoreVersionTest::RunTest(const FString&)
{
    const bool bVersion = TestEqual(TEXT("core version"), UHCCoreLibrary::GetCoreVersion(), 1);
    // 100 is nearer than the 500 where falloff starts, so the full 30 stays.
    const bool bClose = TestEqual(TEXT("falloff at close range"),
                                  HalcrestCore::DamageFalloff(30.0f, 100.0f, 500.0f, 2000.0f, 0.5f), 30.0f, 0.0001f);
    // 5000 is past the far end at 2000, so damage stops at 30 * 0.5 = 15.
    const bool bFar = TestEqual(TEXT("falloff far"), HalcrestCore::DamageFalloff(30.0f, 5000.0f, 500.0f, 2000.0f, 0.5f),
                                15.0f, 0.0001f);
    return bVersion && bClose && bFar;
}
