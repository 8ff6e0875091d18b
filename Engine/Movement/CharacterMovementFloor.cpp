// Floors: finding what the capsule stands on, whether it can be walked on, and keeping the hover distance.
#include "Core/MathUtility.h"
#include "Movement/CharacterMovementComponent.h"
#include "Physics/CapsuleComponent.h"
#include "Physics/CollisionScene.h"
#include "Physics/WorldCollisionScene.h"
#include "World/World.h"

#include <bit>

namespace
{
// The edge probe: a short line down from just above an edge the capsule touches, this far past it (cm).
constexpr double EdgeProbeInset = 0.5;
constexpr double EdgeProbeHeight = 1.0;
// What a floor sweep can meet lies within the capsule's swept box grown by this much (cm): more than the edge
// probe reaches past it and the contact tolerance.
constexpr double FloorRegionMargin = 5.0;

bool HasSameBits(const FVector& A, const FVector& B)
{
    return std::bit_cast<uint64>(A.X) == std::bit_cast<uint64>(B.X) &&
           std::bit_cast<uint64>(A.Y) == std::bit_cast<uint64>(B.Y) &&
           std::bit_cast<uint64>(A.Z) == std::bit_cast<uint64>(B.Z);
}
}

bool UCharacterMovementComponent::IsWalkable(const FHitResult& Hit) const
{
    return Hit.IsValidBlockingHit() && Hit.Normal.Z >= WalkableFloorZ;
}

bool UCharacterMovementComponent::IsWalkableFloor(const FHitResult& Hit) const
{
    if (IsWalkable(Hit))
    {
        return true;
    }
    if (!Hit.IsValidBlockingHit() || Hit.Normal.Z <= UE_DOUBLE_KINDA_SMALL_NUMBER)
    {
        return false;
    }
    // The capsule's lower half rests on an edge: look at the surface just past it, away from the capsule.
    const FVector PastEdge = FVector(-Hit.Normal.X, -Hit.Normal.Y, 0.0).GetSafeNormal() * EdgeProbeInset;
    const FVector ProbeStart = Hit.ImpactPoint + PastEdge + FVector(0.0, 0.0, EdgeProbeHeight);
    FHitResult Surface;
    return LineTrace(Surface, ProbeStart, ProbeStart - FVector(0.0, 0.0, 2.0 * EdgeProbeHeight)) &&
           IsWalkable(Surface);
}

void UCharacterMovementComponent::FindFloor(const FVector& CapsuleLocation, FFindFloorResult& OutFloorResult) const
{
    OutFloorResult.Clear();
    if (!HasValidData())
    {
        return;
    }
    const double SweepDistance = MaxStepHeight + MaxFloorDist;
    const FCollisionShape Shape = GetCapsuleShape();
    const UWorld* World = GetWorld();
    const FCollisionScene* Bodies = World != nullptr ? FindCollisionBodies(*World) : nullptr;
    const ECollisionChannel ObjectType = UpdatedCapsule->GetCollisionObjectType();
    const FCollisionResponseContainer& Responses = UpdatedCapsule->GetCollisionResponseToChannels();
    FFloorSweepMemory& Memory = LastFloorSweep;
    if (Bodies != nullptr && Memory.bValid && Memory.SceneSerial == Bodies->GetSerial() &&
        HasSameBits(Memory.Location, CapsuleLocation) && Memory.Shape == Shape &&
        Memory.SweepDistance == SweepDistance && Memory.WalkableFloorZ == WalkableFloorZ &&
        Memory.ObjectType == ObjectType && Memory.Responses == Responses &&
        !Bodies->HasChangedWithin(Memory.Region, Memory.Revision, GetQueryParams()))
    {
        Memory.Revision = Bodies->GetRevision();
        OutFloorResult = Memory.Result;
        return;
    }

    SweepForFloor(CapsuleLocation, Shape, SweepDistance, OutFloorResult);
    Memory.bValid = Bodies != nullptr && !CapsuleLocation.ContainsNaN();
    if (Memory.bValid)
    {
        Memory.SceneSerial = Bodies->GetSerial();
        Memory.Revision = Bodies->GetRevision();
        Memory.Location = CapsuleLocation;
        Memory.Shape = Shape;
        Memory.SweepDistance = SweepDistance;
        Memory.WalkableFloorZ = WalkableFloorZ;
        Memory.ObjectType = ObjectType;
        Memory.Responses = Responses;
        const FVector Extent = Shape.GetExtent();
        Memory.Region = FBox(CapsuleLocation - Extent - FVector(0.0, 0.0, SweepDistance), CapsuleLocation + Extent)
                            .ExpandBy(FloorRegionMargin);
        Memory.Result = OutFloorResult;
    }
}

void UCharacterMovementComponent::SweepForFloor(const FVector& CapsuleLocation, const FCollisionShape& Shape,
                                                double SweepDistance, FFindFloorResult& OutFloorResult) const
{
    FHitResult Hit;
    if (!SweepCapsule(Hit, CapsuleLocation, CapsuleLocation - FVector(0.0, 0.0, SweepDistance), Shape))
    {
        return;
    }
    OutFloorResult.bBlockingHit = true;
    OutFloorResult.HitResult = Hit;
    if (Hit.bStartPenetrating)
    {
        // Sunk into the floor: walkable when the way out is up, and the hover adjustment lifts the capsule out.
        OutFloorResult.FloorDist = -Hit.PenetrationDepth;
        OutFloorResult.bWalkableFloor = Hit.Normal.Z >= WalkableFloorZ;
        return;
    }
    OutFloorResult.FloorDist = Hit.Distance;
    OutFloorResult.bWalkableFloor = IsWalkableFloor(Hit);
}

void UCharacterMovementComponent::AdjustFloorHeight()
{
    // The distance first: it is nearly always within the band, and cheaper to look at than the collision.
    const double FloorDist = CurrentFloor.FloorDist;
    if (!CurrentFloor.IsWalkableFloor() || (FloorDist >= MinFloorDist && FloorDist <= MaxFloorDist) ||
        !IsCollisionEnabled())
    {
        return;
    }
    const double TargetFloorDist = 0.5 * (MinFloorDist + MaxFloorDist);
    FHitResult Hit;
    SafeMoveUpdatedComponent(FVector(0.0, 0.0, TargetFloorDist - FloorDist), Hit);
    FindFloor(UpdatedCapsule->GetComponentLocation(), CurrentFloor);
}
