// Cover for bots from axis-aligned boxes: cover points, the best hidden point against a threat, flank points.
#pragma once

#include "HalcrestCore/Vector3.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace HalcrestCore
{
// A box spanning centre - half to centre + half on each axis.
struct CoverBox
{
    float center_x = 0.0f;
    float center_y = 0.0f;
    float center_z = 0.0f;
    float half_x = 0.0f;
    float half_y = 0.0f;
    float half_z = 0.0f;
};

// Where to stand in front of one face of a box, with that face's outward normal.
struct CoverPoint
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float normal_x = 0.0f;
    float normal_y = 0.0f;
    float normal_z = 0.0f;
    int32_t box_index = 0;
};

struct CoverQuery
{
    float max_travel_cm = 0.0f;
    float min_threat_cm = 0.0f;
    float max_threat_cm = 0.0f;
    // Points already held by others.
    std::vector<Vector3> taken;
    float min_spacing_cm = 0.0f;
};

// Four points per box between 60 and 260 cm tall, one in front of each side face, Clearance cm out.
std::vector<CoverPoint> MakeCoverPoints(const std::vector<CoverBox>& Boxes, float Clearance);

// The candidate hidden from the threat, within reach, inside the threat window and clear of taken points that
// lies closest to the window's middle and to the bot; none when no candidate qualifies.
std::optional<CoverPoint> PickCoverPoint(const Vector3& Bot, const Vector3& Threat,
                                         const std::vector<CoverPoint>& Candidates, const std::vector<CoverBox>& Boxes,
                                         const CoverQuery& Query);

// The point moved Offset cm along its face towards the threat's side; none when the threat is not beyond Offset.
std::optional<CoverPoint> FlankPoint(const CoverPoint& Point, const Vector3& Threat, float Offset);

// True when the segment touches the box (touching a face counts).
bool SegmentHitsBox(const Vector3& Start, const Vector3& End, const CoverBox& Box);

// True when no box touches the segment.
bool IsLineClear(const Vector3& From, const Vector3& To, const std::vector<CoverBox>& Boxes);

// True when some box touches the segment from the threat to (X, Y, Height).
bool IsPointHidden(float X, float Y, const Vector3& Threat, const std::vector<CoverBox>& Boxes, float Height);
}
