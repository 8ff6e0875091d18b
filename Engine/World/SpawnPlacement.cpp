// Spawn spot checks and the ring search for a free spot near a blocked one.
#include "World/SpawnPlacement.h"

#include "Core/MathUtility.h"

namespace
{
const ISpawnPlacementTest*& InstalledTest()
{
    static const ISpawnPlacementTest* Test = nullptr;
    return Test;
}

constexpr int32 SearchRings = 4;
constexpr int32 CandidatesPerRing = 8;
// Candidates sit a little more than two radii apart, so that two actors placed on neighbouring candidates do not
// touch.
constexpr double RingSpacingInRadii = 2.1;
}

void SetSpawnPlacementTest(const ISpawnPlacementTest* Test)
{
    InstalledTest() = Test;
}

const ISpawnPlacementTest* GetSpawnPlacementTest()
{
    return InstalledTest();
}

bool FindSpawnLocation(const UWorld& World, const AActor& Template, const FVector& Location, const FRotator& Rotation,
                       ESpawnActorCollisionHandlingMethod Handling, FVector& OutLocation)
{
    OutLocation = Location;
    const ISpawnPlacementTest* Test = InstalledTest();
    if (Test == nullptr || Handling == ESpawnActorCollisionHandlingMethod::AlwaysSpawn ||
        Test->IsSpotFree(World, Template, Location, Rotation))
    {
        return true;
    }
    if (Handling == ESpawnActorCollisionHandlingMethod::DontSpawnIfColliding)
    {
        return false;
    }
    const double Radius = Test->GetPlacementRadius(Template);
    if (!(Radius > 0.0) || !FMath::IsFinite(Radius))
    {
        return true;
    }
    for (int32 Ring = 1; Ring <= SearchRings; ++Ring)
    {
        const int32 Candidates = CandidatesPerRing * Ring;
        const double Distance = RingSpacingInRadii * Radius * Ring;
        for (int32 Candidate = 0; Candidate < Candidates; ++Candidate)
        {
            const double Angle = 2.0 * UE_DOUBLE_PI * Candidate / Candidates;
            const FVector Spot = Location + FVector(FMath::Cos(Angle), FMath::Sin(Angle), 0.0) * Distance;
            if (Test->IsSpotFree(World, Template, Spot, Rotation))
            {
                OutLocation = Spot;
                return true;
            }
        }
    }
    return true;
}
