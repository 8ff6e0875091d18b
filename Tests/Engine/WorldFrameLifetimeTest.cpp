// Lifetime across worlds in one engine frame: worlds never collect inside their tick, the engine collects once
// after every world, and a world destroyed during the frame by another world is skipped.
#include "WorldTestFixture.h"

#include "Object/ObjectArray.h"
#include "World/Actor.h"

#include <gtest/gtest.h>

namespace
{
// Builds a playing world beside the fixture's. The world context is what lets the engine's tick
// find it, so it is set before play begins.
UWorld* MakeContextWorld(FName Name)
{
    UWorld* World = UWorld::CreateWorld(EWorldType::Game, Name);
    GEngine->CreateNewWorldContext(EWorldType::Game).SetCurrentWorld(World);
    World->PersistentLevel->bIsVisible = true;
    World->InitializeActorsForPlay(FURL(), true);
    World->BeginPlay();
    return World;
}
}

// Its count shows whether a world's tick reached its actors in a given frame.
class AFrameCountingActor : public AActor
{
    GENERATED_BODY(AFrameCountingActor, AActor)

public:
    AFrameCountingActor() { PrimaryActorTick.bCanEverTick = true; }
    void Tick(float DeltaSeconds) override
    {
        Super::Tick(DeltaSeconds);
        ++Ticks;
    }
    int32 Ticks = 0;
};

// Destroys another world from inside its own world's tick.
class AWorldDestroyingActor : public AActor
{
    GENERATED_BODY(AWorldDestroyingActor, AActor)

public:
    AWorldDestroyingActor() { PrimaryActorTick.bCanEverTick = true; }
    void Tick(float DeltaSeconds) override
    {
        Super::Tick(DeltaSeconds);
        // Target is empty until a test sets it, so the actor can tick harmlessly in earlier
        // frames.
        if (UWorld* Victim = Target.Get())
        {
            Victim->DestroyWorld();
        }
    }
    TWeakObjectPtr<UWorld> Target;
};

TEST(WorldFrameLifetime, AWorldsTickFreesNothingAndTheEngineFrameCollectsAfterEveryWorld)
{
    FWorldTestWorld Test;
    AActor* Doomed = Test.Spawn<AActor>();
    // The slot is noted while the actor is alive; afterwards the old pointer is only compared,
    // never followed.
    const int32 Slot = Doomed->GetUniqueID();
    Doomed->Destroy();

    Test.World->Tick(LEVELTICK_All, 1.0f / 60.0f);
    EXPECT_EQ(FUObjectArray::Get().GetObjectInSlot(Slot), Doomed) << "a world's tick must not free memory";

    GEngine->Tick(1.0f / 60.0f);
    // Checks for a different occupant rather than an empty slot, since a freed slot may be used
    // again.
    EXPECT_NE(FUObjectArray::Get().GetObjectInSlot(Slot), Doomed) << "the engine frame ends with a collection";
}

TEST(WorldFrameLifetime, AWorldDestroyedByAnotherDuringTheFrameIsSkippedAndFreedAfterIt)
{
    FWorldTestWorld First;
    UWorld* Second = MakeContextWorld(FName("SecondWorld"));
    AFrameCountingActor* SecondActor = Second->SpawnActor<AFrameCountingActor>();
    // Second's actor is expected to be freed with its world, so its fate is read through a weak
    // pointer instead of its Ticks.
    const TWeakObjectPtr<AFrameCountingActor> WatchSecondActor(SecondActor);
    AWorldDestroyingActor* Destroyer = First.Spawn<AWorldDestroyingActor>();
    AFrameCountingActor* FirstActor = First.Spawn<AFrameCountingActor>();
    // Both spawned actors register their ticks for the next frame.
    GEngine->Tick(0.0f);
    ASSERT_EQ(FirstActor->Ticks, 1);
    ASSERT_EQ(SecondActor->Ticks, 1);
    // Set only after both worlds have ticked once, which proves that Second was being ticked
    // before it was destroyed.
    Destroyer->Target = Second;

    const int32 SecondSlot = Second->GetUniqueID();
    GEngine->Tick(1.0f / 60.0f);
    // The world that did the destroying still completes its own tick.
    EXPECT_EQ(FirstActor->Ticks, 2);
    EXPECT_FALSE(WatchSecondActor.IsValid());
    // Second is only a search key here; its memory may be gone already.
    EXPECT_EQ(GEngine->GetWorldContextFromWorld(Second), nullptr);
    EXPECT_NE(FUObjectArray::Get().GetObjectInSlot(SecondSlot), static_cast<UObject*>(Second));
}
