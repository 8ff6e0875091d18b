// hc.AutoPilot's and hc.NetReport's arguments: every text gives finite seconds, lag and interval, the profile as
// typed, and the arranging only for the keyword.
#include "FuzzSupport.h"

#include "Console/ConsoleManager.h"
#include "HCNetTestCommands.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const TArray<FString> Args = SplitConsoleArguments(FuzzInputText(Data, Size));

    const FHCAutoPilotSettings Settings = ReadAutoPilotArguments(Args);
    FUZZ_REQUIRE(std::isfinite(Settings.AutoPilotSeconds));
    FUZZ_REQUIRE(std::isfinite(Settings.AutoPilotLagMs));
    FUZZ_REQUIRE(Args.Num() > 0 ? Settings.AutoPilotProfile == Args[0] : Settings.AutoPilotProfile.IsEmpty());

    const FHCNetReportOptions Options = ReadNetReportArguments(Args);
    FUZZ_REQUIRE(std::isfinite(Options.IntervalSeconds));
    FUZZ_REQUIRE(Options.bArrange == (Args.Num() > 1 && Args[1].Equals("arrange", ESearchCase::IgnoreCase)));
    return 0;
}
