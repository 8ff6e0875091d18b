// World ticking: group order, prerequisites, actor before components, possession order, spawn and destroy mid-frame.
#include "WorldTestFixture.h"

#include "World/Actor.h"
#include "World/ActorComponent.h"
#include "World/Controller.h"
#include "World/Pawn.h"
#include "World/PawnMovementComponent.h"
#include "World/TimerManager.h"

#include <gtest/gtest.h>

#include <functional>

using FEvents = std::vector<std::string>;

// Checks the order in which a world ticks its actors and components, and how prerequisites,
// possession, toggles, spawns and destroys change it. The logging classes append a name to the
// static FWorldEventLog in their tick; StepAndRecord empties that log, runs one frame and returns
// what was written, so a test compares one frame at a time. Most actors come from SpawnNamed,
// which sets name and group before play begins and the tick registers. The last test has no fixed
// expected list: it compares two runs of the same random changes.
class UTickLogComponent : public UActorComponent
{
    GENERATED_BODY(UTickLogComponent, UActorComponent)

public:
    // Set in the constructor because the flag counts only when the tick is registered; changing it
    // afterwards has no effect.
    UTickLogComponent() { PrimaryComponentTick.bCanEverTick = true; }

    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override
    {
        Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
        // Gives "Late.Part" for a component named Part on an actor tagged Late. The owner must
        // have at least one tag, which ATickLogActor's constructor provides.
        FWorldEventLog::Add(GetOwner()->Tags[0].ToString().ToStdString() + "." + GetName().ToStdString());
    }
};

// Ticks under the name in its first tag; what it does in its tick is set per test.
class ATickLogActor : public AActor
{
    GENERATED_BODY(ATickLogActor, AActor)

public:
    ATickLogActor()
    {
        PrimaryActorTick.bCanEverTick = true;
        // A placeholder that makes Tags[0] valid from the start; tests overwrite this element and
        // do not add another.
        Tags.Add(FName("Unnamed"));
    }

    // Logs before calling OnTick, so the entry stands even if the callback destroys the actor, and
    // a callback can find the actor's own entry at the end of the log.
    void Tick(float DeltaSeconds) override
    {
        Super::Tick(DeltaSeconds);
        FWorldEventLog::Add(Tags[0].ToString().ToStdString());
        if (OnTick)
        {
            OnTick(*this);
        }
    }

    // Empty unless a test sets it, and then the tick only logs. The callback gets the ticking
    // actor as its argument.
    std::function<void(ATickLogActor&)> OnTick;
};

class ATickLogActorWithComponent : public ATickLogActor
{
    GENERATED_BODY(ATickLogActorWithComponent, ATickLogActor)

public:
    ATickLogActorWithComponent() { Component = CreateDefaultSubobject<UTickLogComponent>(FName("Part")); }

    TObjectPtr<UTickLogComponent> Component;
};

namespace
{
// Defers the spawn because the world is already playing: a plain spawn would begin play, and
// register the tick, before the name and group could be set. Actors spawned into one group tick in
// the order of these calls unless a prerequisite says otherwise.
ATickLogActor* SpawnNamed(FWorldTestWorld& Test, const char* Name, ETickingGroup Group = TG_PrePhysics)
{
    ATickLogActor* Actor =
        Test.World->SpawnActorDeferred<ATickLogActor>(ATickLogActor::StaticClass(), FTransform::Identity);
    Actor->Tags[0] = FName(Name);
    Actor->PrimaryActorTick.TickGroup = Group;
    Actor->FinishSpawning(FTransform::Identity);
    return Actor;
}

// Returns a copy, so the result survives the next Clear. Clearing first drops anything logged
// before this frame.
FEvents StepAndRecord(FWorldTestWorld& Test)
{
    FWorldEventLog::Clear();
    Test.Step();
    return FWorldEventLog::Get();
}
}

TEST(WorldTick, GroupsRunInOrderWithTimersBeforePostUpdateWork)
{
    FWorldTestWorld Test;
    // Registered in the reverse of the order they must run in.
    SpawnNamed(Test, "PostUpdateWork", TG_PostUpdateWork);
    SpawnNamed(Test, "PostPhysics", TG_PostPhysics);
    SpawnNamed(Test, "DuringPhysics", TG_DuringPhysics);
    SpawnNamed(Test, "PrePhysics", TG_PrePhysics);
    FTimerHandle Timer;
    // Due after 0.001 s, well inside the fixture's frame of 1/60 s, so it fires in the first step;
    // it does not loop, so it fires once.
    Test.World->GetTimerManager().SetTimer(
        Timer, Test.World, [] { FWorldEventLog::Add("Timer"); }, 0.001f, false);

    EXPECT_EQ(StepAndRecord(Test), (FEvents{"PrePhysics", "DuringPhysics", "PostPhysics", "Timer", "PostUpdateWork"}));
}

TEST(WorldTick, WithinAGroupRegistrationOrderYieldsToPrerequisites)
{
    FWorldTestWorld Test;
    ATickLogActor* A = SpawnNamed(Test, "A");
    SpawnNamed(Test, "B");
    ATickLogActor* C = SpawnNamed(Test, "C");
    EXPECT_EQ(StepAndRecord(Test), (FEvents{"A", "B", "C"}));

    // Pulls C forward to just before A and does not push A to the end, so B, which has no
    // prerequisite, comes after both.
    A->AddTickPrerequisiteActor(C);
    EXPECT_EQ(StepAndRecord(Test), (FEvents{"C", "A", "B"}));

    // Names both the object and its tick function, the pair that makes up the prerequisite. The
    // order then returns to that of registration, so the earlier move was not permanent.
    A->PrimaryActorTick.RemovePrerequisite(C, C->PrimaryActorTick);
    EXPECT_EQ(StepAndRecord(Test), (FEvents{"A", "B", "C"}));
}

TEST(WorldTick, PrerequisiteInALaterGroupMovesTheDependent)
{
    FWorldTestWorld Test;
    ATickLogActor* Early = SpawnNamed(Test, "Early", TG_PrePhysics);
    SpawnNamed(Test, "Other", TG_PrePhysics);
    ATickLogActor* Late = SpawnNamed(Test, "Late", TG_PostPhysics);
    SpawnNamed(Test, "LateOther", TG_PostPhysics);
    // Early cannot run in PrePhysics because Late ticks only in PostPhysics. It moves to that
    // later group, directly behind Late and ahead of LateOther.
    Early->AddTickPrerequisiteActor(Late);

    EXPECT_EQ(StepAndRecord(Test), (FEvents{"Other", "Late", "Early", "LateOther"}));
}

TEST(WorldTick, APrerequisiteThatIsGoneOrDisabledDoesNotHoldBackTheDependent)
{
    FWorldTestWorld Test;
    ATickLogActor* Dependent = SpawnNamed(Test, "Dependent", TG_PrePhysics);
    ATickLogActor* Disabled = SpawnNamed(Test, "Disabled", TG_PostUpdateWork);
    ATickLogActor* Destroyed = SpawnNamed(Test, "Destroyed", TG_PostPhysics);
    // Registered after the dependent in its group: it ticks after the dependent unless the dependent was moved.
    SpawnNamed(Test, "Neighbour", TG_PrePhysics);
    // Both prerequisites lie in later groups, so either one, if still counted, would move the
    // dependent behind Neighbour.
    Dependent->AddTickPrerequisiteActor(Disabled);
    Dependent->AddTickPrerequisiteActor(Destroyed);
    // Done after the links are made, so the dependent holds prerequisites that stop ticking later,
    // one by being disabled and one by being destroyed.
    Disabled->SetActorTickEnabled(false);
    Destroyed->Destroy();

    EXPECT_EQ(StepAndRecord(Test), (FEvents{"Dependent", "Neighbour"}));
}

TEST(WorldTick, AnActorTicksBeforeItsComponentsEvenInALaterGroup)
{
    FWorldTestWorld Test;
    // SpawnNamed creates only plain ATickLogActor objects, so its steps are repeated here for the
    // class with a component.
    ATickLogActorWithComponent* Late = Test.World->SpawnActorDeferred<ATickLogActorWithComponent>(
        ATickLogActorWithComponent::StaticClass(), FTransform::Identity);
    Late->Tags[0] = FName("Late");
    // Puts the actor in a later group than its component asks for, which is the conflict under
    // test.
    Late->PrimaryActorTick.TickGroup = TG_PostPhysics;
    Late->FinishSpawning(FTransform::Identity);
    SpawnNamed(Test, "Early", TG_PrePhysics);

    // The component asks for PrePhysics but waits for its actor.
    EXPECT_EQ(StepAndRecord(Test), (FEvents{"Early", "Late", "Late.Part"}));
}

TEST(WorldTick, CyclesOfPrerequisitesStillTickEveryone)
{
    FWorldTestWorld Test;
    ATickLogActor* A = SpawnNamed(Test, "A");
    ATickLogActor* B = SpawnNamed(Test, "B");
    // With each waiting for the other, no order satisfies both links. The test therefore checks
    // only that two entries appear, not which comes first.
    A->AddTickPrerequisiteActor(B);
    B->AddTickPrerequisiteActor(A);

    const FEvents Events = StepAndRecord(Test);
    EXPECT_EQ(Events.size(), 2u);
}

// Does not set can-ever-tick itself, so it relies on the base class for its ticking. The logged
// text is fixed, which is enough with one pawn in the world.
class UTickLogMovement : public UPawnMovementComponent
{
    GENERATED_BODY(UTickLogMovement, UPawnMovementComponent)

public:
    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override
    {
        Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
        FWorldEventLog::Add("Movement");
    }
};

class ATickLogPawn : public APawn
{
    GENERATED_BODY(ATickLogPawn, APawn)

public:
    ATickLogPawn() { Movement = CreateDefaultSubobject<UTickLogMovement>(FName("Movement")); }
    // Gives out the logging component through the base class's accessor, the way code that knows
    // only APawn reaches it.
    UPawnMovementComponent* GetMovementComponent() const override { return Movement.Get(); }

    TObjectPtr<UTickLogMovement> Movement;
};

class ATickLogController : public AController
{
    GENERATED_BODY(ATickLogController, AController)

public:
    void Tick(float DeltaSeconds) override
    {
        Super::Tick(DeltaSeconds);
        FWorldEventLog::Add("Controller");
    }
};

TEST(WorldTick, PossessionMakesThePawnsMovementTickAfterItsController)
{
    FWorldTestWorld Test;
    // The pawn (and its movement) registered first, so without possession the movement ticks first.
    ATickLogPawn* Pawn = Test.Spawn<ATickLogPawn>();
    ATickLogController* Controller = Test.Spawn<ATickLogController>();
    EXPECT_EQ(StepAndRecord(Test), (FEvents{"Movement", "Controller"}));

    // Possession puts the movement behind the controller although the movement registered first.
    Controller->Possess(Pawn);
    EXPECT_EQ(StepAndRecord(Test), (FEvents{"Controller", "Movement"}));

    // Takes the link away again, and the order falls back to that of registration.
    Controller->UnPossess();
    EXPECT_EQ(StepAndRecord(Test), (FEvents{"Movement", "Controller"}));
}

TEST(WorldTick, CanEverTickIsReadOnceAndEnableSwitchesTicking)
{
    FWorldTestWorld Test;
    ATickLogActor* Switched = SpawnNamed(Test, "Switched");
    EXPECT_EQ(StepAndRecord(Test), (FEvents{"Switched"}));

    Switched->SetActorTickEnabled(false);
    EXPECT_TRUE(StepAndRecord(Test).empty());
    Switched->SetActorTickEnabled(true);
    EXPECT_EQ(StepAndRecord(Test), (FEvents{"Switched"}));

    // Clearing can-ever-tick after play began changes nothing; an actor that never could tick never does.
    Switched->PrimaryActorTick.bCanEverTick = false;
    EXPECT_EQ(StepAndRecord(Test), (FEvents{"Switched"}));
    AActor* Plain = Test.Spawn<AActor>();
    Plain->SetActorTickEnabled(true);
    // Asks the tick function directly, because a plain AActor writes nothing to the log that could
    // show whether it ticked.
    EXPECT_FALSE(Plain->PrimaryActorTick.IsTickFunctionRegistered());
}

TEST(WorldTick, AnActorSpawnedDuringATickFirstTicksInTheNextFrame)
{
    FWorldTestWorld Test;
    ATickLogActor* Spawner = SpawnNamed(Test, "Spawner");
    ATickLogActor* Spawned = nullptr;
    // Spawned is captured by reference so that the test can inspect the actor made inside the
    // frame.
    Spawner->OnTick = [&Test, &Spawned](ATickLogActor& Self) {
        Spawned = SpawnNamed(Test, "Spawned");
        // Limits the spawning to one frame; otherwise the second step would make another actor.
        Self.OnTick = nullptr;
    };

    EXPECT_EQ(StepAndRecord(Test), (FEvents{"Spawner"}));
    ASSERT_NE(Spawned, nullptr);
    // Play begins inside the spawn, even in the middle of a frame; only the first tick waits for
    // the next one.
    EXPECT_TRUE(Spawned->HasActorBegunPlay());
    EXPECT_EQ(StepAndRecord(Test), (FEvents{"Spawner", "Spawned"}));
}

TEST(WorldTick, AnActorDestroyedDuringATickDoesNotTickAgain)
{
    FWorldTestWorld Test;
    ATickLogActor* Killer = SpawnNamed(Test, "Killer");
    ATickLogActor* Victim = SpawnNamed(Test, "Victim");
    // Registration order is Killer, Victim, Suicidal with its component, then Bystander, so each
    // destroy hits something whose turn in this frame is still to come.
    ATickLogActorWithComponent* Suicidal = Test.World->SpawnActorDeferred<ATickLogActorWithComponent>(
        ATickLogActorWithComponent::StaticClass(), FTransform::Identity);
    Suicidal->Tags[0] = FName("Suicidal");
    Suicidal->FinishSpawning(FTransform::Identity);
    SpawnNamed(Test, "Bystander");

    // Weak references, because the step collects garbage at its end and raw pointers would dangle
    // afterwards.
    const TWeakObjectPtr<ATickLogActor> WeakVictim(Victim);
    const TWeakObjectPtr<UTickLogComponent> WeakPart(Suicidal->Component.Get());
    Killer->OnTick = [Victim](ATickLogActor& Self) {
        Victim->Destroy();
        // Keeps the next frame from calling Destroy on an actor that has been freed by then.
        Self.OnTick = nullptr;
    };
    // The actor has already logged its own name when this runs. Its component would tick next but
    // went with it, so no "Suicidal.Part" appears.
    Suicidal->OnTick = [](ATickLogActor& Self) { Self.Destroy(); };

    // The victim is destroyed before its turn and the suicidal actor's component after its actor went.
    EXPECT_EQ(StepAndRecord(Test), (FEvents{"Killer", "Suicidal", "Bystander"}));
    EXPECT_FALSE(WeakVictim.IsValid());
    EXPECT_FALSE(WeakPart.IsValid());
    EXPECT_EQ(StepAndRecord(Test), (FEvents{"Killer", "Bystander"}));
}

TEST(WorldTick, AnInvisibleLevelTicksNoActorsButItsTimersRun)
{
    FWorldTestWorld Test;
    SpawnNamed(Test, "Actor");
    FTimerHandle Timer;
    // Tied to the world and not to the actor, so that it does not depend on anything in the hidden
    // level ticking.
    Test.World->GetTimerManager().SetTimer(
        Timer, Test.World, [] { FWorldEventLog::Add("Timer"); }, 0.001f, false);
    Test.World->PersistentLevel->bIsVisible = false;

    EXPECT_EQ(StepAndRecord(Test), (FEvents{"Timer"}));
}

// Spawns, destroys, prerequisites and toggles at random: the order kept up step by step matches, frame by frame,
// the order rebuilt from scratch every frame (forced here by moving an unrelated actor between groups).
TEST(WorldTick, TheOrderKeptUpAcrossChurnMatchesTheOrderRebuiltEveryFrame)
{
    // Seed is taken by value, so two calls with the same seed draw the same numbers and make the
    // same changes. That holds only while no draw depends on bRebuildEveryFrame.
    const auto Run = [](uint32 Seed, bool bRebuildEveryFrame) {
        FWorldTestWorld Test;
        ATickLogActor* Mover = SpawnNamed(Test, "Mover");
        // Removes the entry Mover has just logged, so its changing position leaves no trace in the
        // lists being compared.
        Mover->OnTick = [](ATickLogActor&) { FWorldEventLog::Get().pop_back(); };
        std::vector<ATickLogActor*> Live;
        std::vector<FEvents> Frames;
        // Advances the seed with wrapping unsigned arithmetic, drops the low eight bits and
        // returns a value from 0 to Range - 1. Range must not be zero.
        const auto Next = [&Seed](uint32 Range) {
            Seed = Seed * 1664525u + 1013904223u;
            return (Seed >> 8) % Range;
        };
        // Shared by both kinds of name and never reset within a run, so a name is not reused after
        // its actor is destroyed.
        int32 Made = 0;
        for (int32 Frame = 0; Frame < 200; ++Frame)
        {
            for (int32 Change = 0; Change < 6; ++Change)
            {
                const uint32 What = Next(10);
                // Of the ten values, 0 to 3 spawn, 4 to 6 destroy, 7 and 8 toggle, and 9 adds a
                // prerequisite. An empty list forces a spawn, so the other branches have something
                // to pick.
                if (What < 4 || Live.empty())
                {
                    const std::string Name = "A" + std::to_string(Made++);
                    Live.push_back(SpawnNamed(Test, Name.c_str(), static_cast<ETickingGroup>(Next(TG_MAX))));
                    if (Next(3) == 0 && Live.size() > 1)
                    {
                        // Draws from 0 to size - 2, which leaves out the new actor at the end, so
                        // it depends on an older one and not on itself.
                        Live.back()->AddTickPrerequisiteActor(Live[Next(static_cast<uint32>(Live.size() - 1))]);
                    }
                }
                else if (What < 7)
                {
                    const size_t Index = Next(static_cast<uint32>(Live.size()));
                    // Other actors may still name this one as a prerequisite, so stale links are
                    // part of the mix.
                    Live[Index]->Destroy();
                    Live.erase(Live.begin() + static_cast<std::ptrdiff_t>(Index));
                }
                else if (What < 9)
                {
                    ATickLogActor* Toggled = Live[Next(static_cast<uint32>(Live.size()))];
                    // A disabled actor stays in the list, so it can be enabled again, destroyed or
                    // chosen as a prerequisite later.
                    Toggled->SetActorTickEnabled(!Toggled->IsActorTickEnabled());
                }
                else if (Next(2) == 0)
                {
                    // The two picks are independent, so they can be the same actor or close a
                    // cycle.
                    Live[Next(static_cast<uint32>(Live.size()))]->AddTickPrerequisiteActor(
                        Live[Next(static_cast<uint32>(Live.size()))]);
                }
                else
                {
                    // Named as a prerequisite before its own tick registers.
                    ATickLogActor* Late = Test.World->SpawnActorDeferred<ATickLogActor>(ATickLogActor::StaticClass(),
                                                                                       FTransform::Identity);
                    Late->Tags[0] = FName(("L" + std::to_string(Made++)).c_str());
                    Late->PrimaryActorTick.TickGroup = static_cast<ETickingGroup>(Next(TG_MAX));
                    // The link is made before FinishSpawning, so the dependent waits on a tick
                    // function that is not registered yet.
                    Live[Next(static_cast<uint32>(Live.size()))]->AddTickPrerequisiteActor(Late);
                    Late->FinishSpawning(FTransform::Identity);
                    Live.push_back(Late);
                }
            }
            if (bRebuildEveryFrame)
            {
                // Alternates between two groups so that each frame brings a real change: Mover
                // starts in PrePhysics, frame 0 moves it to PostUpdateWork and frame 1 moves it
                // back.
                Mover->PrimaryActorTick.SetTickGroup(Frame % 2 == 0 ? TG_PostUpdateWork : TG_PrePhysics);
            }
            Frames.push_back(StepAndRecord(Test));
        }
        return Frames;
    };
    // Fixed seeds make a failure repeatable, and the message names the seed and frame.
    for (const uint32 Seed : {2024u, 7u, 31337u, 4u})
    {
        // Each run has its own world, gone when the call returns; the results are plain strings
        // and outlive it.
        const std::vector<FEvents> KeptUp = Run(Seed, false);
        const std::vector<FEvents> Rebuilt = Run(Seed, true);
        ASSERT_EQ(KeptUp.size(), Rebuilt.size());
        for (size_t Frame = 0; Frame < KeptUp.size(); ++Frame)
        {
            // Stops at the first frame that differs, the one closest to the change that caused it.
            ASSERT_EQ(KeptUp[Frame], Rebuilt[Frame]) << "seed " << Seed << ", frame " << Frame;
        }
    }
}
