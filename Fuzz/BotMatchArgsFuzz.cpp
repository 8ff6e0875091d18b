// hc.BotMatch's arguments: a duration that is refused unless it is a finite number, and a report that is refused
// unless it is a plain file name, so the report never lands outside Saved/.
#include "FuzzSupport.h"

#include "Console/ConsoleManager.h"
#include "HCBotMatch.h"
#include "HCDevCommandSupport.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const TArray<FString> Args = SplitConsoleArguments(FuzzInputText(Data, Size));
    FHCBotMatchOptions Options;
    FString Error;
    if (!ParseBotMatchArguments(Args, Options, Error))
    {
        FUZZ_REQUIRE(!Error.IsEmpty());
        return 0;
    }
    FUZZ_REQUIRE(std::isfinite(Options.DurationSeconds));
    FUZZ_REQUIRE(!Options.ReportName.Contains("/") && !Options.ReportName.Contains("\\"));
    FUZZ_REQUIRE(!Options.ReportName.Contains(".."));
    FUZZ_REQUIRE(Options.ReportName.IsEmpty() || IsPlainSavedName(Options.ReportName));
    return 0;
}
