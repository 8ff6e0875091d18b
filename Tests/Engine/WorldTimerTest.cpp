// World timers: firing time, loops with a first delay, replacing, clearing, the rule for rates of 0 or less,
// timers set inside callbacks, timers of destroyed objects, and the lifetime of handles.
#include "WorldTestFixture.h"

#include "Core/MathUtility.h"
#include "World/Actor.h"
#include "World/TimerManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace
{
// Sets timers on a fresh test world, steps that world frame by frame and compares what fired with
// the times asked for. Callbacks write to locals captured by reference or to counters on small
// target objects, and the expectations read these after the steps. Timers move only when their
// world ticks: Test.Step gives frames of 1/60 s, and tests that need other frame lengths call
// World->Tick themselves. The last test sets the manager against a simple model of the same rules,
// under thousands of random changes.
constexpr float Frame = 1.0f / 60.0f;

struct FFirings
{
    // World time at the moment of each firing, in firing order, so a test can check both how many
    // firings there were and when they came.
    std::vector<double> Times;
    void Record(const UWorld& World) { Times.push_back(World.GetTimeSeconds()); }
};
}

// An actor target: its timers are tested through Destroy.
class ATimerTarget : public AActor
{
    GENERATED_BODY(ATimerTarget, AActor)

public:
    void Fire() { ++Count; }
    int32 Count = 0;
};

// A target that is not an actor: it has no Destroy, so tests end it with MarkAsGarbage and rely on
// the timer's weak hold on its owner.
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
        Handle, Test.World, [&] { Firings.Record(*Test.World); }, 0.1f, false);
    EXPECT_TRUE(Timers.IsTimerActive(Handle));

    for (int32 Step = 0; Step < 30; ++Step)
    {
        Test.Step();
        // Thirty frames make 0.5 s, so the loop covers the frames before the due time and many
        // after it, where a one-shot must not fire again.
        if (Test.World->GetTimeSeconds() < 0.1f)
        {
            EXPECT_TRUE(Firings.Times.empty()) << "fired early at " << Test.World->GetTimeSeconds();
        }
    }
    ASSERT_EQ(Firings.Times.size(), 1u);
    EXPECT_GE(Firings.Times[0], 0.1f);
    // One frame before the firing the due time had not been reached. Together with the check
    // above, this pins the firing to the first frame at or past 0.1 s without naming a frame
    // number that rounding could shift.
    EXPECT_LT(Firings.Times[0] - Frame, 0.1f);
    EXPECT_FALSE(Timers.IsTimerActive(Handle));
}

TEST(WorldTimer, ATimerFiresInTheTickThatReachesItsTimeExactly)
{
    FWorldTestWorld Test;
    int32 Count = 0;
    FTimerHandle Handle;
    Test.World->GetTimerManager().SetTimer(
        Handle, Test.World, [&] { ++Count; }, 0.5f, false);
    // 0.25 and 0.5 are exact in binary, so the second tick lands on the due time itself and tests
    // that a timer is due at equality, not only once time has passed it.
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
        Handle, Test.World, [&] { Firings.Record(*Test.World); }, 0.5f, true, 0.05f);

    Test.Step(120);
    // The fifth firing would come at 2.05 s, just past the 120 frames. This must stop the test on
    // a wrong count, because the loop below indexes Expected by the number of firings.
    ASSERT_EQ(Firings.Times.size(), 4u); // 0.05, 0.55, 1.05, 1.55 within 2 s
    const double Expected[] = {0.05, 0.55, 1.05, 1.55};
    for (size_t Index = 0; Index < Firings.Times.size(); ++Index)
    {
        // A firing can come up to one frame after its due time, as it waits for the frame that
        // reaches it.
        EXPECT_NEAR(Firings.Times[Index], Expected[Index], Frame) << "firing " << Index;
    }
}

// Periods that one long frame passed over are skipped, not queued: the next short frame does not fire again, and
// the timer keeps its cadence (0.5, 1.0, 1.5, 2.0, ...).
TEST(WorldTimer, ALoopingTimerSkipsThePeriodsALongFrameMissed)
{
    // FiringsAfter is the running total. The 1.7 s frame passes 0.5, 1.0 and 1.5 but fires once,
    // leaving 2.0 as the next due time. The next three frames end near 1.72, 1.73 and 1.98 and
    // fire nothing. Then 2.03 gives the second firing, 2.05 none, and 2.55 passes 2.5 for the
    // third.
    const struct
    {
        float FrameSeconds;
        int32 FiringsAfter;
    } Frames[] = {{1.7f, 1}, {Frame, 1}, {Frame, 1}, {0.25f, 1}, {0.05f, 2}, {Frame, 2}, {0.5f, 3}};
    FWorldTestWorld Test;
    int32 Firings = 0;
    FTimerHandle Handle;
    Test.World->GetTimerManager().SetTimer(
        Handle, Test.World, [&] { ++Firings; }, 0.5f, true);
    for (const auto& Each : Frames)
    {
        Test.World->Tick(LEVELTICK_All, Each.FrameSeconds);
        EXPECT_EQ(Firings, Each.FiringsAfter) << "at " << Test.World->GetTimeSeconds() << " s";
    }
}

TEST(WorldTimer, ATimerFiresAtMostOncePerFrame)
{
    FWorldTestWorld Test;
    int32 Count = 0;
    FTimerHandle Handle;
    Test.World->GetTimerManager().SetTimer(
        Handle, Test.World, [&] { ++Count; }, 0.001f, true);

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
        Handle, Test.World, [&] { ++First; }, 0.2f, false);
    // Six frames bring the world to 0.1 s, halfway to the first timer's due time. The new timer
    // then counts from here and is due at 0.6 s, while the 60 frames below run well past both 0.2
    // s and 0.6 s.
    Test.Step(6);
    Timers.SetTimer(
        Handle, Test.World, [&] { ++Second; }, 0.5f, false);
    // A count of 1 shows that the old timer left the manager when the handle was set again, rather
    // than waiting there without a handle.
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
        Handle, Test.World, [&] { ++Count; }, 0.1f, true);
    Timers.ClearTimer(Handle);
    // ClearTimer resets the caller's handle as well as dropping the timer.
    EXPECT_FALSE(Handle.IsValid());

    Test.Step(30);
    EXPECT_EQ(Count, 0);
    EXPECT_EQ(Timers.GetNumTimers(), 0);
}

TEST(WorldTimer, ARateOfZeroOrLessClearsTheHandleAndSchedulesNothing)
{
    // NaN compares false with every number, so a plain test for Rate <= 0 would let it through.
    // Infinity is above 0 but could never fall due.
    const float Refused[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};
    for (const float Rate : Refused)
    {
        // A new world for each rate keeps a timer left over from one case out of the next.
        FWorldTestWorld Test;
        FTimerManager& Timers = Test.World->GetTimerManager();
        int32 Count = 0;
        FTimerHandle Handle;
        Timers.SetTimer(
            Handle, Test.World, [&] { ++Count; }, 0.5f, false);
        Timers.SetTimer(
            Handle, Test.World, [&] { ++Count; }, Rate, false);

        EXPECT_FALSE(Handle.IsValid()) << "rate " << Rate;
        // One second of frames, twice the earlier timer's 0.5 s, so that timer would show up in
        // Count had it survived the refused call.
        Test.Step(60);
        EXPECT_EQ(Count, 0) << "rate " << Rate << ": the earlier timer on the handle must be gone too";
    }
}

TEST(WorldTimer, ATimerSetInsideACallbackCountsFromTheCurrentTime)
{
    FWorldTestWorld Test;
    FTimerManager& Timers = Test.World->GetTimerManager();
    // Starts below 0 so that a callback that never ran fails the assertions below instead of
    // passing as time 0.
    double Outer = -1.0;
    double Inner = -1.0;
    FTimerHandle OuterHandle;
    FTimerHandle InnerHandle;
    Timers.SetTimer(
        OuterHandle, Test.World,
        [&] {
            Outer = Test.World->GetTimeSeconds();
            Timers.SetTimer(
                InnerHandle, Test.World, [&] { Inner = Test.World->GetTimeSeconds(); }, 0.3f, false);
        },
        2.0f, false);

    Test.Step(180);
    ASSERT_GE(Outer, 2.0f);
    ASSERT_GT(Inner, 0.0);
    // The inner delay counts from the outer firing at about 2.0 s, so it ends near 2.3 s, inside
    // the 3 s stepped. The 1e-6 leaves room for rounding, as 0.3f is not exact.
    EXPECT_GE(Inner - Outer, 0.3f - 1e-6);
    EXPECT_LT(Inner - Outer, 0.3f + Frame);
}

TEST(WorldTimer, ATimerThatReArmsItsOwnHandleFromItsCallbackKeepsGoing)
{
    FWorldTestWorld Test;
    FTimerManager& Timers = Test.World->GetTimerManager();
    int32 Steps = 0;
    FTimerHandle Handle;
    // A std::function and not auto, because the lambda names itself to set the next timer. It
    // holds Step by reference, so Step must stay alive while the timer can fire.
    std::function<void()> Step = [&] {
        // Calls 1 to 3 set the handle again from inside its own firing and call 4 does not. The
        // firings come at about 0.25, 0.5, 0.75 and 1.0 s, and the handle is then inactive.
        if (++Steps < 4)
        {
            Timers.SetTimer(Handle, Test.World, Step, 0.25f, false);
        }
    };
    Timers.SetTimer(Handle, Test.World, Step, 0.25f, false);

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
    // Counts into a local, not into the actor, so the result can still be read after the actor is
    // destroyed.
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
    // The survivor's timer had the same delay, so its firing proves that the steps went far enough
    // for the others to have fired.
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
    // Set first but due last, so the order of setting alone would give the wrong result. All three
    // times fall inside the first frame of about 0.0167 s, which makes them due together.
    Timers.SetTimer(
        Later, Test.World, [&] { Order.push_back("later"); }, 0.004f, false);
    Timers.SetTimer(
        SameA, Test.World, [&] { Order.push_back("a"); }, 0.002f, false);
    Timers.SetTimer(
        SameB, Test.World, [&] { Order.push_back("b"); }, 0.002f, false);

    Test.Step();
    EXPECT_EQ(Order, (std::vector<std::string>{"a", "b", "later"}));
}

TEST(WorldTimer, TimersDieWithTheirWorldAndOldHandlesNameNothingInANewOne)
{
    // Kept and Count live outside the inner block so that the handle outlasts the world that
    // issued it, and a stray firing would still have a counter to write to.
    FTimerHandle Kept;
    int32 Count = 0;
    {
        FWorldTestWorld First;
        First.World->GetTimerManager().SetTimer(
            Kept, First.World, [&] { ++Count; }, 0.5f, false);
    }
    FWorldTestWorld Second;
    FTimerManager& Timers = Second.World->GetTimerManager();
    FTimerHandle Fresh;
    Timers.SetTimer(
        Fresh, Second.World, [] {}, 1.0f, false);
    EXPECT_FALSE(Timers.IsTimerActive(Kept));
    // Kept and Fresh are each the first timer set in their manager, so handles numbered per
    // manager alone could match. Clearing the old one must leave the new timer in place.
    Timers.ClearTimer(Kept);
    EXPECT_TRUE(Timers.IsTimerActive(Fresh));
    Second.Step(60);
    EXPECT_EQ(Count, 0);
}

TEST(WorldTimer, ATimerNeedsAnOwnerAndNeverRunsOnceItsOwnerIsFreed)
{
    FWorldTestWorld Test;
    FTimerManager& Timers = Test.World->GetTimerManager();
    FTimerHandle Unowned;
    // A plain lambda carries no object whose life could end the timer, so the manager refuses it
    // and leaves the handle invalid.
    Timers.SetTimer(Unowned, FTimerDelegate::CreateLambda([] {}), 0.1f, false);
    EXPECT_FALSE(Unowned.IsValid());
    EXPECT_EQ(Timers.GetNumTimers(), 0);

    // The callable writes into its owner: after the owner's memory is gone it must not run.
    UTimerTargetObject* Owner = NewObject<UTimerTargetObject>();
    FTimerHandle Owned;
    Timers.SetTimer(Owned, Owner, [Owner] { Owner->Fire(); }, 0.1f, true);
    Test.Step(10);
    // Ten frames make about 0.17 s, past the first firing at 0.1 s and short of the second at 0.2
    // s. The count is read here because Owner must not be touched after it becomes garbage.
    ASSERT_EQ(Owner->Count, 1);
    Owner->MarkAsGarbage();
    Test.Step(30);
    EXPECT_FALSE(Timers.IsTimerActive(Owned));
}

TEST(WorldTimer, ClearingAnObjectsTimersLeavesEveryOtherTimer)
{
    FWorldTestWorld Test;
    FTimerManager& Timers = Test.World->GetTimerManager();
    UTimerTargetObject* Cleared = NewObject<UTimerTargetObject>(Test.World);
    UTimerTargetObject* Kept = NewObject<UTimerTargetObject>(Test.World);
    FTimerHandle Handles[5];
    Timers.SetTimer(Handles[0], Cleared, &UTimerTargetObject::Fire, 0.1f, false);
    Timers.SetTimer(Handles[1], Kept, &UTimerTargetObject::Fire, 0.1f, false);
    Timers.SetTimer(Handles[2], Cleared, &UTimerTargetObject::Fire, 0.2f, true);
    Timers.SetTimer(Handles[3], Kept, &UTimerTargetObject::Fire, 0.2f, false);
    Timers.SetTimer(Handles[4], Cleared, &UTimerTargetObject::Fire, 0.3f, false);
    // Leaves a gap among this object's timers: clearing the rest must still find handles 0 and 4
    // on either side of it.
    Timers.ClearTimer(Handles[2]);

    Timers.ClearAllTimersForObject(Cleared);
    EXPECT_EQ(Timers.GetNumTimers(), 2);
    EXPECT_FALSE(Timers.IsTimerActive(Handles[0]));
    EXPECT_FALSE(Timers.IsTimerActive(Handles[4]));
    Test.Step(30);
    EXPECT_EQ(Cleared->Count, 0);
    // Kept's two one-shots fall due at 0.1 and 0.2 s, within the 0.5 s stepped, and each fires
    // once.
    EXPECT_EQ(Kept->Count, 2);
}

// Thousands of timers set, replaced and cleared at random fire exactly as a plain list sorted every frame would
// fire them: the same timers, in the same frames, in the same order.
TEST(WorldTimer, ChurnOfManyTimersFiresAsASortedListWould)
{
    struct FModelTimer
    {
        double ExpireTime;
        double Rate;
        bool bLoop;
        // Rank in the order of setting, which breaks ties between equal due times. It is unique,
        // and a looping timer keeps it from one firing to the next.
        int32 Order;
    };
    FWorldTestWorld Test;
    FTimerManager& Timers = Test.World->GetTimerManager();
    constexpr int32 HandleCount = 400;
    std::vector<FTimerHandle> Handles(HandleCount);
    // Runs parallel to Handles: an empty entry means the handle at that index has no live timer.
    std::vector<std::optional<FModelTimer>> Model(HandleCount);
    std::vector<int32> Fired;
    std::vector<int32> Expected;
    uint32 Seed = 12345;
    const auto Next = [&Seed](uint32 Range) {
        // Unsigned overflow wraps, so the sequence is the same on every run and a failure can be
        // repeated. The low 8 bits are dropped because they repeat after short cycles in a
        // generator of this kind.
        Seed = Seed * 1664525u + 1013904223u;
        return (Seed >> 8) % Range;
    };
    int32 SetCount = 0;
    for (int32 FrameIndex = 0; FrameIndex < 300; ++FrameIndex)
    {
        for (int32 Change = 0; Change < 20; ++Change)
        {
            const int32 Index = static_cast<int32>(Next(HandleCount));
            // One change in four clears a handle, which may already be empty. The others set it,
            // often over a live timer, so replacing is tested too.
            if (Next(4) == 0)
            {
                Timers.ClearTimer(Handles[static_cast<size_t>(Index)]);
                Model[static_cast<size_t>(Index)].reset();
                continue;
            }
            const float Rate = static_cast<float>(1 + Next(40)) / 60.0f;
            const bool bLoop = Next(3) == 0;
            Timers.SetTimer(
                Handles[static_cast<size_t>(Index)], Test.World, [&Fired, Index] { Fired.push_back(Index); }, Rate,
                bLoop);
            // Must be worked out before the step below, while the world still shows the time at
            // which the manager set its own timer.
            Model[static_cast<size_t>(Index)] =
                FModelTimer{Test.World->GetTimeSeconds() + Rate, Rate, bLoop, SetCount++};
        }
        Test.Step();
        const double Now = Test.World->GetTimeSeconds();
        // Key and handle index of each due timer. The list is complete before any loop is moved
        // on, so a timer enters it at most once a frame.
        std::vector<std::pair<std::pair<double, int32>, int32>> Due;
        for (int32 Index = 0; Index < HandleCount; ++Index)
        {
            const std::optional<FModelTimer>& Timer = Model[static_cast<size_t>(Index)];
            if (Timer && Timer->ExpireTime <= Now)
            {
                Due.push_back({{Timer->ExpireTime, Timer->Order}, Index});
            }
        }
        std::sort(Due.begin(), Due.end());
        for (const auto& [Key, Index] : Due)
        {
            Expected.push_back(Index);
            std::optional<FModelTimer>& Timer = Model[static_cast<size_t>(Index)];
            if (Timer->bLoop)
            {
                // Moves to the first due time after Now on the timer's own grid. Due at 0.5 with a
                // rate of 0.5 and Now at 1.7, floor(2.4) + 1 gives 3 periods and a next time of
                // 2.0. With Now equal to the due time it moves on by one period.
                Timer->ExpireTime += Timer->Rate * (FMath::FloorToFloat((Now - Timer->ExpireTime) / Timer->Rate) + 1.0);
            }
            else
            {
                Timer.reset();
            }
        }
        // Compares the whole history in each frame, so the test stops at the first frame where
        // manager and model part.
        ASSERT_EQ(Fired, Expected) << "frame " << FrameIndex;
    }
    int32 Live = 0;
    for (int32 Index = 0; Index < HandleCount; ++Index)
    {
        Live += Model[static_cast<size_t>(Index)] ? 1 : 0;
        EXPECT_EQ(Timers.IsTimerActive(Handles[static_cast<size_t>(Index)]),
                  Model[static_cast<size_t>(Index)].has_value());
    }
    EXPECT_EQ(Timers.GetNumTimers(), Live);
}
