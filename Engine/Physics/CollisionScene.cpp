// Bodies in slots with serial numbers, kept in a bounds tree, and the filtered queries over them.
#include "Physics/CollisionScene.h"

#include "Core/MathUtility.h"

#include <atomic>
#include <bit>

namespace
{
// Moving bodies are kept in the tree in boxes this much larger, so that a running character (some 10 cm a frame)
// is re-inserted every few frames rather than at nearly every step; the fatter boxes cost the queries less.
constexpr double MovingBoundsMargin = 50.0;
// Tree boxes are tested grown by this much more than the query shape, so bodies within the touch tolerance of
// the query, and rounding at the boxes' faces, are never skipped.
constexpr double BoundsSlack = 2.0 * CollisionGeometry::TouchTolerance;

// A segment's step along one axis below this counts as none; the boxes' slack covers what that leaves out.
constexpr double NegligibleStep = 1e-8;

// Narrows [Enter, Exit] to where Start + Time / InverseDelta lies between Low and High on one axis (an inverse of 0
// stands for no step along it).
bool ClipToSlab(double Start, double InverseDelta, double Low, double High, double& Enter, double& Exit)
{
    // Without a step the axis cannot narrow the interval: the start is either between the planes
    // for the whole segment or for none of it.
    if (InverseDelta == 0.0)
    {
        return Start >= Low && Start <= High;
    }
    // From 0 with a step of 200 the inverse is 0.005, and a slab from 50 to 100 is crossed from
    // 0.25 to 0.5. A negative step meets High first, which is why the two may need swapping.
    double Near = (Low - Start) * InverseDelta;
    double Far = (High - Start) * InverseDelta;
    if (Near > Far)
    {
        const double Swap = Near;
        Near = Far;
        Far = Swap;
    }
    Enter = FMath::Max(Enter, Near);
    Exit = FMath::Min(Exit, Far);
    return Enter <= Exit;
}

// A segment tested against tree boxes grown by the swept shape's reach.
struct FSegmentBoxTest
{
    FVector Start;
    // Inverse of the whole step, not of a unit direction, so times run from 0 at the start to 1 at
    // the end and compare directly with FHitResult::Time.
    FVector InverseDelta;
    // Growing the box by the swept shape's half extents lets the shape's centre be tested as a
    // bare segment. This can let through a box the shape misses, which the exact sweep then
    // rejects.
    FVector Grow;

    FSegmentBoxTest(const FVector& InStart, const FVector& End, const FVector& InGrow) : Start(InStart), Grow(InGrow)
    {
        const FVector Delta = End - InStart;
        InverseDelta = {Inverse(Delta.X), Inverse(Delta.Y), Inverse(Delta.Z)};
    }

    // The 0 is a marker for ClipToSlab. A true 1 / 0 would be infinite, and infinity times a
    // distance of 0 is not a number.
    static double Inverse(double Step) { return FMath::Abs(Step) < NegligibleStep ? 0.0 : 1.0 / Step; }

    // Whether the segment meets the grown box by MaxTime, and when it enters it.
    bool Meets(const FBox& Box, double MaxTime, double& OutEnter) const
    {
        const FVector Low = Box.Min - Grow;
        const FVector High = Box.Max + Grow;
        OutEnter = 0.0;
        // Starting from MaxTime rejects boxes entered later than that. OutEnter means something
        // only when all three axes pass; it is 0 when the segment starts inside the box.
        double Exit = MaxTime;
        return ClipToSlab(Start.X, InverseDelta.X, Low.X, High.X, OutEnter, Exit) &&
               ClipToSlab(Start.Y, InverseDelta.Y, Low.Y, High.Y, OutEnter, Exit) &&
               ClipToSlab(Start.Z, InverseDelta.Z, Low.Z, High.Z, OutEnter, Exit);
    }
};

// Faces that merely meet count as touching: this only picks candidates, and the exact overlap test
// decides.
bool BoxesTouch(const FBox& A, const FBox& B)
{
    return A.Min.X <= B.Max.X && A.Max.X >= B.Min.X && A.Min.Y <= B.Max.Y && A.Max.Y >= B.Min.Y &&
           A.Min.Z <= B.Max.Z && A.Max.Z >= B.Min.Z;
}

// Stricter than ==: 0.0 and -0.0 differ here, while a NaN matches another with the same bits.
bool HasSameBits(double A, double B)
{
    return std::bit_cast<uint64>(A) == std::bit_cast<uint64>(B);
}

// Whether two placements put the same shape at the very same place, bit for bit: then every query meets them alike.
bool IsSamePlacement(const FPlacedCollisionShape& A, const FPlacedCollisionShape& B)
{
    return A.Shape == B.Shape && HasSameBits(A.Location.X, B.Location.X) && HasSameBits(A.Location.Y, B.Location.Y) &&
           HasSameBits(A.Location.Z, B.Location.Z) && HasSameBits(A.CosYaw, B.CosYaw) &&
           HasSameBits(A.SinYaw, B.SinYaw);
}

// A body's object type as the bounds tree's kind bits; a type outside the table is met by no filter.
uint32 KindsOf(ECollisionChannel ObjectType)
{
    // The type's value is the bit's position, so a type of value 3 gives 8. The range check also
    // keeps the shift within the width of the integer.
    return ObjectType < ECC_MAX ? 1u << ObjectType : 0u;
}

// Earlier in time first; at the same time overlaps before the block, then by slot.
bool IsMetBefore(const FHitResult& A, int32 SlotA, const FHitResult& B, int32 SlotB)
{
    // The slot as last resort makes this a strict order over different bodies, so results do not
    // depend on how the tree happens to be walked.
    if (A.Time != B.Time)
    {
        return A.Time < B.Time;
    }
    if (A.bBlockingHit != B.bBlockingHit)
    {
        return !A.bBlockingHit;
    }
    return SlotA < SlotB;
}
}

FCollisionScene::FCollisionScene()
{
    // Shared by all scenes and atomic, so scenes built on different threads still get different
    // serials. The first one gets 1, and a scene built where a destroyed one stood gets a new
    // number.
    static std::atomic<uint64> LastSerial{0};
    Serial = ++LastSerial;
    // Given its full size at once because RecordChange writes by index into it as a ring and does
    // not grow it.
    Changes.SetNum(RememberedChanges);
}

FCollisionBodyHandle FCollisionScene::AddBody(const FCollisionBodyDesc& Desc)
{
    int32 Index;
    if (FreeSlots.IsEmpty())
    {
        Index = Slots.Add(FBodySlot());
    }
    else
    {
        Index = FreeSlots.Pop();
    }
    // Taken only after the slot exists, since adding to Slots may move the ones already there.
    FBodySlot& Slot = Slots[Index];
    Slot.Desc = Desc;
    // Serials run from 1 and wrap there, so a handle that names nothing is never mistaken for a live one.
    Slot.Serial = Slot.Serial == INT32_MAX ? 1 : Slot.Serial + 1;
    Slot.bInUse = true;
    // Has to be set before PlaceBody, which reads it to choose between adding a leaf and updating
    // one.
    Slot.Leaf = INDEX_NONE;
    ++NumBodies;
    PlaceBody(Index);
    // Recorded after placement because a body has queried bounds only once it has a leaf. One
    // added without query collision records nothing.
    RecordChange(GetQueriedBounds(Slot), Slot.Desc);
    return HandleOf(Index);
}

bool FCollisionScene::RemoveBody(FCollisionBodyHandle Body)
{
    FBodySlot* Slot = FindSlot(Body);
    if (Slot == nullptr)
    {
        return false;
    }
    // Must come before the body leaves the tree: without a leaf its bounds are empty and the
    // removal would go unrecorded.
    RecordChange(GetQueriedBounds(*Slot), Slot->Desc);
    TakeOutOfTree(*Slot);
    // The serial is left as it is. Old handles fail on this flag now, and on the serial once
    // AddBody raises it for the slot's next body.
    Slot->bInUse = false;
    Slot->Desc = FCollisionBodyDesc();
    FreeSlots.Add(Body.Index);
    --NumBodies;
    return true;
}

bool FCollisionScene::SetBodyTransform(FCollisionBodyHandle Body, const FVector& Location, const FQuat& Rotation)
{
    FBodySlot* Slot = FindSlot(Body);
    if (Slot == nullptr)
    {
        return false;
    }
    // The bounds before the move are joined with those after it, because a query near either place
    // may now give another answer. The joined box also covers the space between them.
    FBox Touched = GetQueriedBounds(*Slot);
    Slot->Desc.Location = Location;
    Slot->Desc.Rotation = Rotation;
    // A capsule or sphere turned where it stands (a pawn facing its aim) is placed as it was: no query could tell.
    if (Slot->Leaf != INDEX_NONE && IsSamePlacement(Slot->Placed, FPlacedCollisionShape(Slot->Desc.Shape, Location, Rotation)))
    {
        // The description already holds the new rotation, so GetBody reports it, but the tree and
        // the revision stay untouched and earlier query results still count as current.
        return true;
    }
    PlaceBody(Body.Index);
    Touched += GetQueriedBounds(*Slot);
    RecordChange(Touched, Slot->Desc);
    return true;
}

bool FCollisionScene::SetBodyShape(FCollisionBodyHandle Body, const FCollisionShape& Shape)
{
    FBodySlot* Slot = FindSlot(Body);
    if (Slot == nullptr)
    {
        return false;
    }
    FBox Touched = GetQueriedBounds(*Slot);
    Slot->Desc.Shape = Shape;
    PlaceBody(Body.Index);
    Touched += GetQueriedBounds(*Slot);
    RecordChange(Touched, Slot->Desc);
    return true;
}

bool FCollisionScene::SetBodyCollisionEnabled(FCollisionBodyHandle Body, ECollisionEnabled::Type CollisionEnabled)
{
    FBodySlot* Slot = FindSlot(Body);
    if (Slot == nullptr)
    {
        return false;
    }
    FBox Touched = GetQueriedBounds(*Slot);
    const bool bHadQuery = CollisionEnabledHasQuery(Slot->Desc.CollisionEnabled);
    Slot->Desc.CollisionEnabled = CollisionEnabled;
    // The tree cares only whether queries see the body. Going from QueryOnly to QueryAndPhysics
    // keeps the leaf; going to NoCollision removes it, and the bounds taken beforehand still mark
    // the region as changed.
    if (bHadQuery != CollisionEnabledHasQuery(CollisionEnabled))
    {
        PlaceBody(Body.Index);
    }
    Touched += GetQueriedBounds(*Slot);
    RecordChange(Touched, Slot->Desc);
    return true;
}

bool FCollisionScene::SetBodyObjectType(FCollisionBodyHandle Body, ECollisionChannel ObjectType)
{
    FBodySlot* Slot = FindSlot(Body);
    if (Slot != nullptr)
    {
        Slot->Desc.ObjectType = ObjectType;
        if (Slot->Leaf != INDEX_NONE)
        {
            // The leaf's kind bits must follow the object type, or queries would pass over the
            // body by its old type. A body without a leaf gets its bits when PlaceBody adds it.
            Tree.SetKinds(Slot->Leaf, KindsOf(ObjectType));
        }
        RecordChange(GetQueriedBounds(*Slot), Slot->Desc);
    }
    return Slot != nullptr;
}

bool FCollisionScene::SetBodyResponses(FCollisionBodyHandle Body, const FCollisionResponseContainer& Responses)
{
    FBodySlot* Slot = FindSlot(Body);
    if (Slot != nullptr)
    {
        Slot->Desc.Responses = Responses;
        // Responses are read from the slot during each query and are not held in the tree, so
        // recording the change is all that is needed.
        RecordChange(GetQueriedBounds(*Slot), Slot->Desc);
    }
    return Slot != nullptr;
}

const FCollisionBodyDesc* FCollisionScene::GetBody(FCollisionBodyHandle Body) const
{
    const FBodySlot* Slot = FindSlot(Body);
    // Points into the slot itself, so it shows later changes to the body and must not be kept
    // across AddBody or RemoveBody.
    return Slot != nullptr ? &Slot->Desc : nullptr;
}

FCollisionScene::FBodySlot* FCollisionScene::FindSlot(FCollisionBodyHandle Body)
{
    return const_cast<FBodySlot*>(static_cast<const FCollisionScene*>(this)->FindSlot(Body));
}

const FCollisionScene::FBodySlot* FCollisionScene::FindSlot(FCollisionBodyHandle Body) const
{
    if (!Slots.IsValidIndex(Body.Index))
    {
        return nullptr;
    }
    const FBodySlot& Slot = Slots[Body.Index];
    // If slot 3 held serial 1 and was then reused with serial 2, a handle of (3, 1) finds nothing
    // instead of reaching the new body.
    return Slot.bInUse && Slot.Serial == Body.Serial ? &Slot : nullptr;
}

FBox FCollisionScene::GetQueriedBounds(const FBodySlot& Slot) const
{
    // The leaf decides, not the placement: a body taken out of the tree keeps its last Placed,
    // which no longer counts. The bounds are the exact ones, without the tree's margin.
    return Slot.Leaf != INDEX_NONE ? Slot.Placed.GetBounds() : FBox(ForceInit);
}

void FCollisionScene::RecordChange(const FBox& Touched, const FCollisionBodyDesc& Desc)
{
    // Empty bounds mean no query could meet the body before or after, so the revision does not
    // move.
    if (!Touched.IsValid)
    {
        return;
    }
    ++Revision;
    // The ring keeps the latest RememberedChanges entries, each new one replacing the oldest. The
    // owner and component are stored so that HasChangedWithin can skip changes its caller ignores.
    Changes[static_cast<int32>(Revision % RememberedChanges)] = {Touched, Desc.Owner, Desc.Component};
}

bool FCollisionScene::HasChangedWithin(const FBox& Region, uint64 SinceRevision,
                                       const FCollisionQueryParams& Params) const
{
    // Answers true when the record cannot tell: the revision is ahead of this scene's count, or
    // entries since then have been overwritten. A gap of exactly RememberedChanges is still fully
    // recorded.
    if (SinceRevision > Revision || Revision - SinceRevision > RememberedChanges)
    {
        return true;
    }
    // With SinceRevision 7 and Revision 10, entries 8, 9 and 10 are looked at. Only bounds are
    // compared, so true means a result may differ, not that it does.
    for (uint64 Change = SinceRevision + 1; Change <= Revision; ++Change)
    {
        const FChange& Entry = Changes[static_cast<int32>(Change % RememberedChanges)];
        if (Entry.Bounds.Intersect(Region) && !Params.IsIgnored(Entry.Owner, Entry.Component))
        {
            return true;
        }
    }
    return false;
}

void FCollisionScene::TakeOutOfTree(FBodySlot& Slot)
{
    if (Slot.Leaf != INDEX_NONE)
    {
        Tree.Remove(Slot.Leaf);
        Slot.Leaf = INDEX_NONE;
    }
}

void FCollisionScene::PlaceBody(int32 Index)
{
    FBodySlot& Slot = Slots[Index];
    // No query meets a body without query collision: it is placed when its collision includes queries again, and
    // its moves until then cost nothing.
    if (!CollisionEnabledHasQuery(Slot.Desc.CollisionEnabled))
    {
        TakeOutOfTree(Slot);
        return;
    }
    Slot.Placed = FPlacedCollisionShape(Slot.Desc.Shape, Slot.Desc.Location, Slot.Desc.Rotation);
    const FBox Bounds = Slot.Placed.GetBounds();
    // Bounds that are not numbers would fail every comparison in the tree. The body stays out of
    // it until a later placement gives usable bounds.
    if (Bounds.Min.ContainsNaN() || Bounds.Max.ContainsNaN())
    {
        TakeOutOfTree(Slot);
        return;
    }
    if (Slot.Leaf == INDEX_NONE)
    {
        // A new leaf gets the exact bounds and only updates pass the margin, so bodies that are
        // added and never moved keep tight boxes.
        Slot.Leaf = Tree.Add(Bounds, Index, KindsOf(Slot.Desc.ObjectType));
    }
    else
    {
        Tree.Update(Slot.Leaf, Bounds, MovingBoundsMargin);
    }
}

ECollisionResponse FCollisionScene::ResponseOf(const FBodySlot& Slot, const FCollisionQueryFilter& Filter,
                                               const FCollisionQueryParams& Params) const
{
    const FCollisionBodyDesc& Desc = Slot.Desc;
    if (!CollisionEnabledHasQuery(Desc.CollisionEnabled) || Params.IsIgnored(Desc.Owner, Desc.Component))
    {
        return ECR_Ignore;
    }
    return Filter.GetResponse(Desc.ObjectType, Desc.Responses);
}

bool FCollisionScene::Sweep(ESweepMode Mode, FCollisionSceneHit& OutBlock, TArray<FCollisionSceneHit>* OutOverlaps,
                            const FVector& Start, const FVector& End, const FCollisionShape& Shape,
                            const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params) const
{
    const bool bFiniteEnds = !Start.ContainsNaN() && !End.ContainsNaN();
    // Filled in before the query can be refused, so the caller gets a defined result either way.
    OutBlock = {bFiniteEnds ? FHitResult(Start, End) : FHitResult(), {}};
    FCollisionSweep Prepared;
    if (!FCollisionSweep::Make(Shape, Start, End, Prepared))
    {
        return false;
    }

    // Uses the prepared shape, which Make may have reduced to a line, so that the tree test and
    // the exact sweep agree on the size.
    const FSegmentBoxTest SegmentTest(Start, End, Prepared.Shape.GetExtent() + FVector(BoundsSlack));
    int32 BestSlot = INDEX_NONE;
    // Nothing later than the nearest block so far can matter; a block at the same time can, by its slot.
    double LatestTime = 1.0;
    // Holds LatestTime by reference, so each nearer block shortens the search. After a block at
    // 0.4, a box entered at 0.5 is skipped while one entered at 0.4 is still looked at.
    auto TestBox = [&](const FBox& Box, double& OutEnter) { return SegmentTest.Meets(Box, LatestTime, OutEnter); };
    auto VisitBody = [&](int32 Index)
    {
        const FBodySlot& Slot = Slots[Index];
        const ECollisionResponse Response = ResponseOf(Slot, Filter, Params);
        // Decided before the exact sweep to save its cost; overlaps matter only to a caller that
        // collects them.
        if (Response == ECR_Ignore || (Response == ECR_Overlap && OutOverlaps == nullptr))
        {
            return true;
        }
        FHitResult Hit;
        if (!CollisionGeometry::Sweep(Prepared, Slot.Placed, Hit))
        {
            return true;
        }
        if (Response == ECR_Overlap)
        {
            // The geometry sweep marks every contact as blocking. Clearing it here is what lets
            // IsMetBefore put overlaps ahead of a block at the same time.
            Hit.bBlockingHit = false;
            // Overlaps are added as they are found, so some may lie beyond a block found later;
            // LineTraceMulti drops those.
            OutOverlaps->Add({Hit, HandleOf(Index)});
            return true;
        }
        if (BestSlot == INDEX_NONE || IsMetBefore(Hit, Index, OutBlock.Hit, BestSlot))
        {
            OutBlock = {Hit, HandleOf(Index)};
            BestSlot = Index;
            LatestTime = Hit.Time;
        }
        // False ends the walk. In AnyBlock mode the first block found is enough, so OutBlock need
        // not hold the nearest one.
        return Mode != ESweepMode::AnyBlock;
    };
    // The mask holds the object types present in the tree that the filter can meet, which spares
    // the walk the others.
    Tree.QueryNearestFirst(TestBox, VisitBody, LatestTime, Filter.GetMetObjectTypes(Tree.GetKinds()));
    return BestSlot != INDEX_NONE;
}

bool FCollisionScene::LineTraceMulti(TArray<FCollisionSceneHit>& OutHits, const FVector& Start, const FVector& End,
                                     const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params) const
{
    // Needed because Sweep only appends overlaps and does not clear the array.
    OutHits.Reset();
    FCollisionSceneHit Block;
    const bool bBlocked = Sweep(ESweepMode::Nearest, Block, &OutHits, Start, End, FCollisionShape(), Filter, Params);
    if (bBlocked)
    {
        // With overlaps at 0.2 and 0.6 and a block at 0.4, only the one at 0.2 stays. An overlap
        // at exactly 0.4 is kept, since it counts as met before the block.
        OutHits.RemoveAll([&](const FCollisionSceneHit& Overlap) { return Overlap.Hit.Time > Block.Hit.Time; });
    }
    OutHits.Sort([](const FCollisionSceneHit& A, const FCollisionSceneHit& B)
                 { return IsMetBefore(A.Hit, A.Body.Index, B.Hit, B.Body.Index); });
    if (bBlocked)
    {
        // Added after the sort: what remains is no later than the block, so it belongs at the end.
        OutHits.Add(Block);
    }
    return bBlocked;
}

bool FCollisionScene::SweepSingle(FCollisionSceneHit& OutHit, const FVector& Start, const FVector& End,
                                  const FCollisionShape& Shape, const FCollisionQueryFilter& Filter,
                                  const FCollisionQueryParams& Params) const
{
    return Sweep(ESweepMode::Nearest, OutHit, nullptr, Start, End, Shape, Filter, Params);
}

bool FCollisionScene::SweepTest(const FVector& Start, const FVector& End, const FCollisionShape& Shape,
                                const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params) const
{
    FCollisionSceneHit Block;
    return Sweep(ESweepMode::AnyBlock, Block, nullptr, Start, End, Shape, Filter, Params);
}

// Calls Visit for each body that overlaps and is not ignored, until it returns false. The result
// is true when the walk ran to its end and false when Visit stopped it, which the two tests below
// negate.
template <typename FOverlapVisitor>
bool FCollisionScene::ForEachOverlap(const FVector& Location, const FQuat& Rotation, const FCollisionShape& Shape,
                                     const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params,
                                     FOverlapVisitor&& Visit) const
{
    if (Shape.IsLine() || Location.ContainsNaN())
    {
        // A query that can overlap nothing counts as a completed walk, so the callers report no
        // overlap.
        return true;
    }
    const FPlacedCollisionShape Query(Shape, Location, Rotation);
    const FBox QueryBounds = Query.GetBounds().ExpandBy(BoundsSlack);
    return Tree.Query([&](const FBox& Box) { return BoxesTouch(Box, QueryBounds); },
                      [&](int32 Index)
                      {
                          const FBodySlot& Slot = Slots[Index];
                          const ECollisionResponse Response = ResponseOf(Slot, Filter, Params);
                          // The response is checked first because it is cheaper than the exact
                          // overlap test.
                          if (Response == ECR_Ignore || !CollisionGeometry::Overlap(Query, Slot.Placed))
                          {
                              return true;
                          }
                          return Visit(Index, Response);
                      },
                      Filter.GetMetObjectTypes(Tree.GetKinds()));
}

bool FCollisionScene::OverlapMulti(TArray<FCollisionSceneOverlap>& OutOverlaps, const FVector& Location,
                                   const FQuat& Rotation, const FCollisionShape& Shape,
                                   const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params) const
{
    OutOverlaps.Reset();
    bool bAnyBlocking = false;
    ForEachOverlap(Location, Rotation, Shape, Filter, Params,
                   [&](int32 Index, ECollisionResponse Response)
                   {
                       OutOverlaps.Add({HandleOf(Index), Response == ECR_Block});
                       bAnyBlocking |= Response == ECR_Block;
                       // Goes on even after a blocking body, because the caller wants the full
                       // list.
                       return true;
                   });
    // The tree's order depends on how it was built, so sorting by slot gives the same list for the
    // same bodies.
    OutOverlaps.Sort([](const FCollisionSceneOverlap& A, const FCollisionSceneOverlap& B)
                     { return A.Body.Index < B.Body.Index; });
    return bAnyBlocking;
}

bool FCollisionScene::OverlapBlockingTest(const FVector& Location, const FQuat& Rotation,
                                          const FCollisionShape& Shape, const FCollisionQueryFilter& Filter,
                                          const FCollisionQueryParams& Params) const
{
    // The visitor stops at the first blocking body. The walk then returns false, and the negation
    // turns that into true.
    return !ForEachOverlap(Location, Rotation, Shape, Filter, Params,
                           [](int32, ECollisionResponse Response) { return Response != ECR_Block; });
}

bool FCollisionScene::OverlapAnyTest(const FVector& Location, const FQuat& Rotation, const FCollisionShape& Shape,
                                     const FCollisionQueryFilter& Filter, const FCollisionQueryParams& Params) const
{
    // Ignored bodies do not reach the visitor, so its first call already proves an overlap and
    // ends the walk.
    return !ForEachOverlap(Location, Rotation, Shape, Filter, Params,
                           [](int32, ECollisionResponse) { return false; });
}
