// The mannequin's clip table and the movement clip a velocity asks for (gait by speed, direction by sector).
#pragma once

#include "Core/String.h"
#include "Core/Vector.h"

// Clip paths under the mannequin's animation folder.
namespace HCClipPaths
{
inline constexpr const char* Death = "Death/MM_Death_Front_01";
inline constexpr const char* Hit = "Rifle/HitReact/MM_HitReact_Front_Lgt_01";
inline constexpr const char* Reload = "Rifle/MM_Rifle_Reload";
inline constexpr const char* Fall = "Rifle/Jump/MM_Rifle_Jump_Fall_Loop";
inline constexpr const char* Idle = "Rifle/MF_Rifle_Idle_ADS";
}

// Below this planar speed (cm/s) the body stands idle.
inline constexpr double MinMovingSpeedCm = 25.0;
// Above this planar speed (cm/s) it jogs; at or below it walks.
inline constexpr double MaxWalkingSpeedCm = 250.0;

// The direction sector of a heading (degrees, 0 ahead, +90 to the right): the nearest multiple of 45 degrees,
// halves rounded up, as 0 to 7 ("Fwd", "Fwd_Right", "Right", … "Fwd_Left").
int32 DirectionSectorOfAngle(double AngleDegrees);
// "Fwd", "Fwd_Right", "Right", "Bwd_Right", "Bwd", "Bwd_Left", "Left" or "Fwd_Left".
const char* DirectionNameOfSector(int32 Sector);

// The movement clip's path for a velocity in the pawn's own frame ("Rifle/Jog/MF_Rifle_Jog_Fwd"), or empty when
// the planar speed is below walking; the text lives as long as the process.
const FString& MovementClipPath(const FVector& LocalVelocity);

// The asset name of a clip path: its last part ("MF_Rifle_Idle_ADS").
FString ClipAssetName(const FString& Path);
