// The developer commands' arguments (hc.At, hc.Shot, hc.Squad, hc.HandOffset, hc.Capture, hc.Record): whatever is
// typed, numbers come out finite, counts and frame totals inside their caps, and a name or folder that is accepted
// stays directly under Saved/.
#include "FuzzSupport.h"

#include "Console/ConsoleManager.h"
#include "Core/Paths.h"
#include "HCDevCommandArgs.h"
#include "HCDevCommandSupport.h"

#include <cmath>

namespace
{
void RequireStaysUnderSaved(const FString& Name)
{
    FUZZ_REQUIRE(IsPlainSavedName(Name));
    const FString Saved = FPaths::ConvertRelativePathToFull(FPaths::ProjectSavedDir());
    const FString Full = FPaths::ConvertRelativePathToFull(FPaths::ProjectSavedDir() + Name);
    FUZZ_REQUIRE(Full.StartsWith(Saved) && Full.Len() > Saved.Len());
    FUZZ_REQUIRE(!Full.RightChop(Saved.Len()).Contains("/"));
}

// A command that does not run was given too few arguments (and says nothing) or refused a name (and says why).
void RequireRefusalExplained(bool bRuns, const FString& Refusal, int32 NumArgs, int32 Needed)
{
    FUZZ_REQUIRE(bRuns ? Refusal.IsEmpty() : (NumArgs < Needed) == Refusal.IsEmpty());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const TArray<FString> Args = SplitConsoleArguments(FuzzInputText(Data, Size));
    for (int32 Index = 0; Index <= Args.Num(); ++Index)
    {
        FUZZ_REQUIRE(std::isfinite(ReadRealArg(Args, Index, 1.0f)));
    }

    FHCAtArgs At;
    FUZZ_REQUIRE(ParseAtArgs(Args, At) == (Args.Num() >= 2));

    FHCShotArgs Shot;
    FString Refusal;
    const bool bShot = ParseShotArgs(Args, Shot, Refusal);
    RequireRefusalExplained(bShot, Refusal, Args.Num(), 2);
    if (bShot)
    {
        RequireStaysUnderSaved(Shot.Name);
        FUZZ_REQUIRE(std::isfinite(Shot.DelaySeconds) && !Shot.ViewLocation.ContainsNaN() &&
                     !Shot.ViewRotation.ContainsNaN());
        FUZZ_REQUIRE(Shot.bHasViewpoint == (Args.Num() >= 7));
    }

    const FHCSquadArgs Squad = ParseSquadArgs(Args);
    FUZZ_REQUIRE(Squad.Count >= 0 && Squad.Count <= MaxSquadCharacters);
    FUZZ_REQUIRE(std::isfinite(Squad.ForwardCm) && std::isfinite(Squad.Yaw) && !Squad.Centre.ContainsNaN());

    FTransform HandOffset;
    if (ParseHandOffsetArgs(Args, HandOffset))
    {
        FUZZ_REQUIRE(!HandOffset.ContainsNaN());
    }

    FHCCaptureArgs Capture;
    const bool bCapture = ParseCaptureArgs(Args, Capture, Refusal);
    RequireRefusalExplained(bCapture, Refusal, Args.Num(), 2);
    if (bCapture)
    {
        RequireStaysUnderSaved(Capture.Directory);
        FUZZ_REQUIRE(std::isfinite(Capture.Seconds) && !Capture.CameraLocation.ContainsNaN() &&
                     !Capture.CameraRotation.ContainsNaN());
    }

    FHCRecordArgs Record;
    const bool bRecord = ParseRecordArgs(Args, Record, Refusal);
    RequireRefusalExplained(bRecord, Refusal, Args.Num(), 3);
    if (bRecord)
    {
        RequireStaysUnderSaved(Record.Directory);
        FUZZ_REQUIRE(Record.FrameTotal >= 0 && Record.FrameTotal <= MaxRecordFrames);
        FUZZ_REQUIRE(!Record.bFrameTotalCapped || Record.FrameTotal == MaxRecordFrames);
    }
    return 0;
}
