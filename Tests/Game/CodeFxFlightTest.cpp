// The closed-form particle flight against a finely stepped one, and its limits: no time, no drag, vanishing drag.
#include "HCCodeFxFlight.h"

#include <gtest/gtest.h>

namespace
{
// Steps dv/dt = -g·z - k·v in tiny midpoint steps: the reference the closed form must meet.
FCodeFxFlight StepFlight(FVector Position, FVector Velocity, double Gravity, double Drag, double Seconds)
{
    constexpr int32 Steps = 200000;
    const double Dt = Seconds / Steps;
    const auto Acceleration = [&](const FVector& V) { return FVector(0.0, 0.0, -Gravity) - V * Drag; };
    for (int32 Step = 0; Step < Steps; ++Step)
    {
        const FVector Half = Velocity + Acceleration(Velocity) * (0.5 * Dt);
        Position += Half * Dt;
        Velocity += Acceleration(Half) * Dt;
    }
    return {Position, Velocity};
}
}

TEST(CodeFxFlight, MeetsTheSteppedFlightForEveryDragAndGravity)
{
    const struct
    {
        double Gravity;
        double Drag;
    } Cases[] = {{0.0, 0.0}, {900.0, 0.0}, {900.0, 1.5}, {-40.0, 3.0}, {0.0, 4.0}, {500.0, 1e-7}, {0.0, -0.5}};
    const FVector Start(10.0, -20.0, 100.0);
    const FVector Launch(400.0, 150.0, 300.0);
    for (const auto& Case : Cases)
    {
        const FCodeFxFlight Exact = GetCodeFxFlight(Start, Launch, Case.Gravity, Case.Drag, 0.7);
        const FCodeFxFlight Stepped = StepFlight(Start, Launch, Case.Gravity, Case.Drag, 0.7);
        EXPECT_TRUE(Exact.Position.Equals(Stepped.Position, 1e-4))
            << Case.Gravity << " " << Case.Drag << ": " << *Exact.Position.ToString() << " vs "
            << *Stepped.Position.ToString();
        EXPECT_TRUE(Exact.Velocity.Equals(Stepped.Velocity, 1e-4)) << Case.Gravity << " " << Case.Drag;
    }
}

TEST(CodeFxFlight, StartsAtTheLaunchAndWithoutDragFollowsTheParabola)
{
    const FVector Start(0.0, 0.0, 50.0);
    const FVector Launch(100.0, 0.0, 200.0);
    const FCodeFxFlight Now = GetCodeFxFlight(Start, Launch, 900.0, 2.0, 0.0);
    EXPECT_EQ(Now.Position, Start);
    EXPECT_EQ(Now.Velocity, Launch);

    const FCodeFxFlight Free = GetCodeFxFlight(Start, Launch, 900.0, 0.0, 0.5);
    EXPECT_TRUE(Free.Position.Equals(FVector(50.0, 0.0, 50.0 + 100.0 - 0.5 * 900.0 * 0.25), 1e-9));
    EXPECT_TRUE(Free.Velocity.Equals(FVector(100.0, 0.0, 200.0 - 450.0), 1e-9));
    // Either side of the series' edge the two forms of the fall agree.
    const FCodeFxFlight Below = GetCodeFxFlight(Start, Launch, 900.0, 0.0199999, 0.5);
    const FCodeFxFlight Above = GetCodeFxFlight(Start, Launch, 900.0, 0.0200001, 0.5);
    EXPECT_NEAR(Below.Position.Z, Above.Position.Z, 1e-4);
}
