// How the developer commands read what was typed after their names: numbers, defaults and keywords, and the
// argument forms of hc.At, hc.Shot, hc.Squad, hc.HandOffset, hc.Capture and hc.Record.
#pragma once

#include "Core/Array.h"
#include "Core/Rotator.h"
#include "Core/String.h"
#include "Core/Transform.h"
#include "Core/Vector.h"

// Arguments are positional. A number is read from the start of its text ("12abc" is 12, "abc" is 0); text that
// reads as infinite or not a number reads as 0, and reals are clamped to the float range. An argument that is
// not there takes Default.
float ReadRealArg(const TArray<FString>& Args, int32 Index, float Default = 0.0f);
int32 ReadWholeArg(const TArray<FString>& Args, int32 Index, int32 Default = 0);
// Whether the argument at Index is there and equals Keyword, ignoring letter case.
bool IsKeywordArg(const TArray<FString>& Args, int32 Index, const TCHAR* Keyword);

// The Parse functions return whether the command runs: a command given too few arguments does nothing and says
// nothing. Where a name can be refused, OutRefusal says why (the command logs it as a warning), and is empty when
// there were only too few arguments.

struct FHCAtArgs
{
    float DelaySeconds = 0.0f;
    // The 2nd and later arguments joined with single spaces.
    FString CommandLine;
};
bool ParseAtArgs(const TArray<FString>& Args, FHCAtArgs& Out);

struct FHCShotArgs
{
    // A plain file name: the picture is Saved/<Name>.png.
    FString Name;
    float DelaySeconds = 0.0f;
    // Only with all five of x y z yaw pitch.
    bool bHasViewpoint = false;
    FVector ViewLocation = FVector::ZeroVector;
    FRotator ViewRotation = FRotator::ZeroRotator;
};
bool ParseShotArgs(const TArray<FString>& Args, FHCShotArgs& Out, FString& OutRefusal);

// The most characters one hc.Squad places: a larger count places this many, with a log line, rather than stalling
// the process.
inline constexpr int32 MaxSquadCharacters = 32;

struct FHCSquadArgs
{
    // As typed (3 when not given), and the number placed: that limited to 0..MaxSquadCharacters.
    int32 RequestedCount = 3;
    int32 Count = 3;
    // How far ahead of the player the row stands.
    float ForwardCm = 450.0f;
    // With five or more arguments the row's centre and facing are given in world space.
    bool bHasPlacement = false;
    FVector Centre = FVector::ZeroVector;
    float Yaw = 0.0f;
};
FHCSquadArgs ParseSquadArgs(const TArray<FString>& Args);

// pitch yaw roll (degrees) x y z, scale 1.
bool ParseHandOffsetArgs(const TArray<FString>& Args, FTransform& Out);

struct FHCCaptureArgs
{
    float Seconds = 0.0f;
    // A plain folder name under Saved/.
    FString Directory;
    // "first" as the only argument after the folder: no camera, the player's own view.
    bool bPlayerView = false;
    FVector CameraLocation = FVector::ZeroVector;
    FRotator CameraRotation = FRotator::ZeroRotator;
};
bool ParseCaptureArgs(const TArray<FString>& Args, FHCCaptureArgs& Out, FString& OutRefusal);

// The frame names have five digits, so a recording holds at most this many pictures.
inline constexpr int32 MaxRecordFrames = 100000;

struct FHCRecordArgs
{
    float FramesPerSecond = 0.0f;
    float Seconds = 0.0f;
    // A plain folder name under Saved/.
    FString Directory;
    // fps × seconds rounded to the nearest whole number, halves upwards, limited to 0..MaxRecordFrames.
    int32 FrameTotal = 0;
    bool bFrameTotalCapped = false;
};
bool ParseRecordArgs(const TArray<FString>& Args, FHCRecordArgs& Out, FString& OutRefusal);
