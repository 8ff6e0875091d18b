// World timers: firing time, loops with a first delay, replacing, clearing, the rule for rates of 0 or less,
// timers set inside callbacks, timers of destroyed objects, and the lifetime of handles.
#include "WorldTestFixture.h"

#include "Core/MathUtility.h"
#include "World/Actor.h"
#include "World/TimerManager.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr float Frame = 1.0f / 60.0f;

struct FFirings
{
    std::vector<double> Times;
    void Record(const UWorld& World) { Times.push_back(World.GetTimeSeconds()); }
};
}

class ATimerTarget : public AActor
{
    GENERATED_BODY(ATimerTarget, AActor)

public:
    void Fire() { ++Count; }
    int32 Count = 0;
};

class UTimerTargetObject : public UObject
{
    GENERATED_BODY(UTimerTargetObject, UObject)

public:
    void Fire() { ++Count; }
    int32 Count = 0;
};

TEST(WorldTimer, AOneShotFiresOnceInTheFirstFrameThatReachesItsTime)
{
    FWorldTestWorld Test;
    FTimerManager& Timers = Test.World->GetTimerManager();
    FFirings Firings;
    FTimerHandle Handle;
    Timers.SetTimer(
        Handle, [&] { Firings.Record(*Test.World); }, 0.1f, false);
    EXPECT_TRUE(Timers.IsTimerActive(Handle));

    for (int32 Step = 0; Step < 30; ++Step)
    {
        Test.Step();
        if (Test.World->GetTimeSeconds() < 0.1f)
        {
            EXPECT_TRUE(Firings.Times.empty()) << "fired early at " << Test.World->GetTimeSeconds();
        }
    }
    ASSERT_EQ(Firings.Times.size(), 1u);
    EXPECT_GE(Firings.Times[0], 0.1f);
    EXPECT_LT(Firings.Times[0] - Frame, 0.1f);
    EXPECT_FALSE(Timers.IsTimerActive(Handle));
}

TEST(WorldTimer, ATimerFiresInTheTickThatReachesItsTimeExactly)
{
    FWorldTestWorld Test;
    int32 Count = 0;
    FTimerHandle Handle;
    Test.World->GetTimerManager().SetTimer(
        Handle, [&] { ++Count; }, 0.5f, false);
    Test.World->Tick(LEVELTICK_All, 0.25f);
    EXPECT_EQ(Count, 0);
    Test.World->Tick(LEVELTICK_All, 0.25f); // exactly 0.5
    EXPECT_EQ(Count, 1);
}

TEST(WorldTimer, ALoopingTimerTakesItsFirstDelayThenItsRate)
{
    FWorldTestWorld Test;
    FFirings Firings;
    FTimerHandle Handle;
    Test.World->GetTimerManager().SetTimer(
        Handle, [&] { Firings.Record(*Test.World); }, 0.5f, true, 0.05f);

    Test.Step(120);
    ASSERT_EQ(Firings.Times.size(), 4u); // 0.05, 0.55, 1.05, 1.55 within 2 s
    const double Expected[] = {0.05, 0.55, 1.05, 1.55};
    for (size_t Index = 0; Index < Firings.Times.size(); ++Index)
    {
        EXPECT_NEAR(Firings.Times[Index], Expected[Index], Frame) << "firing " << Index;
    }
}

TEST(WorldTimer, ATimerFiresAtMostOncePerFrame)
{
    FWorldTestWorld Test;
    int32 Count = 0;
    FTimerHandle Handle;
    Test.World->GetTimerManager().SetTimer(
        Handle, [&] { ++Count; }, 0.001f, true);

    Test.Step(10);
    EXPECT_EQ(Count, 10);
}

TEST(WorldTimer, SettingAnActiveHandleReplacesItsTimer)
{
    FWorldTestWorld Test;
    FTimerManager& Timers = Test.World->GetTimerManager();
    int32 First = 0;
    int32 Second = 0;
    FTimerHandle Handle;
    Timers.SetTimer(
        Handle, [&] { ++First; }, 0.2f, false);
    Test.Step(6);
    Timers.SetTimer(
        Handle, [&] { ++Second; }, 0.5f, false);
    EXPECT_EQ(Timers.GetNumTimers(), 1);

    Test.Step(60);
    EXPECT_EQ(First, 0);
    EXPECT_EQ(Second, 1);
}

TEST(WorldTimer, AClearedTimerNeverFiresAndItsHandleIsInvalid)
{
    FWorldTestWorld Test;
    FTimerManager& Timers = Test.World->GetTimerManager();
    int32 Count = 0;
    FTimerHandle Handle;
    Timers.SetTimer(
        Handle, [&] { ++Count; }, 0.1f, true);
    Timers.ClearTimer(Handle);
    EXPECT_FALSE(Handle.IsValid());

    Test.Step(30);
    EXPECT_EQ(Count, 0);
    EXPECT_EQ(Timers.GetNumTimers(), 0);
}

TEST(WorldTimer, ARateOfZeroOrLessClearsTheHandleAndSchedulesNothing)
{
    const float Refused[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};
    for (const float Rate : Refused)
    {
        FWorldTestWorld Test;
        FTimerManager& Timers = Test.World->GetTimerManager();
        int32 Count = 0;
        FTimerHandle Handle;
        Timers.SetTimer(
            Handle, [&] { ++Count; }, 0.5f, false);
        Timers.SetTimer(
            Handle, [&] { ++Count; }, Rate, false);

        EXPECT_FALSE(Handle.IsValid()) << "rate " << Rate;
        Test.Step(60);
        EXPECT_EQ(Count, 0) << "rate " << Rate << ": the earlier timer on the handle must be gone too";
    }
}

TEST(WorldTimer, ATimerSetInsideACallbackCountsFromTheCurrentTime)
{
    FWorldTestWorld Test;
    FTimerManager& Timers = Test.World->GetTimerManager();
    double Outer = -1.0;
    double Inner = -1.0;
    FTimerHandle OuterHandle;
    FTimerHandle InnerHandle;
    Timers.SetTimer(
        OuterHandle,
        [&] {
            Outer = Test.World->GetTimeSeconds();
            Timers.SetTimer(
                InnerHandle, [&] { Inner = Test.World->GetTimeSeconds(); }, 0.3f, false);
        },
        2.0f, false);

    Test.Step(180);
    ASSERT_GE(Outer, 2.0f);
    ASSERT_GT(Inner, 0.0);
    EXPECT_GE(Inner - Outer, 0.3f - 1e-6);
    EXPECT_LT(Inner - Outer, 0.3f + Frame);
}

TEST(WorldTimer, ATimerThatReArmsItsOwnHandleFromItsCallbackKeepsGoing)
{
    FWorldTestWorld Test;
    FTimerManager& Timers = Test.World->GetTimerManager();
    int32 Steps = 0;
    FTimerHandle Handle;
    std::function<void()> Step = [&] {
        if (++Steps < 4)
        {
            Timers.SetTimer(Handle, Step, 0.25f, false);
        }
    };
    Timers.SetTimer(Handle, Step, 0.25f, false);

    Test.Step(120);
    EXPECT_EQ(Steps, 4);
    EXPECT_FALSE(Timers.IsTimerActive(Handle));
}

TEST(WorldTimer, TimersOfADestroyedObjectNeverFire)
{
    FWorldTestWorld Test;
    FTimerManager& Timers = Test.World->GetTimerManager();
    ATimerTarget* Bound = Test.Spawn<ATimerTarget>();
    ATimerTarget* Weak = Test.Spawn<ATimerTarget>();
    ATimerTarget* Survivor = Test.Spawn<ATimerTarget>();
    int32 WeakLambdaCount = 0;
    FTimerHandle BoundHandle;
    FTimerHandle WeakHandle;
    FTimerHandle SurvivorHandle;
    Timers.SetTimer(BoundHandle, Bound, &ATimerTarget::Fire, 0.1f, false);
    Timers.SetTimer(WeakHandle, FTimerDelegate::CreateWeakLambda(Weak, [&] { ++WeakLambdaCount; }), 0.1f, false);
    Timers.SetTimer(SurvivorHandle, Survivor, &ATimerTarget::Fire, 0.1f, false);

    // An object that is not an actor goes without telling the timers: its weak binding lapses.
    UTimerTargetObject* Plain = NewObject<UTimerTargetObject>();
    FTimerHandle PlainHandle;
    Timers.SetTimer(PlainHandle, Plain, &UTimerTargetObject::Fire, 0.1f, false);

    Bound->Destroy();
    Weak->Destroy();
    Plain->MarkAsGarbage();
    Test.Step(30);
    EXPECT_EQ(WeakLambdaCount, 0);
    EXPECT_FALSE(Timers.IsTimerActive(BoundHandle));
    EXPECT_FALSE(Timers.IsTimerActive(PlainHandle));
    EXPECT_EQ(Survivor->Count, 1);
}

TEST(WorldTimer, DueTimersFireInTheOrderOfTheirTimesThenTheOrderTheyWereSet)
{
    FWorldTestWorld Test;
    FTimerManager& Timers = Test.World->GetTimerManager();
    std::vector<std::string> Order;
    FTimerHandle Later;
    FTimerHandle SameA;
    FTimerHandle SameB;
    Timers.SetTimer(
        Later, [&] { Order.push_back("later"); }, 0.004f, false);
    Timers.SetTimer(
        SameA, [&] { Order.push_back("a"); }, 0.002f, false);
    Timers.SetTimer(
        SameB, [&] { Order.push_back("b"); }, 0.002f, false);

    Test.Step();
    EXPECT_EQ(Order, (std::vector<std::string>{"a", "b", "later"}));
}

TEST(WorldTimer, TimersDieWithTheirWorldAndOldHandlesNameNothingInANewOne)
{
    FTimerHandle Kept;
    int32 Count = 0;
    {
        FWorldTestWorld First;
        First.World->GetTimerManager().SetTimer(
            Kept, [&] { ++Count; }, 0.5f, false);
    }
    FWorldTestWorld Second;
    FTimerManager& Timers = Second.World->GetTimerManager();
    FTimerHandle Fresh;
    Timers.SetTimer(
        Fresh, [] {}, 1.0f, false);
    EXPECT_FALSE(Timers.IsTimerActive(Kept));
    Timers.ClearTimer(Kept);
    EXPECT_TRUE(Timers.IsTimerActive(Fresh));
    Second.Step(60);
    EXPECT_EQ(Count, 0);
}
