// The collision bodies of a world and the queries against them: line traces, sweeps and overlaps.
#pragma once

#include "Collision/CollisionQueryFilter.h"
#include "Collision/CollisionQueryParams.h"
#include "Collision/CollisionShape.h"
#include "Collision/CollisionTypes.h"
#include "Collision/HitResult.h"
#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Quat.h"
#include "Core/Vector.h"
#include "Physics/CollisionBoundsTree.h"
#include "Physics/CollisionGeometry.h"

class AActor;
class UPrimitiveComponent;

// Names a body for as long as it lives; a removed body's handle names nothing, also after its slot is reused.
struct FCollisionBodyHandle
{
    int32 Index = INDEX_NONE;
    int32 Serial = 0;

    bool IsSet() const { return Index != INDEX_NONE; }
    bool operator==(const FCollisionBodyHandle& Other) const = default;
};

// A body: its shape where it stands, how it collides, and whose it is. Owner and Component are identities that
// the scene compares with ignore lists and hands back with hits; it never dereferences them.
struct FCollisionBodyDesc
{
    FCollisionShape Shape;
    FVector Location = FVector::ZeroVector;
    FQuat Rotation = FQuat::Identity;
    ECollisionEnabled::Type CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
    ECollisionChannel ObjectType = ECC_WorldStatic;
    FCollisionResponseContainer Responses;
    const AActor* Owner = nullptr;
    UPrimitiveComponent* Component = nullptr;
};

struct FCollisionSceneHit
{
    FHitResult Hit;
    FCollisionBodyHandle Body;
};

struct FCollisionSceneOverlap
{
    FCollisionBodyHandle Body;
    bool bBlockingHit = false;
};

// Queries meet the bodies whose collision includes queries, that the params do not ignore and to which the filter
// gives a response other than ignore. Single queries and tests see blocking bodies only and return the nearest
// (a start inside a body is nearest of all); bodies met at the same time are ordered by their slot, which the
// order of adds and removes decides, so results never depend on the tree's shape. A refused query (an end that is
// not finite, a length under 1e-4 cm, a box as the swept shape) meets nothing. Changes are seen by the next query
// at once.
class FCollisionScene
{
public:
    FCollisionScene();

    // A body whose location is not finite (or so far out that its bounds are not) is kept, and met by no query
    // until it is given a finite one.
    FCollisionBodyHandle AddBody(const FCollisionBodyDesc& Desc);
    // Each change returns false, and does nothing, for a handle that names no body.
    bool RemoveBody(FCollisionBodyHandle Body);
    bool SetBodyTransform(FCollisionBodyHandle Body, const FVector& Location, const FQuat& Rotation);
    bool SetBodyShape(FCollisionBodyHandle Body, const FCollisionShape& Shape);
    bool SetBodyCollisionEnabled(FCollisionBodyHandle Body, ECollisionEnabled::Type CollisionEnabled);
    bool SetBodyObjectType(FCollisionBodyHandle Body, ECollisionChannel ObjectType);
    bool SetBodyResponses(FCollisionBodyHandle Body, const FCollisionResponseContainer& Responses);

    // Null for a handle that names no body.
    const FCollisionBodyDesc* GetBody(FCollisionBodyHandle Body) const;
    int32 GetNumBodies() const { return NumBodies; }

    // ---- What changed: lets a caller reuse the answer of a query it ran, when nothing it could meet has changed.
    // Every change that a query could see (to a body queries meet, or that starts or stops meeting them) raises
    // the revision, and the last RememberedChanges of them are kept with the bounds they touched (the body's old
    // and new bounds) and the body's owner and component.

    static constexpr int32 RememberedChanges = 256;
    // Tells this scene from every other one made in the process, so that a revision read from one scene is never
    // taken for another's.
    uint64 GetSerial() const { return Serial; }
    uint64 GetRevision() const { return Revision; }
    // Whether a change since revision SinceRevision touched Region, leaving out the bodies Params ignores; also
    // true when those changes are no longer all remembered.
    bool HasChangedWithin(const FBox& Region, uint64 SinceRevision, const FCollisionQueryParams& Params) const;

    bool LineTraceSingle(FCollisionSceneHit& OutHit, const FVector& Start, const FVector& End,
                         const FCollisionQueryFilter& Filter,
                         const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const
    {
        return SweepSingle(OutHit, Start, End, FCollisionShape(), Filter, Params);
    }
    bool LineTraceTest(const FVector& Start, const FVector& End, const FCollisionQueryFilter& Filter,
                       const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const
    {
        return SweepTest(Start, End, FCollisionShape(), Filter, Params);
    }
    // The overlaps met before the first blocking hit, then that hit, in the order they were met. Returns whether
    // a blocking hit ends the list.
    bool LineTraceMulti(TArray<FCollisionSceneHit>& OutHits, const FVector& Start, const FVector& End,
                        const FCollisionQueryFilter& Filter,
                        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;

    bool SweepSingle(FCollisionSceneHit& OutHit, const FVector& Start, const FVector& End,
                     const FCollisionShape& Shape, const FCollisionQueryFilter& Filter,
                     const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
    bool SweepTest(const FVector& Start, const FVector& End, const FCollisionShape& Shape,
                   const FCollisionQueryFilter& Filter,
                   const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;

    // Every body the shape overlaps (interpenetrates by more than the touch tolerance), in slot order, each marked
    // blocking or not. Returns whether any blocks.
    bool OverlapMulti(TArray<FCollisionSceneOverlap>& OutOverlaps, const FVector& Location, const FQuat& Rotation,
                      const FCollisionShape& Shape, const FCollisionQueryFilter& Filter,
                      const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
    bool OverlapBlockingTest(const FVector& Location, const FQuat& Rotation, const FCollisionShape& Shape,
                             const FCollisionQueryFilter& Filter,
                             const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;
    bool OverlapAnyTest(const FVector& Location, const FQuat& Rotation, const FCollisionShape& Shape,
                        const FCollisionQueryFilter& Filter,
                        const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;

private:
    struct FBodySlot
    {
        FCollisionBodyDesc Desc;
        FPlacedCollisionShape Placed;
        int32 Serial = 0;
        int32 Leaf = INDEX_NONE;
        bool bInUse = false;
    };

    // Whether a sweep looks for the nearest block or stops at the first it finds.
    enum class ESweepMode
    {
        Nearest,
        AnyBlock
    };

    FBodySlot* FindSlot(FCollisionBodyHandle Body);
    const FBodySlot* FindSlot(FCollisionBodyHandle Body) const;
    FCollisionBodyHandle HandleOf(int32 Index) const { return {Index, Slots[Index].Serial}; }
    // Places the body's shape and puts it in the tree, moves it there or takes it out (a body without query
    // collision, or whose bounds are not finite, is kept out of the tree).
    void PlaceBody(int32 Index);
    void TakeOutOfTree(FBodySlot& Slot);
    ECollisionResponse ResponseOf(const FBodySlot& Slot, const FCollisionQueryFilter& Filter,
                                  const FCollisionQueryParams& Params) const;

    // The block the sweep finds into OutBlock and, when OutOverlaps is given, every overlap it meets that is not
    // past the nearest block found so far.
    bool Sweep(ESweepMode Mode, FCollisionSceneHit& OutBlock, TArray<FCollisionSceneHit>* OutOverlaps,
               const FVector& Start, const FVector& End, const FCollisionShape& Shape,
               const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params) const;
    // Visits the overlapped bodies with their responses until Visit returns false; false when stopped.
    template <typename FOverlapVisitor>
    bool ForEachOverlap(const FVector& Location, const FQuat& Rotation, const FCollisionShape& Shape,
                        const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params,
                        FOverlapVisitor&& Visit) const;

    struct FChange
    {
        FBox Bounds;
        const AActor* Owner = nullptr;
        const UPrimitiveComponent* Component = nullptr;
    };

    // The bounds that queries meet the body in: none while it is out of the tree.
    FBox GetQueriedBounds(const FBodySlot& Slot) const;
    // Raises the revision and remembers the change, when it touched any bounds that queries meet.
    void RecordChange(const FBox& Touched, const FCollisionBodyDesc& Desc);

    TArray<FBodySlot> Slots;
    TArray<int32> FreeSlots;
    int32 NumBodies = 0;
    FCollisionBoundsTree Tree;
    uint64 Serial = 0;
    uint64 Revision = 0;
    // Change r is at r % RememberedChanges.
    TArray<FChange> Changes;
};
