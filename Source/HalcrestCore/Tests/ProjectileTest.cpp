// Projectile launch, semi-implicit steps, moving-sphere contact and bounded whole-flight simulation.
#include "HalcrestCore/Projectile.h"

#include <gtest/gtest.h>

#include <limits>

using namespace HalcrestCore;

namespace
{
const float Infinity = std::numeric_limits<float>::infinity();

ProjectileTarget TargetAt(uint32_t Id, float X, float Y, float Z, float Radius)
{
    return {Id, X, Y, Z, Radius};
}

// Compares field by field and exactly, without tolerance, so tests that expect an untouched state
// notice even the smallest change. Zero and negative zero count as equal.
void ExpectSameState(const ProjectileState& Actual, const ProjectileState& Expected)
{
    EXPECT_EQ(Actual.x, Expected.x);
    EXPECT_EQ(Actual.y, Expected.y);
    EXPECT_EQ(Actual.z, Expected.z);
    EXPECT_EQ(Actual.vx, Expected.vx);
    EXPECT_EQ(Actual.vy, Expected.vy);
    EXPECT_EQ(Actual.vz, Expected.vz);
    EXPECT_EQ(Actual.age_s, Expected.age_s);
}
}

TEST(Projectile, LaunchNormalisesTheDirection)
{
    // The direction has a length of 2, which must be divided out: the speed is 2000, not 4000.
    const ProjectileState Shot = LaunchProjectile({1, 2, 3}, {2, 0, 0}, 2000);
    ExpectSameState(Shot, {1, 2, 3, 2000, 0, 0, 0});

    // A zero direction cannot be normalised. The shot stands still at its origin, where a division
    // by the length would give NaN and fail the comparison.
    const ProjectileState Still = LaunchProjectile({1, 2, 3}, {0, 0, 0}, 2000);
    ExpectSameState(Still, {1, 2, 3, 0, 0, 0, 0});
}

TEST(Projectile, StepAppliesGravityBeforeMoving)
{
    ProjectileState State;
    // The speed becomes -980 * 0.1 = -98 first, then z moves by -98 * 0.1 = -9.8. Moving before
    // accelerating would leave z at 0.
    const ProjectileState Returned = StepProjectile(State, 0.1f, 980);
    EXPECT_EQ(State.vz, -98);
    EXPECT_EQ(State.z, -9.8f) << "the new vertical speed moves the position in the same step";
    EXPECT_EQ(State.age_s, 0.1f);
    // The step changes its argument and also returns the new state; both must agree.
    ExpectSameState(Returned, State);

    ProjectileState Moving{0, 0, 0, 1000, 500, 0, 0};
    StepProjectile(Moving, 0.5f, 0);
    ExpectSameState(Moving, {500, 250, 0, 1000, 500, 0, 0.5f});
}

TEST(Projectile, SweepFindsTheFirstContactOnTheSegment)
{
    struct Case
    {
        const char* name;
        Vector3 from;
        Vector3 to;
        bool expected_hit;
        float expected_t;
    };
    // Moving radius 5 against a sphere of radius 5 at x = 100: contact once 10 cm apart.
    const ProjectileTarget Target = TargetAt(1, 100, 0, 0, 5);
    // In the first row contact comes at x = 90, which is 90 / 180 = 0.5 of the way. The end point
    // counts as part of the segment, and a start that already overlaps gives 0. With no motion the
    // segment has zero length, so only the distance decides: 8 cm overlaps, 11 cm does not.
    const Case Cases[] = {
        {"contact within the segment", {0, 0, 0}, {180, 0, 0}, true, 0.5f},
        {"contact exactly at the end", {0, 0, 0}, {90, 0, 0}, true, 1},
        {"contact beyond the end", {0, 0, 0}, {80, 0, 0}, false, 0},
        {"overlapping at the start", {95, 0, 0}, {200, 0, 0}, true, 0},
        {"target behind the start", {120, 0, 0}, {300, 0, 0}, false, 0},
        {"passes beside", {0, 11, 0}, {200, 11, 0}, false, 0},
        {"no motion, overlapping", {108, 0, 0}, {108, 0, 0}, true, 0},
        {"no motion, apart", {111, 0, 0}, {111, 0, 0}, false, 0},
    };
    for (const Case& Each : Cases)
    {
        const SweepHit Hit = SweepSphere(Each.from, Each.to, 5, Target);
        EXPECT_EQ(Hit.hit, Each.expected_hit) << Each.name;
        // The expected_t of a row without a hit is a filler and is not compared.
        if (Each.expected_hit)
        {
            EXPECT_EQ(Hit.t, Each.expected_t) << Each.name;
        }
    }
}

TEST(Projectile, SimulationReturnsTheNearerTargetAndStopsBeforeIt)
{
    // Without gravity at 1000 cm/s in steps of 0.125 s (125 cm each): the near target at 300 is touched
    // in the third step (from 250), 10 cm before its centre with both radii 5.
    const std::vector<ProjectileTarget> Targets = {TargetAt(2, 600, 0, 0, 5), TargetAt(1, 300, 0, 0, 5)};
    ProjectileState State = LaunchProjectile({0, 0, 0}, {1, 0, 0}, 1000);
    const ProjectileHit Hit = SimulateProjectile(State, Targets, 5, 0, 0.125f, 10);
    ASSERT_TRUE(Hit.hit);
    // The farther target stands first in the list, so id 1 shows that the order of contact
    // decides, not the order of the list.
    EXPECT_EQ(Hit.target_id, 1u);
    // The touching step starts at 250 and has 40 of its 125 cm to go, a fraction of 0.32. The time
    // is therefore 0.25 + 0.32 * 0.125 = 0.29 s.
    EXPECT_EQ(Hit.x, 290);
    EXPECT_EQ(Hit.y, 0);
    EXPECT_EQ(Hit.time_s, 0.29f);
    EXPECT_EQ(State.x, 250) << "left at the start of the touching step";
    EXPECT_EQ(State.age_s, 0.25f);
}

TEST(Projectile, SimulationTieGoesToTheFirstTarget)
{
    const std::vector<ProjectileTarget> Targets = {TargetAt(5, 300, 0, 0, 5), TargetAt(6, 300, 0, 0, 5)};
    ProjectileState State = LaunchProjectile({0, 0, 0}, {1, 0, 0}, 1000);
    const ProjectileHit Hit = SimulateProjectile(State, Targets, 5, 0, 0.125f, 10);
    ASSERT_TRUE(Hit.hit);
    // Both targets are touched at the same instant, so a later target must be strictly earlier in
    // contact to replace the one found first.
    EXPECT_EQ(Hit.target_id, 5u);
}

TEST(Projectile, FlightEndingShortOfTheTargetsAdvancesToTheEndAge)
{
    const std::vector<ProjectileTarget> Targets = {TargetAt(1, 5000, 0, 0, 5)};
    ProjectileState State = LaunchProjectile({0, 0, 0}, {1, 0, 0}, 1000);
    // Six steps of 0.25 s cover 1500 cm, well short of the target. Quarters are exact in a float,
    // so age and x can be compared exactly.
    const ProjectileHit Hit = SimulateProjectile(State, Targets, 5, 980, 0.25f, 1.5f);
    EXPECT_FALSE(Hit.hit);
    EXPECT_EQ(State.age_s, 1.5f);
    EXPECT_EQ(State.x, 1500);
    EXPECT_LT(State.z, 0) << "gravity acted on the flight";
}

TEST(Projectile, SimulationRefusalsLeaveTheStateUnchanged)
{
    const std::vector<ProjectileTarget> Targets = {TargetAt(1, 100, 0, 0, 5)};
    struct Case
    {
        const char* name;
        float start_age;
        float max_step;
        float end_age;
    };
    const float NotANumber = std::numeric_limits<float>::quiet_NaN();
    // A zero or negative step would never bring the age up to its end, and an infinite end age
    // could never be reached. NaN needs care, because a test such as step <= 0 is false for it and
    // would let it through.
    const Case Cases[] = {
        {"zero step", 0, 0, 1},
        {"negative step", 0, -0.1f, 1},
        {"step not a number", 0, NotANumber, 1},
        {"zero end age", 0, 0.1f, 0},
        {"end age already reached", 2, 0.1f, 2},
        {"endless flight", 0, 0.1f, Infinity},
    };
    for (const Case& Each : Cases)
    {
        ProjectileState State = LaunchProjectile({0, 0, 0}, {1, 0, 0}, 1000);
        // A launched projectile starts at age 0, so the row whose end age is already reached has
        // to set its age by hand.
        State.age_s = Each.start_age;
        // The simulation works on State in place, so a copy is needed to compare with afterwards.
        const ProjectileState Before = State;
        EXPECT_FALSE(SimulateProjectile(State, Targets, 5, 980, Each.max_step, Each.end_age).hit) << Each.name;
        ExpectSameState(State, Before);
    }
}

TEST(Projectile, StepBelowTheAgeResolutionEndsTheFlight)
{
    // At an age of 1000 s a step of 1e-6 s no longer changes the age.
    ProjectileState State = LaunchProjectile({0, 0, 0}, {0, 0, 1}, 10);
    State.age_s = 1000;
    const ProjectileState Before = State;
    const ProjectileHit Hit = SimulateProjectile(State, {}, 5, 980, 1e-6f, 2000);
    EXPECT_FALSE(Hit.hit);
    // Floats near 1000 are about 6e-5 apart, so adding 1e-6 gives 1000 again and the age would
    // never reach 2000. The position and speed must stay as they were too, so the flight has to
    // end before the step is applied.
    ExpectSameState(State, Before);
}

TEST(Projectile, FlightStopsAfterTheStepLimit)
{
    // 2^-20 s steps add up exactly: the flight stops at an age of one second, short of the target at 1500 cm.
    const std::vector<ProjectileTarget> Targets = {{7, 1500, 0, 0, 10}};
    ProjectileState State = LaunchProjectile({0, 0, 0}, {1, 0, 0}, 1000);
    const float Step = 1.0f / 1048576.0f;
    // Reaching the end age of 10 s would take over ten million steps; the limit ends the flight at
    // about a tenth of that.
    EXPECT_FALSE(SimulateProjectile(State, Targets, 5, 0, Step, 10).hit);
    EXPECT_EQ(State.age_s, static_cast<float>(MaxFlightSteps) * Step);

    // A step of 1e-30 s ends too, with no hit.
    ProjectileState Tiny = LaunchProjectile({0, 0, 0}, {1, 0, 0}, 1000);
    // Here the age does grow with each step, so the check for an unchanged age does not end the
    // flight and the step limit has to. About a million such steps add up to roughly 1e-24 s, far
    // below the bound checked next.
    EXPECT_FALSE(SimulateProjectile(Tiny, Targets, 5, 0, 1e-30f, 10).hit);
    EXPECT_LT(Tiny.age_s, 1e-20f);
}

TEST(Projectile, GravityStepsThePathLikeStepProjectile)
{
    ProjectileState Simulated = LaunchProjectile({0, 0, 100}, {1, 0, 1}, 1000);
    // Copied after the launch, so both paths start from the same rounded velocity.
    ProjectileState Stepped = Simulated;
    // With no targets the flight runs to its end age, 0.5 s or 15 steps of 1/30 s. Since 1/30 is
    // not exact in a float, the results are compared to within a few units in the last place.
    SimulateProjectile(Simulated, {}, 5, 980, 1.0f / 30.0f, 0.5f);
    for (int Step = 0; Step < 15; ++Step)
    {
        StepProjectile(Stepped, 1.0f / 30.0f, 980);
    }
    EXPECT_FLOAT_EQ(Simulated.x, Stepped.x);
    EXPECT_FLOAT_EQ(Simulated.z, Stepped.z);
    EXPECT_FLOAT_EQ(Simulated.vz, Stepped.vz);
    EXPECT_FLOAT_EQ(Simulated.age_s, 0.5f);
}
