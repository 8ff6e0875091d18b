// Choosing the movement clip from a local velocity, and the names of clip assets.
#include "HCCharacterClips.h"

#include <array>
#include <cmath>

namespace
{
// Turns a velocity in the pawn's own frame into the path of a movement clip. MovementClipPath
// takes the gait from the planar speed and the sector from the heading, then picks from a table
// built on its first call. Both sector functions wrap into 0 to 7, so the table can be filled by
// plain index.
constexpr int32 DirectionSectors = 8;
constexpr double DegreesPerSector = 45.0;
constexpr double RadiansToDegrees = 57.295779513082321;
}

int32 DirectionSectorOfAngle(double AngleDegrees)
{
    // Floor after adding a half rounds negative angles the same way as positive ones; a plain cast
    // would round them towards zero. -100 degrees gives floor(-1.72) = -2.
    const int32 Nearest = static_cast<int32>(std::floor(AngleDegrees / DegreesPerSector + 0.5));
    // The remainder keeps the sign of a negative number, hence the added 8: -2 becomes 6, "Left".
    return ((Nearest % DirectionSectors) + DirectionSectors) % DirectionSectors;
}

const char* DirectionNameOfSector(int32 Sector)
{
    static const char* const Names[DirectionSectors] = {"Fwd", "Fwd_Right", "Right", "Bwd_Right",
                                                        "Bwd", "Bwd_Left",  "Left",  "Fwd_Left"};
    return Names[((Sector % DirectionSectors) + DirectionSectors) % DirectionSectors];
}

const FString& MovementClipPath(const FVector& LocalVelocity)
{
    static const FString Standing;
    // Every gait's path in every direction, made once: walking in sectors 0 to 7, jogging after them.
    static const std::array<FString, 2 * DirectionSectors> Paths = []
    {
        std::array<FString, 2 * DirectionSectors> Made;
        for (int32 Index = 0; Index < 2 * DirectionSectors; ++Index)
        {
            const char* Gait = Index < DirectionSectors ? "Walk" : "Jog";
            // Indices 8 to 15 wrap inside DirectionNameOfSector: 10 gives
            // "Rifle/Jog/MF_Rifle_Jog_Right".
            Made[Index] = FString::Printf("Rifle/%s/MF_Rifle_%s_%s", Gait, Gait, DirectionNameOfSector(Index));
        }
        return Made;
    }();
    const double Speed = std::sqrt(LocalVelocity.X * LocalVelocity.X + LocalVelocity.Y * LocalVelocity.Y);
    // Written as a negation so that a NaN speed also stands still and never reaches the sector
    // cast.
    if (!(Speed >= MinMovingSpeedCm))
    {
        return Standing;
    }
    const int32 GaitOffset = Speed > MaxWalkingSpeedCm ? DirectionSectors : 0;
    const double Angle = std::atan2(LocalVelocity.Y, LocalVelocity.X) * RadiansToDegrees;
    return Paths[GaitOffset + DirectionSectorOfAngle(Angle)];
}

FString ClipAssetName(const FString& Path)
{
    const std::string Text(*Path);
    const size_t Slash = Text.find_last_of('/');
    return Slash == std::string::npos ? Path : FString(Text.substr(Slash + 1).c_str());
}
