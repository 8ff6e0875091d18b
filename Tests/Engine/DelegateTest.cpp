// Delegates: lambdas, object bindings that lapse with their object, handles and changes during a broadcast.
#include "Core/Delegate.h"
#include "Object/CoreUObject.h"

#include <gtest/gtest.h>

// Counts what delegates deliver to an object, so the tests can tell whether a binding fired, fired
// twice or lapsed. OnValue adds to a running total for broadcasts, and Twice returns a value for
// the single delegate. The object is created through NewObject and ends through MarkAsGarbage
// followed by CollectGarbage, and its bindings must stop at the first of these two steps.
class UTestListener : public UObject
{
    GENERATED_BODY(UTestListener, UObject)

public:
    void OnValue(int32 Value) { Total += Value; }
    int32 Twice(int32 Value) { return Value * 2; }
    int32 Total = 0;
};

DECLARE_MULTICAST_DELEGATE_OneParam(FOnTestValue, int32, Value);
DECLARE_DELEGATE_RetVal_OneParam(int32, FTestTwice, int32, Value);

TEST(Delegate, ObjectBindingLapsesWhenTheObjectGoes)
{
    UTestListener* Listener = NewObject<UTestListener>();
    FTestTwice Twice = FTestTwice::CreateUObject(Listener, &UTestListener::Twice);
    ASSERT_TRUE(Twice.IsBound());
    EXPECT_EQ(Twice.Execute(21), 42);

    FOnTestValue OnValue;
    OnValue.AddUObject(Listener, &UTestListener::OnValue);
    OnValue.Broadcast(5);
    EXPECT_EQ(Listener->Total, 5);

    Listener->MarkAsGarbage();
    // Marking alone ends both bindings, before any collection has run.
    EXPECT_FALSE(Twice.IsBound());
    EXPECT_FALSE(OnValue.IsBound());
    OnValue.Broadcast(5); // must not reach the destroyed listener
    CollectGarbage();
    // The listener has been collected by now, so the lapsed binding must be skipped without
    // touching it.
    OnValue.Broadcast(5);
}

TEST(Delegate, DynamicAddsAreUniqueAndRemovable)
{
    UTestListener* Listener = NewObject<UTestListener>();
    FOnTestValue OnValue;
    OnValue.AddDynamic(Listener, &UTestListener::OnValue);
    // The same object and method are already bound, so this adds nothing. A second entry would
    // make the total 2.
    OnValue.AddDynamic(Listener, &UTestListener::OnValue);
    OnValue.Broadcast(1);
    EXPECT_EQ(Listener->Total, 1);
    OnValue.RemoveDynamic(Listener, &UTestListener::OnValue);
    OnValue.Broadcast(1);
    EXPECT_EQ(Listener->Total, 1);
    Listener->MarkAsGarbage();
    CollectGarbage();
}

TEST(Delegate, ChangesDuringABroadcastApplyToTheNextOne)
{
    FOnTestValue OnValue;
    TArray<int32> Calls;
    FDelegateHandle Second;
    OnValue.AddLambda([&](int32 Value) {
        Calls.Add(Value);
        OnValue.Remove(Second);
        OnValue.AddLambda([&](int32 Late) { Calls.Add(Late * 100); });
    });
    Second = OnValue.AddLambda([&](int32 Value) { Calls.Add(-Value); });
    OnValue.Broadcast(1);
    // Removal acts at once and addition waits: the second lambda would have added -1 in this
    // broadcast, and the late one 100.
    EXPECT_EQ(Calls, (TArray<int32>{1}));
    OnValue.Clear();
    EXPECT_FALSE(OnValue.IsBound());
}
