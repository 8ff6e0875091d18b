// Tests of the cover model: slab test, cover points, the picker and flanking.
#include "HalcrestCore/CoverPoints.h"

#include <gtest/gtest.h>

using namespace HalcrestCore;

namespace
{
// A box spanning -50..50 on x and y and 0..100 in height.
const CoverBox Crate{0.0f, 0.0f, 50.0f, 50.0f, 50.0f, 50.0f};

// Candidates stand at the same height of 100 as the fixture's bot and threat, so the distances
// between them are purely horizontal and can be checked by hand.
CoverPoint StandAt(float X, float Y)
{
    return {X, Y, 100.0f, 1.0f, 0.0f, 0.0f, 0};
}
}

TEST(CoverPoints, SegmentAgainstBoxCountsTouching)
{
    struct Case
    {
        const char* Name;
        Vector3 Start;
        Vector3 End;
        bool bHits;
    };
    // Contact with a face or an edge counts as a hit. The line that touches the top edge falls
    // from 150 to 50 while x goes from 0 to 100, so at x = 50 it is exactly at the box top of 100;
    // raised by 1 it passes the edge at 101. The row that starts inside has no length, and the
    // rows along a face do not move on two axes, so the test must cope with a movement of zero.
    const Case Cases[] = {
        {"through", {-100.0f, 0.0f, 50.0f}, {100.0f, 0.0f, 50.0f}, true},
        {"above", {-100.0f, 0.0f, 150.0f}, {100.0f, 0.0f, 150.0f}, false},
        {"along the top face", {-100.0f, 0.0f, 100.0f}, {100.0f, 0.0f, 100.0f}, true},
        {"along a side face", {50.0f, -100.0f, 50.0f}, {50.0f, 100.0f, 50.0f}, true},
        {"ends on a face", {-100.0f, 0.0f, 50.0f}, {-50.0f, 0.0f, 50.0f}, true},
        {"stops short", {-100.0f, 0.0f, 50.0f}, {-51.0f, 0.0f, 50.0f}, false},
        {"starts inside", {0.0f, 0.0f, 50.0f}, {0.0f, 0.0f, 50.0f}, true},
        {"touches the top edge", {0.0f, 0.0f, 150.0f}, {100.0f, 0.0f, 50.0f}, true},
        {"clears the top edge", {0.0f, 0.0f, 151.0f}, {100.0f, 0.0f, 51.0f}, false},
        {"diagonal miss", {-100.0f, 0.0f, 250.0f}, {100.0f, 200.0f, 250.0f}, false},
    };
    for (const Case& Each : Cases)
    {
        EXPECT_EQ(SegmentHitsBox(Each.Start, Each.End, Crate), Each.bHits) << Each.Name;
        // Crate is second in the list, so the line check has to go on past the first box to find
        // it.
        EXPECT_EQ(IsLineClear(Each.Start, Each.End, {CoverBox{}, Crate}), !Each.bHits) << Each.Name;
    }
    EXPECT_TRUE(IsLineClear({-100.0f, 0.0f, 50.0f}, {100.0f, 0.0f, 50.0f}, {}));
}

TEST(CoverPoints, EachBoxOfCoverHeightGivesFourFacePoints)
{
    // The half extents differ on x and y so that a mix-up of the axes shows: the points lie at 50
    // + 40 = 90 on x and 100 + 40 = 140 on y. They come in the order +x, -x, +y, -y, at the height
    // of the box centre.
    const CoverBox Box{0.0f, 0.0f, 50.0f, 50.0f, 100.0f, 50.0f};
    const std::vector<CoverPoint> Points = MakeCoverPoints({Box}, 40.0f);
    ASSERT_EQ(Points.size(), 4u);
    const CoverPoint Expected[] = {
        {90.0f, 0.0f, 50.0f, 1.0f, 0.0f, 0.0f, 0},
        {-90.0f, 0.0f, 50.0f, -1.0f, 0.0f, 0.0f, 0},
        {0.0f, 140.0f, 50.0f, 0.0f, 1.0f, 0.0f, 0},
        {0.0f, -140.0f, 50.0f, 0.0f, -1.0f, 0.0f, 0},
    };
    for (size_t Index = 0; Index < 4; ++Index)
    {
        EXPECT_EQ(Points[Index].x, Expected[Index].x) << Index;
        EXPECT_EQ(Points[Index].y, Expected[Index].y) << Index;
        EXPECT_EQ(Points[Index].z, Expected[Index].z) << Index;
        EXPECT_EQ(Points[Index].normal_x, Expected[Index].normal_x) << Index;
        EXPECT_EQ(Points[Index].normal_y, Expected[Index].normal_y) << Index;
        EXPECT_EQ(Points[Index].normal_z, 0.0f) << Index;
    }

    // The last number is half the height. The kept range of 60 to 260 cm includes both ends.
    const std::vector<CoverBox> Heights = {
        {0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 29.5f},  // 59 cm
        {0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 30.0f},  // 60 cm
        {0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 130.0f}, // 260 cm
        {0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 130.5f}, // 261 cm
    };
    const std::vector<CoverPoint> Kept = MakeCoverPoints(Heights, 0.0f);
    ASSERT_EQ(Kept.size(), 8u);
    // box_index refers to the list passed in, not to the boxes kept: the skipped 59 cm box still
    // occupies index 0.
    EXPECT_EQ(Kept[0].box_index, 1);
    EXPECT_EQ(Kept[7].box_index, 2);
}

// GoogleTest builds a new fixture for each test, so a test may change Query without affecting the
// others. The wall fills x from 680 to 720, with the bot on one side and the threat on the other.
class CoverPick : public testing::Test
{
protected:
    const Vector3 Threat{1000.0f, 0.0f, 100.0f};
    const Vector3 Bot{-200.0f, 0.0f, 100.0f};
    // A wall between the threat and the area around the origin.
    const std::vector<CoverBox> Boxes = {{700.0f, 0.0f, 100.0f, 20.0f, 2000.0f, 100.0f}};
    // In order: longest travel, nearest and farthest threat distance, taken points and the spacing
    // to them. The limits are loose, so that being hidden decides unless a test tightens them.
    CoverQuery Query{5000.0f, 0.0f, 5000.0f, {}, 0.0f};
};

TEST_F(CoverPick, OnlyHiddenCandidatesQualify)
{
    const CoverPoint Behind = StandAt(0.0f, 0.0f);
    // This point is 1700 cm from the bot and 500 cm from the threat, within both limits. It fails
    // only because the wall is not between it and the threat.
    const CoverPoint InFront = StandAt(1500.0f, 0.0f);
    const std::optional<CoverPoint> Picked = PickCoverPoint(Bot, Threat, {InFront, Behind}, Boxes, Query);
    ASSERT_TRUE(Picked.has_value());
    EXPECT_EQ(Picked->x, 0.0f);
    EXPECT_FALSE(PickCoverPoint(Bot, Threat, {InFront}, Boxes, Query).has_value());
    // Without boxes nothing blocks the view, so even the point that was picked above no longer
    // qualifies.
    EXPECT_FALSE(PickCoverPoint(Bot, Threat, {Behind}, {}, Query).has_value());

    // The hidden test ends at a height of 100 cm, not at the candidate's own: seen from the threat, a point
    // high above the wall still counts as hidden.
    CoverPoint HighUp = Behind;
    HighUp.z = 5000.0f;
    // The line to the point's real height is already near 1470 where it reaches the wall, far over
    // the top at 200. This confirms that the pick below cannot succeed by aiming there.
    ASSERT_TRUE(IsLineClear(Threat, {HighUp.x, HighUp.y, HighUp.z}, Boxes));
    // Measured with its height, the raised point is about 5001 cm from the threat, just over the
    // fixture's 5000, so both limits are moved out of the way.
    Query.max_travel_cm = 1e9f;
    Query.max_threat_cm = 1e9f;
    EXPECT_TRUE(PickCoverPoint(Bot, Threat, {HighUp}, Boxes, Query).has_value());
}

TEST_F(CoverPick, ScoreHalvesTheThreatWindowOffsetAndAddsTravel)
{
    Query.min_threat_cm = 1000.0f;
    Query.max_threat_cm = 2000.0f;
    // In the window's middle 300 cm away scores 300; about 1204 cm from the threat and 100 cm away scores
    // about 248 (and would lose if the window term were not halved).
    const CoverPoint Centred = StandAt(-500.0f, 0.0f);
    // The threat is 1204 cm away, 296 from the window's middle of 1500; half of that plus 100 of
    // travel gives 248. Unhalved it would be 396 and lose to 300, as the lowest score wins.
    const CoverPoint Closer = StandAt(-200.0f, 100.0f);
    // Both orders are tried so that the score, not the place in the list, has to decide.
    for (const std::vector<CoverPoint>& Candidates :
         {std::vector<CoverPoint>{Centred, Closer}, std::vector<CoverPoint>{Closer, Centred}})
    {
        const std::optional<CoverPoint> Picked = PickCoverPoint(Bot, Threat, Candidates, Boxes, Query);
        ASSERT_TRUE(Picked.has_value());
        EXPECT_EQ(Picked->x, Closer.x);
        EXPECT_EQ(Picked->y, Closer.y);
    }

    // Equal scores keep the earlier candidate.
    const CoverPoint Left = StandAt(-200.0f, 100.0f);
    const CoverPoint Right = StandAt(-200.0f, -100.0f);
    // The two points mirror each other across the line from bot to threat, so both distances match
    // and only the list order can separate them.
    EXPECT_EQ(PickCoverPoint(Bot, Threat, {Left, Right}, Boxes, Query)->y, 100.0f);
    EXPECT_EQ(PickCoverPoint(Bot, Threat, {Right, Left}, Boxes, Query)->y, -100.0f);
}

TEST_F(CoverPick, LimitsIncludeTheirEnds)
{
    struct Case
    {
        const char* Name;
        CoverQuery Query;
        bool bFound;
    };
    // The candidate stands 300 cm from the bot, 1500 cm from the threat and 100 cm from the taken point.
    const std::vector<Vector3> Taken = {{-500.0f, 100.0f, 100.0f}};
    // Each row tightens one limit and leaves the others loose. Travel and threat distance may
    // equal their limits, but a candidate must be farther from a taken point than the spacing: at
    // 100 cm a spacing of 100 refuses it and 99 accepts it.
    const Case Cases[] = {
        {"travel at the limit", {300.0f, 0.0f, 5000.0f, {}, 0.0f}, true},
        {"travel beyond", {299.0f, 0.0f, 5000.0f, {}, 0.0f}, false},
        {"threat at the minimum", {5000.0f, 1500.0f, 5000.0f, {}, 0.0f}, true},
        {"threat at the maximum", {5000.0f, 0.0f, 1500.0f, {}, 0.0f}, true},
        {"threat too near", {5000.0f, 1501.0f, 5000.0f, {}, 0.0f}, false},
        {"threat too far", {5000.0f, 0.0f, 1499.0f, {}, 0.0f}, false},
        {"spacing exactly", {5000.0f, 0.0f, 5000.0f, Taken, 100.0f}, false},
        {"spacing clear", {5000.0f, 0.0f, 5000.0f, Taken, 99.0f}, true},
    };
    for (const Case& Each : Cases)
    {
        const std::optional<CoverPoint> Picked =
            PickCoverPoint(Bot, Threat, {StandAt(-500.0f, 0.0f)}, Boxes, Each.Query);
        EXPECT_EQ(Picked.has_value(), Each.bFound) << Each.Name;
    }
}

TEST(CoverPoints, FlankStepsAlongTheFaceTowardsTheThreatsSide)
{
    // The normal points along x, so the face runs along y and the step changes y alone. Height,
    // normal and box index carry over from the point.
    const CoverPoint Point{100.0f, 0.0f, 50.0f, 1.0f, 0.0f, 0.0f, 3};
    const std::optional<CoverPoint> Flank = FlankPoint(Point, {100.0f, 500.0f, 50.0f}, 100.0f);
    ASSERT_TRUE(Flank.has_value());
    EXPECT_EQ(Flank->x, 100.0f);
    EXPECT_EQ(Flank->y, 100.0f);
    EXPECT_EQ(Flank->z, 50.0f);
    EXPECT_EQ(Flank->normal_x, 1.0f);
    EXPECT_EQ(Flank->box_index, 3);

    // Only the side on which the threat lies sets the direction; its 800 cm of distance in front
    // of the face plays no part.
    const std::optional<CoverPoint> Other = FlankPoint(Point, {900.0f, -500.0f, 0.0f}, 100.0f);
    ASSERT_TRUE(Other.has_value());
    EXPECT_EQ(Other->y, -100.0f);

    // A slanted, unnormalised normal still steps exactly Offset along the face.
    const CoverPoint Slanted{0.0f, 0.0f, 0.0f, 3.0f, 4.0f, 0.0f, 0};
    // The normal (3, 4) has length 5, so the unit direction along the face is (0.8, -0.6) on the
    // threat's side, and 100 times that is (80, -60).
    const std::optional<CoverPoint> Along = FlankPoint(Slanted, {800.0f, -600.0f, 0.0f}, 100.0f);
    ASSERT_TRUE(Along.has_value());
    EXPECT_FLOAT_EQ(Along->x, 80.0f);
    EXPECT_FLOAT_EQ(Along->y, -60.0f);
}

TEST(CoverPoints, FlankHasNoAnswerWithoutRoomToStep)
{
    struct Case
    {
        const char* Name;
        CoverPoint Point;
        Vector3 Threat;
        float Offset;
    };
    const CoverPoint FacingX{100.0f, 0.0f, 50.0f, 1.0f, 0.0f, 0.0f, 0};
    // The threat must be farther to the side than the step is long, so 80 and exactly 100 both
    // fail against an offset of 100. A vertical normal has no horizontal part from which to derive
    // a direction along the face.
    const Case Cases[] = {
        {"threat only 80 to the side", FacingX, {100.0f, 80.0f, 50.0f}, 100.0f},
        {"threat exactly offset to the side", FacingX, {100.0f, 100.0f, 50.0f}, 100.0f},
        {"vertical normal", {100.0f, 0.0f, 50.0f, 0.0f, 0.0f, 1.0f, 0}, {100.0f, 500.0f, 50.0f}, 100.0f},
        {"zero offset", FacingX, {100.0f, 500.0f, 50.0f}, 0.0f},
        {"threat on the point", FacingX, {100.0f, 0.0f, 50.0f}, 100.0f},
    };
    for (const Case& Each : Cases)
    {
        EXPECT_FALSE(FlankPoint(Each.Point, Each.Threat, Each.Offset).has_value()) << Each.Name;
    }
}
