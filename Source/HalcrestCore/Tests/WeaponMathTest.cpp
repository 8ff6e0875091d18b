// Falloff, ray and trace tests against hit spheres, fire timing and the weapon-tuning check.
#include "HalcrestCore/WeaponMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace HalcrestCore;

namespace
{
// Checks the weapon rules as plain functions from values to results: damage falloff, ray and
// sphere tests, fire timing, spread, orbit points and the tuning check. Most tests walk a table of
// cases or compare a few calls with numbers worked out by hand. TestRifle supplies a tuning that
// passes validation, so a test can change a field or two and trace the outcome to that change.
// Sphere shortens the building of targets, which lie on the x axis so that an entry distance is
// simply centre minus radius.
const float NotANumber = std::numeric_limits<float>::quiet_NaN();

WeaponTuning TestRifle()
{
    WeaponTuning Rifle;
    Rifle.damage = 24;
    Rifle.range_cm = 8000;
    Rifle.rpm = 600;
    Rifle.magazine = 30;
    Rifle.reload_s = 2;
    Rifle.stability = 50;
    Rifle.handling = 50;
    Rifle.hit_model = 0;
    // A speed of 0 is accepted while hit_model is 0; the tuning cases below show that models 1 and
    // 2 need a positive one.
    Rifle.projectile_speed = 0;
    return Rifle;
}

HitSphere Sphere(float X, float Y, float Z, float Radius, float Multiplier = 1, uint32_t Zone = 0)
{
    return {X, Y, Z, Radius, Multiplier, Zone};
}
}

TEST(WeaponMath, FalloffRunsStraightFromBaseToFloor)
{
    struct Case
    {
        float distance;
        float expected;
    };
    // 1250 is halfway between 500 and 2000, so the damage is halfway between 30 and the floor of
    // 30 * 0.5 = 15, which is 22.5. Negative and NaN distances give the full base damage.
    const Case Cases[] = {
        {100, 30}, {500, 30}, {1250, 22.5f}, {2000, 15}, {5000, 15}, {NotANumber, 30}, {-50, 30},
    };
    for (const Case& Each : Cases)
    {
        EXPECT_EQ(DamageFalloff(30, Each.distance, 500, 2000, 0.5f), Each.expected) << "at " << Each.distance;
    }
}

TEST(WeaponMath, FalloffWithoutSpanGivesTheFloorBeyondTheStart)
{
    // With start and end equal there is no span to interpolate over, so the damage drops in one
    // step. The start itself still gives the full 30.
    EXPECT_EQ(DamageFalloff(30, 500, 500, 500, 0.5f), 30);
    EXPECT_EQ(DamageFalloff(30, 501, 500, 500, 0.5f), 15);
    // An end before the start: still the floor beyond the start.
    EXPECT_EQ(DamageFalloff(30, 450, 500, 400, 0.5f), 30);
    EXPECT_EQ(DamageFalloff(30, 600, 500, 400, 0.5f), 15);
}

TEST(WeaponMath, RaySphereHitFindsTheEntryDistance)
{
    struct Case
    {
        const char* name;
        Vector3 origin;
        HitSphere sphere;
        bool expected_hit;
        float expected_distance;
    };
    const Vector3 AlongX{1, 0, 0};
    // The sphere spans x from 90 to 110. A ray offset by 10 touches it at one point and counts as
    // a hit at 100, while an offset of 10.5 misses. An origin inside gives distance 0, not the
    // exit point.
    const Case Cases[] = {
        {"ahead", {0, 0, 0}, Sphere(100, 0, 0, 10), true, 90},
        {"origin inside", {100, 0, 0}, Sphere(100, 0, 0, 10), true, 0},
        {"behind the origin", {200, 0, 0}, Sphere(100, 0, 0, 10), false, 0},
        {"grazing (disc exactly 0)", {0, 10, 0}, Sphere(100, 0, 0, 10), true, 100},
        {"passes beside", {0, 10.5f, 0}, Sphere(100, 0, 0, 10), false, 0},
    };
    for (const Case& Each : Cases)
    {
        const RayHit Hit = RaySphereHit(Each.origin, AlongX, Each.sphere);
        EXPECT_EQ(Hit.hit, Each.expected_hit) << Each.name;
        // The distance is compared for hits alone, so the zeros in the missing cases are fillers
        // and promise nothing about a miss.
        if (Each.expected_hit)
        {
            EXPECT_EQ(Hit.distance, Each.expected_distance) << Each.name;
        }
    }
}

TEST(WeaponMath, RayHitsSphereNormalisesAndLimitsTheDistance)
{
    const HitSphere Radius10 = Sphere(9999, 9999, 9999, 10); // its centre is replaced
    const Vector3 Centre{100, 0, 0};
    // The direction has length 5, yet the limit still counts in centimetres: the ray enters at 90,
    // and a limit of exactly 90 is enough.
    EXPECT_TRUE(RayHitsSphere(Radius10, Centre, {0, 0, 0}, {5, 0, 0}, 90));
    EXPECT_FALSE(RayHitsSphere(Radius10, Centre, {0, 0, 0}, {5, 0, 0}, 89.9f));
    EXPECT_FALSE(RayHitsSphere(Radius10, Centre, {0, 0, 0}, {0, 0, 0}, 1000)) << "a zero direction never hits";
    EXPECT_FALSE(RayHitsSphere(Radius10, Centre, {0, 0, 0}, {-1, 0, 0}, 1000));
}

TEST(WeaponMath, TracePicksTheNearestThenTheStrongestThenTheFirst)
{
    // Body and head spheres of equal entry distance: the higher multiplier wins whatever the order.
    const std::vector<HitTarget> Targets = {
        {7, {Sphere(300, 0, 0, 20, 1, 1), Sphere(300, 0, 0, 20, 2, 2)}},
        {8, {Sphere(200, 0, 0, 20, 1, 3)}},
        {9, {Sphere(200, 0, 0, 20, 1, 4)}},
    };
    // Target 7 is entered at 280, but 8 and 9 both at 200 - 20 = 180, so its stronger sphere does
    // not matter. Distance is decided before multiplier, and the full tie then goes to 8. The
    // direction of length 2 must not halve the distance.
    const SphereTraceResult Nearest = TraceHitSpheres({0, 0, 0}, {2, 0, 0}, 1000, Targets);
    ASSERT_TRUE(Nearest.hit);
    EXPECT_EQ(Nearest.target_id, 8u) << "equal distance and multiplier: the first in order stays";
    EXPECT_EQ(Nearest.zone, 3u);
    EXPECT_EQ(Nearest.distance, 180);
    EXPECT_EQ(Nearest.x, 180);
    EXPECT_EQ(Nearest.y, 0);
    EXPECT_EQ(Nearest.z, 0);

    // Both spheres are entered at 280. The weaker one is listed first, so keeping the first hit
    // would give zone 1 and fail.
    const std::vector<HitTarget> Zones = {{7, {Sphere(300, 0, 0, 20, 1, 1), Sphere(300, 0, 0, 20, 2, 2)}}};
    const SphereTraceResult Strongest = TraceHitSpheres({0, 0, 0}, {1, 0, 0}, 1000, Zones);
    ASSERT_TRUE(Strongest.hit);
    EXPECT_EQ(Strongest.zone, 2u);
    EXPECT_EQ(Strongest.multiplier, 2);
}

TEST(WeaponMath, TraceRangeAndDirectionLimits)
{
    const std::vector<HitTarget> Targets = {{1, {Sphere(100, 0, 0, 10)}}};
    EXPECT_TRUE(TraceHitSpheres({0, 0, 0}, {1, 0, 0}, 90, Targets).hit) << "entered exactly at range";
    EXPECT_FALSE(TraceHitSpheres({0, 0, 0}, {1, 0, 0}, 89.5f, Targets).hit);
    EXPECT_FALSE(TraceHitSpheres({0, 0, 0}, {0, 0, 0}, 1000, Targets).hit);
    EXPECT_FALSE(TraceHitSpheres({0, 0, 0}, {1, 0, 0}, 1000, {}).hit);

    // The origin is the sphere's centre, so the hit point is the origin itself whatever the
    // direction.
    const SphereTraceResult Inside = TraceHitSpheres({100, 0, 0}, {0, 1, 0}, 1000, Targets);
    ASSERT_TRUE(Inside.hit);
    EXPECT_EQ(Inside.distance, 0);
    EXPECT_EQ(Inside.x, 100);
}

TEST(WeaponMath, FireTimingOfTheTestRifle)
{
    const WeaponTuning Rifle = TestRifle();
    // 60 s / 600 rounds gives 0.1 s between shots.
    EXPECT_FLOAT_EQ(ShotInterval(Rifle), 0.1f);
    // The first round leaves at time 0, so 30 rounds have 29 gaps of 0.1 s.
    EXPECT_FLOAT_EQ(MagazineTime(Rifle), 2.9f);
    // 30 * 24 = 720 damage over 2.9 s of fire plus 2 s of reload. The comparison is exact, so
    // reordering the float arithmetic can break it.
    EXPECT_EQ(SustainedDps(Rifle), 146.938766f);

    WeaponTuning SingleShot = Rifle;
    SingleShot.magazine = 1;
    // One round has no gap, so the reload is the whole cycle: 24 / 2 = 12.
    EXPECT_EQ(MagazineTime(SingleShot), 0);
    EXPECT_EQ(SustainedDps(SingleShot), 12) << "a magazine of 1 gives damage / reload";
}

TEST(WeaponMath, ZeroRateGivesAnEndlessInterval)
{
    WeaponTuning Stalled = TestRifle();
    // ValidateWeaponTuning rejects this rate, but ShotInterval can be called without that check
    // and must then give infinity.
    Stalled.rpm = 0;
    EXPECT_TRUE(std::isinf(ShotInterval(Stalled)));
}

TEST(WeaponMath, AdsSpreadScalesOnlyWhileAiming)
{
    SpreadSettings Settings;
    // If the base spread were used, 99 would show up clearly in the results of 1 and 2.
    Settings.spread_base_deg = 99; // not read
    Settings.ads_multiplier = 0.5f;
    EXPECT_EQ(AdsSpread(Settings, 2, true), 1);
    EXPECT_EQ(AdsSpread(Settings, 2, false), 2);
}

TEST(WeaponMath, OrbitPointTurnsAndBobs)
{
    OrbitPath Path;
    Path.radius_cm = 200;
    Path.height_cm = 50;
    Path.period_s = 4;
    Path.bob_cm = 10;
    const Vector3 Centre{10, 20, 30};

    // At angle 0 the point lies one radius along x, 10 + 200, and at height 30 + 50 with no bob
    // yet.
    const Vector3 Start = OrbitPoint(Path, Centre, 0, 0);
    EXPECT_EQ(Start.x, 210);
    EXPECT_EQ(Start.y, 20);
    EXPECT_EQ(Start.z, 80);

    // A quarter turn by time or by phase lands on the same point.
    const Vector3 ByTime = OrbitPoint(Path, Centre, 1, 0);
    // One second of a 4 s period is 90 degrees, the same as the phase given here.
    const Vector3 ByPhase = OrbitPoint(Path, Centre, 0, 90);
    EXPECT_NEAR(ByTime.x, 10, 0.001f);
    EXPECT_NEAR(ByTime.y, 220, 0.001f);
    // The bob follows the turned angle at 1.7 times its rate: sin(2.67) * 10 is about 4.54, so z
    // is about 84.54. ByPhase must match it, which shows that the phase feeds the bob too.
    EXPECT_NEAR(ByTime.z, 80 + std::sin(1.7f * 1.5707964f) * 10, 0.001f);
    EXPECT_NEAR(ByPhase.x, ByTime.x, 0.001f);
    EXPECT_NEAR(ByPhase.y, ByTime.y, 0.001f);
    EXPECT_NEAR(ByPhase.z, ByTime.z, 0.001f);
}

TEST(WeaponMath, TuningCheckReportsTheFirstFailure)
{
    struct Case
    {
        const char* name;
        // A lambda without captures converts to this plain function pointer. NotANumber can be
        // used inside one because it has namespace scope.
        void (*change)(WeaponTuning&);
        const char* expected_error; // empty when ok
    };
    // Cases on both sides of a limit fix whether it is included: a rate of 10 fails but 1200
    // passes, and reload times of 0.1 and 10 both pass. The case with two faults fixes the order,
    // damage before rate.
    const Case Cases[] = {
        {"test rifle", [](WeaponTuning&) {}, ""},
        {"damage 0 and rpm 0", [](WeaponTuning& T) { T.damage = 0; T.rpm = 0; }, "damage must be positive"},
        {"range 0", [](WeaponTuning& T) { T.range_cm = 0; }, "range must be positive"},
        {"rpm 10", [](WeaponTuning& T) { T.rpm = 10; }, "rate of fire out of range"},
        {"rpm 10.5", [](WeaponTuning& T) { T.rpm = 10.5f; }, ""},
        {"rpm 1200", [](WeaponTuning& T) { T.rpm = 1200; }, ""},
        {"rpm 1201", [](WeaponTuning& T) { T.rpm = 1201; }, "rate of fire out of range"},
        {"rpm 0", [](WeaponTuning& T) { T.rpm = 0; }, "rate of fire out of range"},
        {"magazine 0", [](WeaponTuning& T) { T.magazine = 0; }, "magazine must hold a round"},
        {"reload 0.1", [](WeaponTuning& T) { T.reload_s = 0.1f; }, ""},
        {"reload 0.09", [](WeaponTuning& T) { T.reload_s = 0.09f; }, "reload time out of range"},
        {"reload 10", [](WeaponTuning& T) { T.reload_s = 10; }, ""},
        {"reload 10.5", [](WeaponTuning& T) { T.reload_s = 10.5f; }, "reload time out of range"},
        {"stability -1", [](WeaponTuning& T) { T.stability = -1; }, "stability out of range"},
        {"stability 100", [](WeaponTuning& T) { T.stability = 100; }, ""},
        {"handling 101", [](WeaponTuning& T) { T.handling = 101; }, "handling out of range"},
        {"projectile speed 0", [](WeaponTuning& T) { T.hit_model = 1; }, "projectile speed must be positive"},
        {"tracer speed 0", [](WeaponTuning& T) { T.hit_model = 2; }, "projectile speed must be positive"},
        {"projectile speed 5000", [](WeaponTuning& T) { T.hit_model = 1; T.projectile_speed = 5000; }, ""},
        // A value that is not a number passes the sign checks and fails the range checks.
        {"damage NaN", [](WeaponTuning& T) { T.damage = NotANumber; }, ""},
        {"range NaN", [](WeaponTuning& T) { T.range_cm = NotANumber; }, ""},
        {"projectile speed NaN",
         [](WeaponTuning& T) { T.hit_model = 1; T.projectile_speed = NotANumber; }, ""},
        {"rpm NaN", [](WeaponTuning& T) { T.rpm = NotANumber; }, "rate of fire out of range"},
        {"reload NaN", [](WeaponTuning& T) { T.reload_s = NotANumber; }, "reload time out of range"},
        {"stability NaN", [](WeaponTuning& T) { T.stability = NotANumber; }, "stability out of range"},
        {"handling NaN", [](WeaponTuning& T) { T.handling = NotANumber; }, "handling out of range"},
    };
    for (const Case& Each : Cases)
    {
        // Each case starts from a fresh rifle, so one change cannot leak into the next.
        WeaponTuning Tuning = TestRifle();
        Each.change(Tuning);
        const TuningCheck Check = ValidateWeaponTuning(Tuning);
        EXPECT_EQ(Check.ok, Each.expected_error[0] == '\0') << Each.name;
        EXPECT_EQ(Check.error, Each.expected_error) << Each.name;
    }
}
