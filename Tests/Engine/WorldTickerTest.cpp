// The core ticker and the engine frame: every-frame and delayed callbacks, dropping on false, removal, gone
// objects, that world ticks never run it, and the order of the frame's phases around it.
#include "WorldTestFixture.h"

#include "World/Actor.h"
#include "World/Engine.h"
#include "World/Ticker.h"

#include <gtest/gtest.h>

// Drives an FTSTicker by hand with fixed frame lengths and checks how often its callbacks ran.
// Most tests own their ticker, so nothing but their own Tick calls moves it. The two that go
// through GEngine use the shared core ticker instead, and must remove their callback before they
// return, since it writes to the test's locals.
TEST(WorldTicker, ACallbackRunsEveryTickUntilItReturnsFalse)
{
    FTSTicker Ticker;
    int32 Calls = 0;
    float LastDelta = 0.0f;
    Ticker.AddTicker(TEXT("Three"), 0.0f, [&](float DeltaTime) {
        LastDelta = DeltaTime;
        // Returns true on calls 1 and 2 and false on call 3, which drops the callback, so the
        // seven later ticks find nothing to run.
        return ++Calls < 3;
    });

    for (int32 Frame = 0; Frame < 10; ++Frame)
    {
        Ticker.Tick(0.02f);
    }
    EXPECT_EQ(Calls, 3);
    EXPECT_FLOAT_EQ(LastDelta, 0.02f);
    EXPECT_EQ(Ticker.GetNumTickers(), 0);
}

TEST(WorldTicker, ADelayedCallbackWaitsForItsDelayEachTime)
{
    FTSTicker Ticker;
    int32 Calls = 0;
    Ticker.AddTicker(TEXT("Delayed"), 0.1f, [&](float) {
        ++Calls;
        return true;
    });

    for (int32 Frame = 0; Frame < 10; ++Frame)
    {
        // Four ticks of 0.025 s make up one delay of 0.1 s, so the callback runs in ticks 4 and 8,
        // and the last two ticks leave a wait half done.
        Ticker.Tick(0.025f);
    }
    EXPECT_EQ(Calls, 2); // at 0.1 and 0.2 of the 0.25 s ticked
}

TEST(WorldTicker, ACallbackAddedDuringATickFirstRunsInTheNextAndRemovalIsImmediate)
{
    FTSTicker Ticker;
    int32 Added = 0;
    int32 Removed = 0;
    FTSTicker::FDelegateHandle RemovedHandle;
    Ticker.AddTicker(TEXT("Adder"), 0.0f, [&](float) {
        Ticker.AddTicker(TEXT("Added"), 0.0f, [&](float) {
            ++Added;
            return true;
        });
        // The callback removed here was added after this one and would have had its turn later in
        // the same tick, so its count of 0 shows that removal holds even in mid-tick.
        Ticker.Remove(RemovedHandle);
        return false;
    });
    RemovedHandle = Ticker.AddTicker(TEXT("Removed"), 0.0f, [&](float) {
        ++Removed;
        return true;
    });

    Ticker.Tick(0.01f);
    EXPECT_EQ(Added, 0);
    EXPECT_EQ(Removed, 0);
    Ticker.Tick(0.01f);
    EXPECT_EQ(Added, 1);
    EXPECT_EQ(Removed, 0);
}

class ATickerOwner : public AActor
{
    GENERATED_BODY(ATickerOwner, AActor)

public:
    // The count is above 0 from the first call on, so this returns true and only the owner's end
    // can take it off the ticker.
    bool Step(float) { return ++Calls > 0; }
    int32 Calls = 0;
};

TEST(WorldTicker, ACallbackBoundToADestroyedObjectIsDropped)
{
    FWorldTestWorld Test;
    FTSTicker Ticker;
    ATickerOwner* Owner = Test.Spawn<ATickerOwner>();
    Ticker.AddTicker(FTickerDelegate::CreateUObject(Owner, &ATickerOwner::Step));
    Ticker.Tick(0.01f);
    EXPECT_EQ(Owner->Calls, 1);

    Owner->Destroy();
    Ticker.Tick(0.01f);
    EXPECT_EQ(Ticker.GetNumTickers(), 0);
}

TEST(WorldTicker, WorldTicksNeverRunTheCoreTicker)
{
    FWorldTestWorld Test;
    int32 Calls = 0;
    const FTSTicker::FDelegateHandle Handle = FTSTicker::GetCoreTicker().AddTicker(TEXT("Frame"), 0.0f, [&](float) {
        ++Calls;
        return true;
    });
    Test.Step(5);
    EXPECT_EQ(Calls, 0);

    GEngine->Tick(1.0f / 60.0f);
    EXPECT_EQ(Calls, 1);
    FTSTicker::RemoveTicker(Handle);
    GEngine->Tick(1.0f / 60.0f);
    EXPECT_EQ(Calls, 1);
}

TEST(WorldTicker, TheEngineFrameRunsItsPhasesAroundTheCoreTickerInOrder)
{
    FWorldTestWorld Test;
    AActor* Owner = Test.Spawn<AActor>();
    std::vector<std::string> Steps;
    const auto Record = [&Steps, Owner](EEngineFramePhase Phase, const char* Name) {
        // The weak binding to Owner is what ends these handlers, as no handle is kept to remove
        // them. Steps is held by reference, Name by value.
        GEngine->OnFramePhase(Phase).AddWeakLambda(Owner, [&Steps, Name](float) { Steps.push_back(Name); });
    };
    // Added out of order: the frame, not the order of adding, decides when each runs.
    Record(EEngineFramePhase::Audio, "Audio");
    Record(EEngineFramePhase::NetworkSend, "NetworkSend");
    Record(EEngineFramePhase::Input, "Input");
    Record(EEngineFramePhase::Render, "Render");
    Record(EEngineFramePhase::NetworkReceive, "NetworkReceive");
    const FTSTicker::FDelegateHandle Handle = FTSTicker::GetCoreTicker().AddTicker(TEXT("Frame"), 0.0f, [&](float) {
        Steps.push_back("CoreTicker");
        return true;
    });

    GEngine->Tick(1.0f / 60.0f);
    EXPECT_EQ(Steps, (std::vector<std::string>{"Input", "NetworkReceive", "CoreTicker", "NetworkSend", "Render",
                                               "Audio"}));

    // A handler whose object is gone never runs again.
    Steps.clear();
    Owner->Destroy();
    GEngine->Tick(1.0f / 60.0f);
    EXPECT_EQ(Steps, (std::vector<std::string>{"CoreTicker"}));
    FTSTicker::RemoveTicker(Handle);
}

TEST(WorldTicker, ACallableGivenAnOwnerIsDroppedUnrunOnceTheOwnerIsGone)
{
    FWorldTestWorld Test;
    FTSTicker Ticker;
    ATickerOwner* Owner = Test.Spawn<ATickerOwner>();
    // The lambda holds a plain pointer, so the owner passed beside it is what must stop the call
    // once the actor is gone.
    Ticker.AddTicker(TEXT("Owned"), 0.0f, Owner, [Owner](float DeltaTime) { return Owner->Step(DeltaTime); });
    Ticker.Tick(0.01f);
    ASSERT_EQ(Owner->Calls, 1);

    Owner->Destroy();
    Test.Step();
    Ticker.Tick(0.01f);
    EXPECT_EQ(Ticker.GetNumTickers(), 0);
}
