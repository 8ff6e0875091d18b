// Spawn spot checks and the ring search for a free spot near a blocked one.
#include "World/SpawnPlacement.h"

#include "Core/MathUtility.h"
#include "World/CollisionSceneInterface.h"
#include "World/World.h"

namespace
{
constexpr int32 SearchRings = 4;
constexpr int32 CandidatesPerRing = 8;
// Candidates sit a little more than two radii apart, so that two actors placed on neighbouring candidates do not
// touch.
constexpr double RingSpacingInRadii = 2.1;
}

bool FindSpawnLocation(const UWorld& World, const AActor& Template, const FVector& Location, const FRotator& Rotation,
                       ESpawnActorCollisionHandlingMethod Handling, FVector& OutLocation)
{
    OutLocation = Location;
    const IWorldCollisionScene* Scene = World.GetCollisionScene();
    if (Scene == nullptr || Handling == ESpawnActorCollisionHandlingMethod::AlwaysSpawn ||
        Scene->IsSpawnSpotFree(Template, Location, Rotation))
    {
        return true;
    }
    if (Handling == ESpawnActorCollisionHandlingMethod::DontSpawnIfColliding)
    {
        return false;
    }
    const double Radius = Scene->GetSpawnPlacementRadius(Template);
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
            if (Scene->IsSpawnSpotFree(Template, Spot, Rotation))
            {
                OutLocation = Spot;
                return true;
            }
        }
    }
    return true;
}
