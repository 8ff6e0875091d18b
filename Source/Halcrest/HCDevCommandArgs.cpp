// The developer commands' argument readers and argument forms.
#include "HCDevCommandArgs.h"

#include "Console/ConsoleArgs.h"
#include "Core/MathUtility.h"
#include "HCDevCommandSupport.h"

#include <cmath>
#include <limits>

namespace
{
// Turns the typed words of developer commands into filled argument structs, without running
// anything itself. Each parser checks the argument count first, then any file or folder name, and
// only then reads numbers through the shared readers, which supply a default for a missing
// position. Where a parser has a refusal text, false with an empty text means too few arguments,
// and false with a text means a bad name. On false the output struct is left untouched.
const FVector CaptureCameraLocation(0.0, -4300.0, 3300.0);
const FRotator CaptureCameraRotation(-38.0, 90.0, 0.0);

FString RefuseName(const TCHAR* What, const FString& Name)
{
    return FString::Printf(TEXT("%s '%s' must be a plain name under Saved/ (no folders, no \"..\", no drive)"), What,
                           *Name);
}
}

float ReadRealArg(const TArray<FString>& Args, int32 Index, float Default)
{
    if (!Args.IsValidIndex(Index))
    {
        return Default;
    }
    // The argument is read as a double, so it is brought into float range before the narrowing
    // cast.
    constexpr double Largest = std::numeric_limits<float>::max();
    return static_cast<float>(FMath::Clamp(ConsoleArgToReal(Args[Index]), -Largest, Largest));
}

int32 ReadWholeArg(const TArray<FString>& Args, int32 Index, int32 Default)
{
    return Args.IsValidIndex(Index) ? ConsoleArgToWhole(Args[Index]) : Default;
}

bool IsKeywordArg(const TArray<FString>& Args, int32 Index, const TCHAR* Keyword)
{
    return Args.IsValidIndex(Index) && Args[Index].Equals(Keyword, ESearchCase::IgnoreCase);
}

bool ParseAtArgs(const TArray<FString>& Args, FHCAtArgs& Out)
{
    if (Args.Num() < 2)
    {
        return false;
    }
    Out.DelaySeconds = ReadRealArg(Args, 0);
    Out.CommandLine = Args[1];
    for (int32 Index = 2; Index < Args.Num(); ++Index)
    {
        // The command arrives split into words and is joined again with single spaces, so wider
        // spacing in the typed line is not kept.
        Out.CommandLine += TEXT(" ") + Args[Index];
    }
    return true;
}

bool ParseShotArgs(const TArray<FString>& Args, FHCShotArgs& Out, FString& OutRefusal)
{
    // Emptied first, so a text left from an earlier call cannot pass for this call's refusal.
    OutRefusal.Reset();
    if (Args.Num() < 2)
    {
        return false;
    }
    if (!IsPlainSavedName(Args[0]))
    {
        OutRefusal = RefuseName(TEXT("the picture name"), Args[0]);
        return false;
    }
    Out.Name = Args[0];
    Out.DelaySeconds = ReadRealArg(Args, 1);
    // The viewpoint counts only when complete: name, delay and all five numbers. With three to six
    // arguments the extra ones are ignored.
    Out.bHasViewpoint = Args.Num() >= 7;
    Out.ViewLocation = FVector::ZeroVector;
    Out.ViewRotation = FRotator::ZeroRotator;
    if (Out.bHasViewpoint)
    {
        Out.ViewLocation = FVector(ReadRealArg(Args, 2), ReadRealArg(Args, 3), ReadRealArg(Args, 4));
        // The command takes yaw before pitch while FRotator takes pitch first, hence index 6
        // before index 5.
        Out.ViewRotation = FRotator(ReadRealArg(Args, 6), ReadRealArg(Args, 5), 0.0);
    }
    return true;
}

FHCSquadArgs ParseSquadArgs(const TArray<FString>& Args)
{
    // The defaults are the struct's own.
    FHCSquadArgs Out;
    Out.RequestedCount = ReadWholeArg(Args, 0, Out.RequestedCount);
    // RequestedCount stays as typed, so a caller can tell that the count was cut; a request of -3
    // gives a Count of 0.
    Out.Count = FMath::Clamp(Out.RequestedCount, 0, MaxSquadCharacters);
    Out.ForwardCm = ReadRealArg(Args, 1, Out.ForwardCm);
    // Argument 1 has two meanings: the forward distance in the short form and the centre's x in
    // the long one. ForwardCm is filled either way, so this flag decides which applies.
    Out.bHasPlacement = Args.Num() >= 5;
    if (Out.bHasPlacement)
    {
        Out.Centre = FVector(ReadRealArg(Args, 1), ReadRealArg(Args, 2), ReadRealArg(Args, 3));
        Out.Yaw = ReadRealArg(Args, 4);
    }
    return Out;
}

bool ParseHandOffsetArgs(const TArray<FString>& Args, FTransform& Out)
{
    if (Args.Num() < 6)
    {
        return false;
    }
    // All six numbers are needed: pitch, yaw and roll, then the offset. The scale is always one.
    const FRotator Rotation(ReadRealArg(Args, 0), ReadRealArg(Args, 1), ReadRealArg(Args, 2));
    const FVector Translation(ReadRealArg(Args, 3), ReadRealArg(Args, 4), ReadRealArg(Args, 5));
    Out = FTransform(Rotation, Translation, FVector::OneVector);
    return true;
}

bool ParseCaptureArgs(const TArray<FString>& Args, FHCCaptureArgs& Out, FString& OutRefusal)
{
    OutRefusal.Reset();
    if (Args.Num() < 2)
    {
        return false;
    }
    if (!IsPlainSavedName(Args[1]))
    {
        OutRefusal = RefuseName(TEXT("the folder"), Args[1]);
        return false;
    }
    Out.Seconds = ReadRealArg(Args, 0);
    Out.Directory = Args[1];
    // The keyword counts only as the third and last argument; the long form with a camera position
    // never selects the player's view.
    Out.bPlayerView = Args.Num() == 3 && IsKeywordArg(Args, 2, TEXT("first"));
    Out.CameraLocation = CaptureCameraLocation;
    Out.CameraRotation = CaptureCameraRotation;
    if (Args.Num() >= 7)
    {
        Out.CameraLocation = FVector(ReadRealArg(Args, 2), ReadRealArg(Args, 3), ReadRealArg(Args, 4));
        // Here pitch comes before yaw, the reverse of the order ParseShotArgs reads.
        Out.CameraRotation = FRotator(ReadRealArg(Args, 5), ReadRealArg(Args, 6), 0.0);
    }
    return true;
}

bool ParseRecordArgs(const TArray<FString>& Args, FHCRecordArgs& Out, FString& OutRefusal)
{
    OutRefusal.Reset();
    if (Args.Num() < 3)
    {
        return false;
    }
    if (!IsPlainSavedName(Args[2]))
    {
        OutRefusal = RefuseName(TEXT("the folder"), Args[2]);
        return false;
    }
    Out.FramesPerSecond = ReadRealArg(Args, 0);
    Out.Seconds = ReadRealArg(Args, 1);
    Out.Directory = Args[2];
    // Figured in float; a product too large for a float is infinite, which the cap catches like any large total.
    const float Frames = std::floor(Out.FramesPerSecond * Out.Seconds + 0.5f);
    // Adding a half before the floor rounds to the nearest frame: 29.97 frames per second for 10
    // seconds is 299.7, which gives 300.
    Out.bFrameTotalCapped = Frames > static_cast<float>(MaxRecordFrames);
    // The cap is decided before the cast, since converting a float beyond the int32 range is
    // undefined. A negative rate or duration gives 0 frames.
    Out.FrameTotal = Out.bFrameTotalCapped ? MaxRecordFrames : static_cast<int32>(FMath::Max(Frames, 0.0f));
    return true;
}
