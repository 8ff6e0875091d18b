// Cover points, the cover picker, flanking and the slab test they share.
#include "HalcrestCore/CoverPoints.h"

#include <algorithm>
#include <cmath>

namespace HalcrestCore
{
namespace
{
// Builds standing points beside the side faces of boxes, then filters and scores such points
// against one threat. Both sight tests, hidden and clear, end in SegmentHitsBox, which clips the
// segment against one slab per axis and passes the surviving range on to the next. PickCoverPoint
// runs its filters per candidate and scores only what passes them all. FlankPoint works from a
// single point without looking at boxes, so its result says nothing about whether the moved point
// is still hidden.
float Distance(const Vector3& A, const Vector3& B)
{
    const Vector3 Delta = B - A;
    return std::sqrt(Dot(Delta, Delta));
}

Vector3 PositionOf(const CoverPoint& Point)
{
    return {Point.x, Point.y, Point.z};
}

// Narrows [Low, High] to where the segment lies inside one slab; false when it misses the slab.
bool ClipToSlab(float Start, float End, float Center, float Half, float& Low, float& High)
{
    const float SlabMin = Center - Half;
    const float SlabMax = Center + Half;
    const float Delta = End - Start;
    // A segment almost parallel to the slab would divide by a value near zero, so it skips the
    // clip and only has to start between the faces.
    if (std::fabs(Delta) >= 1e-6f)
    {
        // Fractions of the segment at which it crosses the two faces. From 0 to 100 with centre 50
        // and half 10 they are 0.4 and 0.6; running the other way swaps them, hence the min and
        // max below.
        const float T1 = (SlabMin - Start) / Delta;
        const float T2 = (SlabMax - Start) / Delta;
        Low = std::max(Low, std::min(T1, T2));
        High = std::min(High, std::max(T1, T2));
        return !(Low > High);
    }
    return SlabMin <= Start && Start <= SlabMax;
}

bool AnyBoxHits(const Vector3& Start, const Vector3& End, const std::vector<CoverBox>& Boxes)
{
    return std::any_of(Boxes.begin(), Boxes.end(),
                       [&](const CoverBox& Box) { return SegmentHitsBox(Start, End, Box); });
}
}

bool SegmentHitsBox(const Vector3& Start, const Vector3& End, const CoverBox& Box)
{
    // The range starts as the whole segment and is shared by the three calls, so a hit needs one
    // stretch that lies inside all three slabs at once.
    float Low = 0.0f;
    float High = 1.0f;
    return ClipToSlab(Start.x, End.x, Box.center_x, Box.half_x, Low, High) &&
           ClipToSlab(Start.y, End.y, Box.center_y, Box.half_y, Low, High) &&
           ClipToSlab(Start.z, End.z, Box.center_z, Box.half_z, Low, High);
}

bool IsLineClear(const Vector3& From, const Vector3& To, const std::vector<CoverBox>& Boxes)
{
    return !AnyBoxHits(From, To, Boxes);
}

bool IsPointHidden(float X, float Y, const Vector3& Threat, const std::vector<CoverBox>& Boxes, float Height)
{
    return AnyBoxHits(Threat, {X, Y, Height}, Boxes);
}

std::vector<CoverPoint> MakeCoverPoints(const std::vector<CoverBox>& Boxes, float Clearance)
{
    std::vector<CoverPoint> Points;
    for (size_t Index = 0; Index < Boxes.size(); ++Index)
    {
        const CoverBox& Box = Boxes[Index];
        // A half_z of 50 gives 100 and is kept, 25 gives 50 and is skipped.
        const float Height = 2.0f * Box.half_z;
        // Lower boxes hide nobody; higher ones are walls.
        if (!(Height >= 60.0f && Height <= 260.0f))
        {
            continue;
        }
        // The index counts skipped boxes too, so it stays valid for the caller's own list.
        const int32_t BoxIndex = static_cast<int32_t>(Index);
        const float Z = Box.center_z;
        Points.push_back({Box.center_x + Box.half_x + Clearance, Box.center_y, Z, 1.0f, 0.0f, 0.0f, BoxIndex});
        Points.push_back({Box.center_x - Box.half_x - Clearance, Box.center_y, Z, -1.0f, 0.0f, 0.0f, BoxIndex});
        Points.push_back({Box.center_x, Box.center_y + Box.half_y + Clearance, Z, 0.0f, 1.0f, 0.0f, BoxIndex});
        Points.push_back({Box.center_x, Box.center_y - Box.half_y - Clearance, Z, 0.0f, -1.0f, 0.0f, BoxIndex});
    }
    return Points;
}

std::optional<CoverPoint> PickCoverPoint(const Vector3& Bot, const Vector3& Threat,
                                         const std::vector<CoverPoint>& Candidates, const std::vector<CoverBox>& Boxes,
                                         const CoverQuery& Query)
{
    // The hidden test ends at this absolute height, whatever the candidate's own.
    constexpr float HiddenTestHeightCm = 100.0f;
    const float WindowMiddle = (Query.min_threat_cm + Query.max_threat_cm) / 2.0f;

    std::optional<CoverPoint> Best;
    float BestScore = 0.0f;
    for (const CoverPoint& Candidate : Candidates)
    {
        if (!IsPointHidden(Candidate.x, Candidate.y, Threat, Boxes, HiddenTestHeightCm))
        {
            continue;
        }
        const Vector3 Position = PositionOf(Candidate);
        const float Travel = Distance(Bot, Position);
        // The negated tests here and below also turn away a distance that is not a number.
        if (!(Travel <= Query.max_travel_cm))
        {
            continue;
        }
        const float ThreatDistance = Distance(Threat, Position);
        if (!(ThreatDistance >= Query.min_threat_cm && ThreatDistance <= Query.max_threat_cm))
        {
            continue;
        }
        const bool bCrowded = std::any_of(Query.taken.begin(), Query.taken.end(), [&](const Vector3& Taken)
                                          { return Distance(Taken, Position) <= Query.min_spacing_cm; });
        if (bCrowded)
        {
            continue;
        }
        // A centimetre off the window's middle costs half a centimetre of travel. With a window of
        // 400 to 1200, a point 1000 from the threat and 300 from the bot scores 100 + 300 = 400.
        const float Score = std::fabs(ThreatDistance - WindowMiddle) * 0.5f + Travel;
        // The strict comparison keeps the earlier candidate on equal scores.
        if (!Best || Score < BestScore)
        {
            Best = Candidate;
            BestScore = Score;
        }
    }
    return Best;
}

std::optional<CoverPoint> FlankPoint(const CoverPoint& Point, const Vector3& Threat, float Offset)
{
    const float NormalLength = std::sqrt(Point.normal_x * Point.normal_x + Point.normal_y * Point.normal_y);
    if (NormalLength == 0.0f || Offset <= 0.0f || Distance(Threat, PositionOf(Point)) == 0.0f)
    {
        return std::nullopt;
    }
    // The horizontal direction along the face.
    const float TangentX = Point.normal_y / NormalLength;
    // The tangent is the normal turned a quarter turn, so a normal of (1, 0) gives (0, -1).
    const float TangentY = -Point.normal_x / NormalLength;
    // Signed distance of the threat along the face. For a point at the origin with normal (1, 0)
    // and a threat at (300, -200) it is 200; an Offset of 80 then moves the point to y = -80,
    // towards the threat.
    const float Lateral = (Threat.x - Point.x) * TangentX + (Threat.y - Point.y) * TangentY;
    if (!(std::fabs(Lateral) > Offset))
    {
        return std::nullopt;
    }
    const float Step = Lateral > 0.0f ? Offset : -Offset;
    CoverPoint Flank = Point;
    Flank.x += Step * TangentX;
    Flank.y += Step * TangentY;
    return Flank;
}
}
