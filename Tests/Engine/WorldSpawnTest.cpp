// Spawning: construction order, initialisation and BeginPlay inside the spawn, late components, deferred spawns,
// refused spawns, collision handling, replaced default subobjects, EndPlay on destroy, and weak references.
#include "WorldTestFixture.h"

#include "World/Actor.h"
#include "World/ActorComponent.h"
#include "World/ActorIterator.h"
#include "World/CollisionSceneInterface.h"
#include "World/DefaultSubobjectClass.h"
#include "World/Pawn.h"
#include "World/TimerManager.h"

#include <gtest/gtest.h>

#include <limits>

using FEvents = std::vector<std::string>;

// Checks what spawning and destroying do to an actor and its components: which lifecycle calls
// run, in which order, and what names, slots, places and references result. The logging classes
// append each lifecycle call they receive to the static FWorldEventLog, and the tests compare that
// list with an expected sequence. The log outlives each test and the fixture does not empty it, so
// a test clears it just before the action it measures. FWorldTestWorld is already playing once
// constructed, so a plain spawn initialises the actor and begins its play before returning. A
// deferred spawn leaves a gap before FinishSpawning in which properties can still be set.
class ULifeLogComponent : public UActorComponent
{
    GENERATED_BODY(ULifeLogComponent, UActorComponent)

public:
    // Asks for the InitializeComponent call. The expected sequences hold an Initialize entry for
    // each logging component, so they depend on this flag.
    ULifeLogComponent() { bWantsInitializeComponent = true; }

    void InitializeComponent() override
    {
        Super::InitializeComponent();
        Log("Initialize");
    }
    void BeginPlay() override
    {
        Super::BeginPlay();
        Log("BeginPlay");
    }
    void EndPlay(EEndPlayReason::Type Reason) override
    {
        // Written before Super, so the entry precedes whatever the base class does at the end of
        // play. Reasons other than Destroyed share one text.
        Log(Reason == EEndPlayReason::Destroyed ? "EndPlay(Destroyed)" : "EndPlay(Other)");
        Super::EndPlay(Reason);
    }

private:
    // Builds an entry from the component's object name, so "First" with "BeginPlay" gives
    // "First.BeginPlay". Renaming a default subobject therefore changes the strings the tests
    // expect.
    void Log(const char* What) { FWorldEventLog::Add(GetName().ToStdString() + "." + What); }
};

// Registers a run-time component from inside its own BeginPlay, as a visual makes its animator.
class ULateMakerComponent : public ULifeLogComponent
{
    GENERATED_BODY(ULateMakerComponent, ULifeLogComponent)

public:
    // Super logs "Maker.BeginPlay" first. Registering then logs "Late.Initialize" and
    // "Late.BeginPlay" inside this same call, which puts them ahead of the next component's
    // BeginPlay.
    void BeginPlay() override
    {
        Super::BeginPlay();
        // The outer is the actor and not this component, which makes the new component one of the
        // actor's own.
        ULifeLogComponent* Late = NewObject<ULifeLogComponent>(GetOwner(), FName("Late"));
        Late->RegisterComponent();
    }
};

// The constructor makes First, Maker and Last in that order, and the event lists rely on it. Maker
// adds Late during play, so one full spawn logs ten entries: four Initialize, one
// PostInitializeComponents and five BeginPlay, the actor's own included.
class ALifeLogActor : public AActor
{
    GENERATED_BODY(ALifeLogActor, AActor)

public:
    ALifeLogActor()
    {
        First = CreateDefaultSubobject<ULifeLogComponent>(FName("First"));
        Maker = CreateDefaultSubobject<ULateMakerComponent>(FName("Maker"));
        Last = CreateDefaultSubobject<ULifeLogComponent>(FName("Last"));
    }

    void PostInitializeComponents() override
    {
        Super::PostInitializeComponents();
        FWorldEventLog::Add("Actor.PostInitializeComponents");
    }
    // Logs before Super because Super begins the components' play; the other way round, the
    // actor's entry would follow theirs.
    void BeginPlay() override
    {
        FWorldEventLog::Add("Actor.BeginPlay");
        Super::BeginPlay();
        // Comes after Super, so the components, Late among them, have begun play and have to end
        // it too.
        if (bDestroyInBeginPlay)
        {
            Destroy();
        }
    }
    // The entry is written before Super ends the components' play, so "Actor.EndPlay" leads the
    // list on destruction.
    void EndPlay(EEndPlayReason::Type Reason) override
    {
        FWorldEventLog::Add("Actor.EndPlay");
        Super::EndPlay(Reason);
    }

    TObjectPtr<ULifeLogComponent> First;
    TObjectPtr<ULateMakerComponent> Maker;
    TObjectPtr<ULifeLogComponent> Last;
    // Read once, inside BeginPlay, so it must be set earlier: by a subclass constructor, or
    // between a deferred spawn and FinishSpawning.
    bool bDestroyInBeginPlay = false;
};

// A plain spawn into a playing world runs BeginPlay before the caller gets the pointer, so the
// flag has to be set in the constructor.
class ASelfDestroyingActor : public ALifeLogActor
{
    GENERATED_BODY(ASelfDestroyingActor, ALifeLogActor)

public:
    ASelfDestroyingActor() { bDestroyInBeginPlay = true; }
};

// Notes, from inside its EndPlay, what the rest of the world can still see of it.
class AEndPlayWitnessActor : public AActor
{
    GENERATED_BODY(AEndPlayWitnessActor, AActor)

public:
    void EndPlay(EEndPlayReason::Type Reason) override
    {
        // Both observations are made before Super and stored in fields, because the test can only
        // read them after Destroy has returned.
        bWeakSelfResolved = WeakSelf.Get() == this;
        bIteratorFoundSelf = false;
        for (TActorIterator<AEndPlayWitnessActor> It(GetWorld()); It; ++It)
        {
            // The "or" keeps an earlier match, so the result does not depend on where the actor
            // stands in the iteration.
            bIteratorFoundSelf = bIteratorFoundSelf || *It == this;
        }
        Super::EndPlay(Reason);
    }
    // Null until the test assigns it after the spawn. Being weak, it does not keep the actor
    // alive.
    TWeakObjectPtr<AEndPlayWitnessActor> WeakSelf;
    // This and the next field start at the opposite of what the test expects, so an EndPlay that
    // never ran would fail the test.
    bool bWeakSelfResolved = false;
    bool bIteratorFoundSelf = true;
};

// All components initialise before the actor's PostInitializeComponents, and only then does play
// begin, actor first. Late's two entries sit between Maker's and Last's because Maker registers it
// in the middle of its own BeginPlay, although Late stands after Last in the component list.
TEST(WorldSpawn, SpawningIntoAPlayingWorldInitialisesAndBeginsPlayInsideTheSpawnInCreationOrder)
{
    FWorldTestWorld Test;
    FWorldEventLog::Clear();
    ALifeLogActor* Actor = Test.Spawn<ALifeLogActor>();

    ASSERT_NE(Actor, nullptr);
    EXPECT_TRUE(Actor->HasActorBegunPlay());
    EXPECT_EQ(FWorldEventLog::Get(),
              (FEvents{"First.Initialize", "Maker.Initialize", "Last.Initialize", "Actor.PostInitializeComponents",
                       "Actor.BeginPlay", "First.BeginPlay", "Maker.BeginPlay", "Late.Initialize", "Late.BeginPlay",
                       "Last.BeginPlay"}));
    // The late component comes last in creation order.
    ASSERT_EQ(Actor->GetComponents().Num(), 4);
    EXPECT_EQ(Actor->GetComponents()[3]->GetName(), "Late");
}

// Needs a world that is not playing yet, so it makes and tears down its own instead of using the
// fixture.
TEST(WorldSpawn, ActorsSpawnedBeforePlayBeginWhenTheWorldDoesInSpawnOrder)
{
    UWorld* World = UWorld::CreateWorld(EWorldType::Game, FName("WorldSpawnBeforePlay"));
    FWorldEventLog::Clear();
    ALifeLogActor* A = World->SpawnActor<ALifeLogActor>();
    ALifeLogActor* B = World->SpawnActor<ALifeLogActor>();
    A->Tags.Add(FName("A"));
    // Construction and spawning alone log nothing; initialisation waits for
    // InitializeActorsForPlay.
    EXPECT_TRUE(FWorldEventLog::Get().empty());
    EXPECT_FALSE(A->HasActorBegunPlay());

    // Runs the initialisation of both actors. BeginPlay must follow it, which is why both
    // PostInitializeComponents entries precede the first BeginPlay entry.
    World->InitializeActorsForPlay(FURL());
    World->BeginPlay();
    EXPECT_TRUE(A->HasActorBegunPlay());
    EXPECT_TRUE(B->HasActorBegunPlay());
    const FEvents& Events = FWorldEventLog::Get();
    // Two actors with ten entries each. A's three Initialize entries take 0 to 2 and its
    // PostInitializeComponents 3; B's take 4 to 6 and 7, so play begins at 8. The assertion also
    // guards the indexing below.
    ASSERT_EQ(Events.size(), 2u * 10u);
    EXPECT_EQ(Events[3], "Actor.PostInitializeComponents"); // A's initialisation
    EXPECT_EQ(Events[7], "Actor.PostInitializeComponents"); // then B's, before anyone begins play
    EXPECT_EQ(Events[8], "Actor.BeginPlay");

    // A and B must not be used from here on: the world goes and the collection frees what belonged
    // to it.
    World->DestroyWorld();
    CollectGarbage();
}

// NewObject ties the component to its actor but starts nothing. RegisterComponent is the trigger:
// on a playing actor it initialises the component and begins its play before returning.
TEST(WorldSpawn, ARunTimeComponentRegisteredOnAPlayingActorBeginsPlayAtOnce)
{
    FWorldTestWorld Test;
    AActor* Actor = Test.Spawn<AActor>();
    ULifeLogComponent* Added = NewObject<ULifeLogComponent>(Actor, FName("Added"));
    EXPECT_EQ(Added->GetOwner(), Actor);
    EXPECT_FALSE(Added->HasBegunPlay());

    FWorldEventLog::Clear();
    Added->RegisterComponent();
    EXPECT_EQ(FWorldEventLog::Get(), (FEvents{"Added.Initialize", "Added.BeginPlay"}));
    EXPECT_EQ(Actor->FindComponentByClass<ULifeLogComponent>(), Added);
}

// Until FinishSpawning the actor exists but has logged nothing, which is the time to set
// properties that BeginPlay will read.
TEST(WorldSpawn, ADeferredSpawnBeginsPlayAtFinishSpawningAndOnlyOnce)
{
    FWorldTestWorld Test;
    FWorldEventLog::Clear();
    ALifeLogActor* Actor =
        Test.World->SpawnActorDeferred<ALifeLogActor>(ALifeLogActor::StaticClass(), FTransform(FVector(1, 2, 3)));
    ASSERT_NE(Actor, nullptr);
    EXPECT_TRUE(FWorldEventLog::Get().empty());
    Actor->Tags.Add(FName("SetBeforeBeginPlay"));

    EXPECT_TRUE(Actor->FinishSpawning(FTransform(FVector(1, 2, 3))));
    EXPECT_TRUE(Actor->HasActorBegunPlay());
    // Remembers how much one full start logged. Finishing again and dispatching BeginPlay directly
    // must both leave this count as it is.
    const size_t Events = FWorldEventLog::Get().size();
    EXPECT_FALSE(Actor->FinishSpawning(FTransform::Identity));
    Actor->DispatchBeginPlay();
    EXPECT_EQ(FWorldEventLog::Get().size(), Events);
}

TEST(WorldSpawn, SpawnParametersGiveOwnerAndInstigator)
{
    FWorldTestWorld Test;
    AActor* Owner = Test.Spawn<AActor>();
    APawn* Instigator = Test.Spawn<APawn>();
    // The parameters travel with the spawn because BeginPlay runs inside it; an owner or
    // instigator set on the returned actor would come too late for code there.
    FActorSpawnParameters Parameters;
    Parameters.Owner = Owner;
    Parameters.Instigator = Instigator;
    AActor* Spawned = Test.Spawn<AActor>(FVector::ZeroVector, FRotator::ZeroRotator, Parameters);

    EXPECT_EQ(Spawned->GetOwner(), Owner);
    EXPECT_EQ(Spawned->GetInstigator(), Instigator);
    EXPECT_EQ(Spawned->GetNetOwner(), Owner);
}

TEST(WorldSpawn, SpawnsThatCannotWorkReturnNull)
{
    FWorldTestWorld Test;
    // The fixture's world may already hold actors of its own, so the later check compares with
    // this count and not with zero. An equal count shows that no refused spawn left an actor
    // behind.
    const int32 ActorsBefore = Test.World->GetActorCount();
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    // A single NaN coordinate is enough for the whole transform to be refused.
    const FTransform NotFinite(FVector(NaN, 0, 0));
    EXPECT_EQ(Test.World->SpawnActor(nullptr, nullptr), nullptr);
    EXPECT_EQ(Test.World->SpawnActor(UActorComponent::StaticClass(), nullptr), nullptr);
    // AActor is a spawnable class, but its instances are not pawns, so they could not be returned
    // as APawn pointers.
    EXPECT_EQ(Test.World->SpawnActor<APawn>(AActor::StaticClass()), nullptr);
    EXPECT_EQ(Test.World->SpawnActor(AActor::StaticClass(), &NotFinite), nullptr);
    EXPECT_EQ(Test.World->GetActorCount(), ActorsBefore);
}

TEST(WorldSpawn, AnActorThatDestroysItselfInBeginPlayEndsPlayAndTheSpawnReturnsNull)
{
    FWorldTestWorld Test;
    ALifeLogActor* Actor =
        Test.World->SpawnActorDeferred<ALifeLogActor>(ALifeLogActor::StaticClass(), FTransform::Identity);
    // Set in the gap before FinishSpawning, because BeginPlay runs inside that call.
    Actor->bDestroyInBeginPlay = true;
    FWorldEventLog::Clear();
    // False although BeginPlay did run: the result tells whether the actor survived its start. The
    // pointer can still be read on the next line because the fixture collects garbage only in Step
    // and in its destructor.
    EXPECT_FALSE(Actor->FinishSpawning(FTransform::Identity));
    EXPECT_FALSE(Actor->HasActorBegunPlay());

    const FEvents& Events = FWorldEventLog::Get();
    ASSERT_FALSE(Events.empty());
    // Components end play in creation order and Late was created last, so its entry closes the
    // list.
    EXPECT_EQ(Events.back(), "Late.EndPlay(Destroyed)");
    EXPECT_NE(std::find(Events.begin(), Events.end(), "Actor.EndPlay"), Events.end());

    // The immediate spawn gives null and not a pointer to the actor that has just been destroyed.
    EXPECT_EQ(Test.Spawn<ASelfDestroyingActor>(), nullptr);
}

// Destroy ends play first and marks the actor after: inside EndPlay a weak reference taken before still resolves,
// while iteration already passes the actor by.
TEST(WorldSpawn, InsideEndPlayAWeakReferenceStillResolvesButIterationSkipsTheActor)
{
    FWorldTestWorld Test;
    AEndPlayWitnessActor* Actor = Test.Spawn<AEndPlayWitnessActor>();
    Actor->WeakSelf = Actor;
    ASSERT_TRUE(Actor->Destroy());
    // The two flags were stored during EndPlay. WeakSelf is read only now, after Destroy has
    // marked the actor, and the same reference no longer resolves.
    EXPECT_TRUE(Actor->bWeakSelfResolved);
    EXPECT_FALSE(Actor->bIteratorFoundSelf);
    EXPECT_FALSE(Actor->WeakSelf.IsValid());
}

TEST(WorldSpawn, DestroyEndsPlayActorFirstThenComponentsAndReferencesReadNullAtOnce)
{
    FWorldTestWorld Test;
    ALifeLogActor* Actor = Test.Spawn<ALifeLogActor>();
    // The references are taken while the actor lives. After Destroy even the TObjectPtr reads as
    // null, with no garbage collection needed in between.
    const TWeakObjectPtr<ALifeLogActor> WeakActor(Actor);
    const TWeakObjectPtr<ULifeLogComponent> WeakComponent(Actor->First.Get());
    const TObjectPtr<ULifeLogComponent> StrongComponent(Actor->Last.Get());
    int32 TimerCalls = 0;
    FTimerHandle Timer;
    // The period of 0.01 s is shorter than the fixture's frame of 1/60 s, about 0.0167 s, so a
    // timer still active would fire in the single Step below. The weak lambda ties it to the
    // actor.
    Test.World->GetTimerManager().SetTimer(Timer, FTimerDelegate::CreateWeakLambda(Actor, [&] { ++TimerCalls; }), 0.01f,
                                           true);

    FWorldEventLog::Clear();
    EXPECT_TRUE(Actor->Destroy());
    // Late ends last although it began play before Last, because ending follows the order of
    // creation.
    EXPECT_EQ(FWorldEventLog::Get(), (FEvents{"Actor.EndPlay", "First.EndPlay(Destroyed)", "Maker.EndPlay(Destroyed)",
                                              "Last.EndPlay(Destroyed)", "Late.EndPlay(Destroyed)"}));
    EXPECT_FALSE(WeakActor.IsValid());
    EXPECT_FALSE(WeakComponent.IsValid());
    EXPECT_FALSE(StrongComponent.IsValid());
    EXPECT_FALSE(Test.World->GetTimerManager().IsTimerActive(Timer));

    Test.Step();
    EXPECT_EQ(TimerCalls, 0);
    EXPECT_FALSE(WeakActor.IsValid()); // freed now, and the slot's new object must not revive it
}

// Adds no behaviour, only a class that can be told apart. It derives from ULifeLogComponent, so
// the base actor's typed member can still hold it.
class UReplacedComponent : public ULifeLogComponent
{
    GENERATED_BODY(UReplacedComponent, ULifeLogComponent)
};

// Its replacements are registered outside the class, by the macros below; the base constructor
// that creates the subobjects stays unchanged.
class AReplacingActor : public ALifeLogActor
{
    GENERATED_BODY(AReplacingActor, ALifeLogActor)
};

// Registers no replacement itself, so it shows that one registered for a parent class reaches
// further subclasses too.
class ADeeperReplacingActor : public AReplacingActor
{
    GENERATED_BODY(ADeeperReplacingActor, AReplacingActor)
};

// The entry is keyed by actor class and subobject name, so the name must match the one given to
// CreateDefaultSubobject in the base constructor.
OVERRIDE_DEFAULT_SUBOBJECT_CLASS(AReplacingActor, FName("Last"), UReplacedComponent);
OVERRIDE_DEFAULT_SUBOBJECT_CLASS(AReplacingActor, FName("First"), AActor); // not a component: refused

TEST(WorldSpawn, ASubclassCanReplaceTheClassOfABaseClassDefaultSubobject)
{
    FWorldTestWorld Test;
    const ALifeLogActor* Base = Test.Spawn<ALifeLogActor>();
    const ADeeperReplacingActor* Deeper = Test.Spawn<ADeeperReplacingActor>();

    // The base class itself is unaffected, since the replacement was registered for its subclass.
    EXPECT_EQ(Base->Last->GetClass(), ULifeLogComponent::StaticClass());
    EXPECT_EQ(Deeper->Last->GetClass(), UReplacedComponent::StaticClass());
    // After a refused replacement the subobject is still created, with the class the base
    // constructor asked for.
    EXPECT_EQ(Deeper->First->GetClass(), ULifeLogComponent::StaticClass());
    EXPECT_EQ(Deeper->GetComponents()[2].Get(), Deeper->Last.Get()); // still in its place in the order
}

// A world's collision scene that knows only one blocker: spots within 50 cm of it are blocked, for actors of
// radius 20. Its queries meet nothing.
class FBlockedSpotScene final : public IWorldCollisionScene
{
public:
    FVector Blocker = FVector::ZeroVector;
    // Blocks every spot whatever its distance, so that no adjusted position can be found either.
    bool bEverythingBlocked = false;

    // Leaves the hit result unwritten; the returned false means there is nothing in it to read.
    bool SweepSingle(FHitResult&, const FVector&, const FVector&, const FCollisionShape&,
                     const FCollisionQueryFilter&, const FCollisionQueryParams&) const override
    {
        return false;
    }
    bool SweepTest(const FVector&, const FVector&, const FCollisionShape&, const FCollisionQueryFilter&,
                   const FCollisionQueryParams&) const override
    {
        return false;
    }
    bool LineTraceMulti(TArray<FHitResult>&, const FVector&, const FVector&, const FCollisionQueryFilter&,
                        const FCollisionQueryParams&) const override
    {
        return false;
    }
    bool OverlapBlockingTest(const FVector&, const FQuat&, const FCollisionShape&, const FCollisionQueryFilter&,
                             const FCollisionQueryParams&) const override
    {
        return false;
    }
    bool OverlapAnyTest(const FVector&, const FQuat&, const FCollisionShape&, const FCollisionQueryFilter&,
                        const FCollisionQueryParams&) const override
    {
        return false;
    }
    bool OverlapMulti(TArray<FOverlapResult>&, const FVector&, const FQuat&, const FCollisionShape&,
                      const FCollisionQueryFilter&, const FCollisionQueryParams&) const override
    {
        return false;
    }
    bool IsSpawnSpotFree(const AActor&, const FVector& Location, const FRotator&) const override
    {
        // A distance of exactly 50 still counts as blocked. With the blocker at the origin, a spot
        // 42 away is refused and one 84 away is free.
        return !bEverythingBlocked && FVector::Dist(Location, Blocker) > 50.0;
    }
    // The same for any actor, whatever its components, so the case table can name exact positions.
    double GetSpawnPlacementRadius(const AActor&) const override { return 20.0; }
};

class APlacementBlockerActor : public AActor
{
    GENERATED_BODY(APlacementBlockerActor, AActor)

public:
    APlacementBlockerActor()
    {
        // The root component gives the actor a transform, so the location the test compares has
        // somewhere to be kept.
        SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName("Root")));
        // The class's own choice, used when the spawn parameters say Undefined.
        SpawnCollisionHandlingMethod = ESpawnActorCollisionHandlingMethod::DontSpawnIfColliding;
    }
};

TEST(WorldSpawn, CollisionHandlingKeepsMovesOrRefusesABlockedSpot)
{
    struct FCase
    {
        ESpawnActorCollisionHandlingMethod Handling;
        FVector Asked;
        bool bEverythingBlocked;
        bool bSpawns;
        // Compared only when an actor was spawned; the rows that expect a refusal just fill it
        // with zero.
        FVector Expected;
    };
    using enum ESpawnActorCollisionHandlingMethod;
    // The blocker stays at the origin, so asking for (0, 0, 0) is blocked and (100, 0, 0) is free.
    // With everything blocked, the adjusting method finds no free spot and falls back to the one
    // asked for.
    const FCase Cases[] = {
        {AlwaysSpawn, FVector(0, 0, 0), false, true, FVector(0, 0, 0)},
        {DontSpawnIfColliding, FVector(0, 0, 0), false, false, FVector::ZeroVector},
        {DontSpawnIfColliding, FVector(100, 0, 0), false, true, FVector(100, 0, 0)},
        // The first ring lies 42 cm out (too close), the second 84 cm out, starting toward +X.
        {AdjustIfPossibleButAlwaysSpawn, FVector(0, 0, 0), false, true, FVector(84, 0, 0)},
        {AdjustIfPossibleButAlwaysSpawn, FVector(0, 0, 0), true, true, FVector(0, 0, 0)},
        // The class's own setting when the caller does not say.
        {Undefined, FVector(0, 0, 0), false, false, FVector::ZeroVector},
    };
    for (const FCase& Case : Cases)
    {
        // A new world for each case, so an actor or scene from one row cannot affect the next.
        FWorldTestWorld Test;
        TUniquePtr<FBlockedSpotScene> Blocked = MakeUnique<FBlockedSpotScene>();
        // Has to be set before the move below, which hands the scene to the world and leaves this
        // pointer null.
        Blocked->bEverythingBlocked = Case.bEverythingBlocked;
        Test.World->SetCollisionScene(std::move(Blocked));
        FActorSpawnParameters Parameters;
        Parameters.SpawnCollisionHandlingOverride = Case.Handling;
        const APlacementBlockerActor* Actor =
            Test.Spawn<APlacementBlockerActor>(Case.Asked, FRotator::ZeroRotator, Parameters);
        EXPECT_EQ(Actor != nullptr, Case.bSpawns) << "handling " << static_cast<int>(Case.Handling);
        // Guards the location check, since null is the correct result for some rows.
        if (Actor != nullptr)
        {
            EXPECT_TRUE(Actor->GetActorLocation().Equals(Case.Expected, 1e-9))
                << "handling " << static_cast<int>(Case.Handling) << " at " << *Actor->GetActorLocation().ToString();
        }
    }
}

TEST(WorldSpawn, WithoutACollisionTestEverySpotIsFree)
{
    FWorldTestWorld Test;
    // The test rests on the fixture installing no collision scene.
    ASSERT_EQ(Test.World->GetCollisionScene(), nullptr);
    FActorSpawnParameters Parameters;
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::DontSpawnIfColliding;
    EXPECT_NE(Test.Spawn<APlacementBlockerActor>(FVector::ZeroVector, FRotator::ZeroRotator, Parameters), nullptr);
    // The first actor already stands on this spot, yet the second is accepted: with no scene to
    // ask, even DontSpawnIfColliding has nothing to refuse it.
    EXPECT_NE(Test.Spawn<APlacementBlockerActor>(FVector::ZeroVector, FRotator::ZeroRotator, Parameters), nullptr);
}

TEST(WorldSpawn, DestroyingAComponentEndsItsPlayAndTakesItOffItsActor)
{
    FWorldTestWorld Test;
    ALifeLogActor* Actor = Test.Spawn<ALifeLogActor>();
    const TWeakObjectPtr<ULifeLogComponent> First(Actor->First.Get());

    FWorldEventLog::Clear();
    Actor->First->DestroyComponent();
    // Only this component ends play; the actor and its other components log nothing and carry on.
    EXPECT_EQ(FWorldEventLog::Get(), (FEvents{"First.EndPlay(Destroyed)"}));
    EXPECT_FALSE(First.IsValid());
    // Four components with Late, less the destroyed one: Maker, Last and Late remain.
    EXPECT_EQ(Actor->GetComponents().Num(), 3);
    // Maker's class derives from ULifeLogComponent and Last and Late are of that class, so the
    // lookup still has something to find.
    EXPECT_NE(Actor->FindComponentByClass<ULifeLogComponent>(), nullptr);
    EXPECT_NE(Actor->FindComponentByClass<ULifeLogComponent>(), First.Get());

    // The actor's later destruction does not end the component's play a second time.
    FWorldEventLog::Clear();
    Actor->Destroy();
    EXPECT_EQ(std::count(FWorldEventLog::Get().begin(), FWorldEventLog::Get().end(), "First.EndPlay(Destroyed)"), 0);
}

// Unnamed objects count per class within their world: the first actor of a class has the same name in every
// world, whatever other worlds made before or beside it.
TEST(WorldSpawn, UnnamedActorsAreNumberedPerWorld)
{
    FWorldTestWorld First;
    const AActor* FirstA = First.Spawn<AActor>();
    const AActor* FirstB = First.Spawn<AActor>();
    // Made while the first world is alive, so the two sets of numbers run side by side.
    FWorldTestWorld Second(FURL(), FName("SecondNamingWorld"));
    const AActor* SecondA = Second.Spawn<AActor>();
    // Spawned after the second world's actor and still numbered 2, so that spawn did not advance
    // this world's count.
    const AActor* FirstC = First.Spawn<AActor>();

    EXPECT_STREQ(*FirstA->GetName(), "Actor_0");
    EXPECT_STREQ(*FirstB->GetName(), "Actor_1");
    EXPECT_STREQ(*SecondA->GetName(), "Actor_0");
    EXPECT_STREQ(*FirstC->GetName(), "Actor_2");
    // The number is kept apart from the base text, so "Actor_0" and "Actor_2" have equal
    // comparison indices.
    EXPECT_EQ(FirstA->GetFName().GetComparisonIndex(), FirstC->GetFName().GetComparisonIndex())
        << "numbered names share their base";
}

// Slots of destroyed actors are squeezed out in batches: the level never holds many more slots than actors.
TEST(WorldSpawn, ChurnLeavesTheLevelNoLongerThanItsActorsAndABatchOfEmptySlots)
{
    FWorldTestWorld Test;
    // Counts the slots in use before the churn, so the limits below cover only what the loop adds.
    const int32 Before = Test.World->PersistentLevel->GetActors().Num();
    std::vector<AActor*> Live;
    for (int32 Frame = 0; Frame < 2000; ++Frame)
    {
        Live.push_back(Test.Spawn<AActor>());
        // From the 101st spawn on, each frame also destroys the oldest actor, which keeps 100
        // alive between frames.
        if (Live.size() > 100)
        {
            Live.front()->Destroy();
            Live.erase(Live.begin());
        }
        Test.Step();
        // At most 101 spawned actors live at once, between a spawn and the destroy after it; the
        // other 65 is the room left for empty slots. Without squeezing, 2000 spawns would soon
        // pass this limit.
        ASSERT_LE(Test.World->PersistentLevel->GetActors().Num(), Before + 101 + 65) << "frame " << Frame;
    }
    // Before was counted in slots and this in actors, so the sum relies on the level having had no
    // empty slots at the start.
    EXPECT_EQ(Test.World->GetActorCount(), Before + 100);
}
