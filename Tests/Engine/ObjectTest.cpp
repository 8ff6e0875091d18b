// Objects: construction, names, references that notice destruction, collection, casts and the class registry.
#include "Core/Set.h"
#include "Object/CoreUObject.h"

#include <gtest/gtest.h>

// Exercises the object system through small fixture classes: one that builds an inner object in
// its constructor, a subclass of it, and an unrelated class implementing a plain C++ interface.
// The lifetime tests create objects, mark them, then call CollectGarbage and compare the number
// freed with an exact count. Those counts span the whole object system, so a test that marks
// something must also collect it before it ends, or a later count is off. Objects left unmarked by
// the cast tests do no harm, because collection frees what was marked, together with its unrooted
// inners, and not what is merely unreferenced.
class UTestThing : public UObject
{
    GENERATED_BODY(UTestThing, UObject)

public:
    // Passing this as the outer ties the child's life to its owner: collecting a marked UTestThing
    // frees two objects, which the counts below rely on.
    UTestThing() { Child = NewObject<UObject>(this, FName("Child")); }

    TObjectPtr<UObject> Child;
    int32 Value = 7;
};

class UTestDerivedThing : public UTestThing
{
    GENERATED_BODY(UTestDerivedThing, UTestThing)
};

// Has no UObject base and no GENERATED_BODY, so a Cast to it cannot be answered from the chain of
// UObject classes alone.
class IGreeter
{
public:
    virtual ~IGreeter() = default;
    virtual int32 Greet() const = 0;
};

class UTestGreeter : public UObject, public IGreeter
{
    GENERATED_BODY(UTestGreeter, UObject)

public:
    int32 Greet() const override { return 42; }
};

TEST(Object, ConstructsWithOuterNameAndDefaultSubobjects)
{
    UTestThing* Thing = NewObject<UTestThing>(GetTransientPackage(), FName("Thing"));
    EXPECT_STREQ(*Thing->GetName(), "Thing");
    EXPECT_EQ(Thing->GetClass(), UTestThing::StaticClass());
    EXPECT_STREQ(*UTestThing::StaticClass()->GetName(), "TestThing");
    ASSERT_TRUE(Thing->Child);
    EXPECT_EQ(Thing->Child->GetOuter(), Thing);
    // The path starts below the transient package, whose own name does not appear in it.
    EXPECT_STREQ(*Thing->Child->GetPathName(), "Thing.Child");

    UTestThing* Unnamed = NewObject<UTestThing>();
    EXPECT_TRUE(Unnamed->GetName().StartsWith("TestThing_"));
    Thing->MarkAsGarbage();
    Unnamed->MarkAsGarbage();
    CollectGarbage();
}

TEST(Object, ReferencesReadNullAfterDestroyAndAfterCollection)
{
    UTestThing* Thing = NewObject<UTestThing>();
    const TWeakObjectPtr<UTestThing> Weak(Thing);
    // Holding this reference does not keep the child alive; it reads null once the child is
    // collected with its outer.
    const TObjectPtr<UObject> ChildRef = Thing->Child;
    EXPECT_TRUE(Weak.IsValid());

    Thing->MarkAsGarbage();
    EXPECT_FALSE(Weak.IsValid()); // marked: null at once, memory still there
    EXPECT_TRUE(Weak.IsStale());
    // Marking does not spread to inner objects at once; the child stays valid until the collection
    // that takes its outer.
    EXPECT_TRUE(ChildRef.IsValid());

    EXPECT_EQ(CollectGarbage(), 2); // the thing and its inner child
    EXPECT_FALSE(ChildRef.IsValid());

    // A new object in the same slot must not revive the old references.
    UTestThing* Reuser = NewObject<UTestThing>();
    EXPECT_FALSE(Weak.IsValid());
    EXPECT_EQ(Weak.Get(), nullptr);
    Reuser->MarkAsGarbage();
    CollectGarbage();
}

TEST(Object, AnUnsetReferenceReadsNullWhileFreedSlotsAwaitReuse)
{
    // Freed slots hold 0 as their live serial, the serial an unset reference carries.
    NewObject<UTestThing>()->MarkAsGarbage();
    CollectGarbage();
    const TWeakObjectPtr<UTestThing> Unset;
    const TObjectPtr<UObject> SetToNull(nullptr);
    EXPECT_EQ(Unset.Get(), nullptr);
    // Stale means the reference once had an object that is now gone, so one that was never set is
    // null but not stale.
    EXPECT_FALSE(Unset.IsStale());
    EXPECT_FALSE(SetToNull);
    EXPECT_TRUE(Unset == SetToNull);
}

TEST(Object, RootedObjectsSurviveCollection)
{
    UTestThing* Outer = NewObject<UTestThing>();
    UObject* Kept = NewObject<UObject>(Outer);
    Kept->AddToRoot();
    const TWeakObjectPtr<UObject> WeakKept(Kept);
    Outer->MarkAsGarbage();
    CollectGarbage();
    ASSERT_TRUE(WeakKept.IsValid());
    // Kept outlives its outer, so collection moves it to the transient package rather than leave
    // it pointing at freed memory.
    EXPECT_EQ(Kept->GetOuter(), GetTransientPackage());
    Kept->RemoveFromRoot();
    // Leaving the root set is not enough to be freed; the object must be marked as well.
    Kept->MarkAsGarbage();
    CollectGarbage();
    EXPECT_FALSE(WeakKept.IsValid());
}

TEST(Object, ARootedObjectMarkedForDestructionWaitsForItsRootAndNeverKeepsADanglingOuter)
{
    UTestThing* Outer = NewObject<UTestThing>();
    UObject* Marked = NewObject<UObject>(Outer);
    Marked->AddToRoot();
    Marked->MarkAsGarbage();
    EXPECT_EQ(CollectGarbage(), 0);
    EXPECT_EQ(CollectGarbage(), 0) << "kept by its root, it is not looked at again";

    // Its outer goes; the rooted inner moves to the transient package instead of keeping the freed outer.
    Outer->MarkAsGarbage();
    // The two are Outer and its own Child. Marked is still rooted, so it is not counted despite
    // its mark.
    EXPECT_EQ(CollectGarbage(), 2);
    EXPECT_EQ(Marked->GetOuter(), GetTransientPackage());

    // Unrooted, it goes at the next collection.
    Marked->RemoveFromRoot();
    EXPECT_EQ(CollectGarbage(), 1);
}

TEST(Object, ReferencesStayEqualToThemselvesAndUnequalToOthersAfterTheirObjectsGo)
{
    const TWeakObjectPtr<UObject> First(NewObject<UObject>());
    const TWeakObjectPtr<UObject> Second(NewObject<UObject>());
    TArray<TWeakObjectPtr<UObject>> Watched;
    Watched.Add(Second);
    Watched.Add(First);
    TSet<TWeakObjectPtr<UObject>> Set;
    Set.Add(First);
    First->MarkAsGarbage();
    Second->MarkAsGarbage();
    CollectGarbage();

    EXPECT_FALSE(First == TWeakObjectPtr<UObject>());
    EXPECT_FALSE(First == Second);
    // Both references read null by now. Comparing what they resolve to would match both entries
    // and return 2, so equality has to rest on the identity each reference recorded.
    EXPECT_EQ(Watched.Remove(First), 1);
    ASSERT_EQ(Watched.Num(), 1);
    EXPECT_TRUE(Watched[0] == Second) << "the other gone object's reference stays";
    // The hash must also stay the same after the object is gone, or the set could not find its own
    // entry.
    EXPECT_TRUE(Set.Contains(First));
    EXPECT_FALSE(Set.Contains(Second));
}

TEST(Object, CastsFollowTheClassChainAndInterfaces)
{
    UTestDerivedThing* Derived = NewObject<UTestDerivedThing>();
    UObject* AsObject = Derived;
    EXPECT_EQ(Cast<UTestThing>(AsObject), Derived);
    EXPECT_EQ(Cast<UTestGreeter>(AsObject), nullptr);
    EXPECT_EQ(Cast<UTestThing>(static_cast<UObject*>(nullptr)), nullptr);
    EXPECT_TRUE(Derived->IsA<UTestThing>());

    UObject* Greeter = NewObject<UTestGreeter>();
    ASSERT_NE(Cast<IGreeter>(Greeter), nullptr);
    EXPECT_EQ(Cast<IGreeter>(Greeter)->Greet(), 42);
    EXPECT_EQ(Cast<IGreeter>(AsObject), nullptr);

    // The registry accepts a class name without its U prefix, as here, or with it, as on the next
    // line.
    EXPECT_EQ(FindObjectClass("TestDerivedThing"), UTestDerivedThing::StaticClass());
    EXPECT_EQ(FindObjectClass("UTestGreeter"), UTestGreeter::StaticClass());
    EXPECT_EQ(FindObjectClass("Nothing"), nullptr);

    const TSubclassOf<UTestThing> Accepted(UTestDerivedThing::StaticClass());
    // A class outside the UTestThing chain is turned into null instead of being stored.
    const TSubclassOf<UTestThing> Refused(UTestGreeter::StaticClass());
    EXPECT_EQ(Accepted.Get(), UTestDerivedThing::StaticClass());
    EXPECT_EQ(Refused.Get(), nullptr);
    EXPECT_EQ(GetDefault<UTestThing>()->Value, 7);
}

TEST(Object, AClassIsAChildOfItselfAndEveryClassAboveItOnly)
{
    UClass* Object = UObject::StaticClass();
    UClass* Thing = UTestThing::StaticClass();
    UClass* Derived = UTestDerivedThing::StaticClass();
    UClass* Greeter = UTestGreeter::StaticClass();
    struct
    {
        const UClass* Class;
        const UClass* Other;
        bool bChild;
    } const Cases[] = {
        {Derived, Derived, true}, {Derived, Thing, true},   {Derived, Object, true}, {Thing, Derived, false},
        {Object, Thing, false},   {Greeter, Thing, false},  {Derived, Greeter, false}, {Object, Object, true},
        {Derived, nullptr, false},
    };
    for (const auto& Case : Cases)
    {
        // The last case has a null Other, which must give false; the message checks for it before
        // asking for a name.
        EXPECT_EQ(Case.Class->IsChildOf(Case.Other), Case.bChild)
            << *Case.Class->GetName() << " of " << (Case.Other != nullptr ? *Case.Other->GetName() : "null");
    }
}

TEST(ObjectDeathTest, CastCheckedNamesBothClasses)
{
    // The explicit name makes the expected message predictable, since a generated one would vary.
    // EXPECT_DEATH runs each failing cast in a child process, so this process carries on.
    UObject* Greeter = NewObject<UTestGreeter>(GetTransientPackage(), FName("Greeter"));
    EXPECT_DEATH((void)CastChecked<UTestThing>(Greeter), "Cast of UTestGreeter Greeter to UTestThing failed");
    EXPECT_DEATH((void)CastChecked<UTestThing>(static_cast<UObject*>(nullptr)), "Cast of nullptr to UTestThing failed");
}

TEST(Object, CastKeepsConstAndCollectionWithNothingMarkedFreesNothing)
{
    const UObject* Thing = NewObject<UTestDerivedThing>();
    const UTestThing* AsThing = Cast<UTestThing>(Thing);
    EXPECT_EQ(AsThing, Thing);
    EXPECT_EQ(Cast<UTestGreeter>(Thing), nullptr);
    EXPECT_EQ(CollectGarbage(), 0);
    // The object was created non-const, so casting the const away to mark it is well defined.
    const_cast<UObject*>(Thing)->MarkAsGarbage();
    EXPECT_EQ(CollectGarbage(), 2); // the thing and its child
    EXPECT_EQ(CollectGarbage(), 0);
}
