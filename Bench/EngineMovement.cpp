// Character movement steps per second: twelve walking characters in the Foundry, world frames of 1/60 s.
#include "Core/CoreGlobals.h"
#include "Movement/Character.h"
#include "Movement/CharacterMovementComponent.h"
#include "Object/GarbageCollection.h"
#include "Physics/BoxComponent.h"
#include "Physics/CapsuleComponent.h"
#include "Physics/CollisionProfile.h"
#include "World/Level.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

class AMovementBenchBlock : public AActor
{
    GENERATED_BODY(AMovementBenchBlock, AActor)

public:
    AMovementBenchBlock()
    {
        Box = CreateDefaultSubobject<UBoxComponent>(FName("Box"));
        Box->SetCollisionProfileName(FCollisionProfile::BlockAll_ProfileName());
        SetRootComponent(Box.Get());
    }

    TObjectPtr<UBoxComponent> Box;
};

// The boss and its adds: capsules that stand still.
class AMovementBenchStanding : public AActor
{
    GENERATED_BODY(AMovementBenchStanding, AActor)

public:
    AMovementBenchStanding()
    {
        Capsule = CreateDefaultSubobject<UCapsuleComponent>(FName("Capsule"));
        Capsule->SetCollisionProfileName(FCollisionProfile::BlockAll_ProfileName());
        SetRootComponent(Capsule.Get());
    }

    TObjectPtr<UCapsuleComponent> Capsule;
};

namespace
{
constexpr double ArenaHalfSize = 10000.0;
constexpr int32 Characters = 12;
constexpr float Frame = 1.0f / 60.0f;

// The Foundry as the physics benchmark lays it out: the floor, four walls 15 m high round a 200 m square, cover
// boxes of the two sizes the maps use spread over a square SpreadCm on each side of the centre, the boss and five
// adds; and twelve characters (the squad and six more) among the cover.
struct FMovementArena
{
    UWorld* World = nullptr;
    std::vector<ACharacter*> Walkers;
    std::mt19937 Random{1234};
    double SpreadCm;

    FMovementArena(int32 CoverBoxes, double InSpreadCm) : SpreadCm(InSpreadCm)
    {
        World = UWorld::CreateWorld(EWorldType::Game, FName("MovementBench"));
        World->PersistentLevel->bIsVisible = true;
        World->InitializeActorsForPlay(FURL(), true);
        World->BeginPlay();

        AddBlock({0, 0, -50}, {100000, 100000, 50});
        AddBlock({ArenaHalfSize + 50, 0, 1500}, {50, 10100, 1500});
        AddBlock({-ArenaHalfSize - 50, 0, 1500}, {50, 10100, 1500});
        AddBlock({0, ArenaHalfSize + 50, 1500}, {10100, 50, 1500});
        AddBlock({0, -ArenaHalfSize - 50, 1500}, {10100, 50, 1500});
        for (int32 Index = 0; Index < CoverBoxes; ++Index)
        {
            const FVector Extent = Index % 2 == 0 ? FVector(100, 300, 100) : FVector(150, 50, 60);
            AddBlock(PointOnFloor(Extent.Z), Extent, Uniform(-180.0, 180.0));
        }
        AddStanding(PointOnFloor(452), 250, 450);
        for (int32 Index = 0; Index < 5; ++Index)
        {
            AddStanding(PointOnFloor(92), 40, 90);
        }
        FActorSpawnParameters Parameters;
        Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
        for (int32 Index = 0; Index < Characters; ++Index)
        {
            ACharacter* Walker =
                World->SpawnActor<ACharacter>(PointOnFloor(120), FRotator::ZeroRotator, Parameters);
            Walker->GetCharacterMovement()->MaxWalkSpeed = 450.0f;
            Walker->SpawnDefaultController();
            Walkers.push_back(Walker);
        }
        World->Tick(LEVELTICK_All, Frame);
    }

    ~FMovementArena()
    {
        World->EndPlay(EEndPlayReason::Quit);
        World->DestroyWorld();
        CollectGarbage();
    }

    double Uniform(double Low, double High) { return std::uniform_real_distribution<double>(Low, High)(Random); }
    FVector PointOnFloor(double Height) { return {Uniform(-SpreadCm, SpreadCm), Uniform(-SpreadCm, SpreadCm), Height}; }

    void AddBlock(const FVector& Centre, const FVector& Extent, double YawDegrees = 0.0)
    {
        AMovementBenchBlock* Block = World->SpawnActor<AMovementBenchBlock>(Centre, FRotator(0, YawDegrees, 0));
        Block->Box->SetBoxExtent(Extent);
    }

    void AddStanding(const FVector& Centre, float Radius, float HalfHeight)
    {
        World->SpawnActor<AMovementBenchStanding>(Centre, FRotator::ZeroRotator)->Capsule->InitCapsuleSize(Radius,
                                                                                                          HalfHeight);
    }

    // Every character walks a circle of its own (turning 1.2 rad/s, about 3.75 m across at walking speed), so that
    // over time they meet cover, walls, the boss and each other.
    void StepFrame(int64 FrameIndex)
    {
        for (int32 Index = 0; Index < Characters; ++Index)
        {
            const double Angle = 0.02 * static_cast<double>(FrameIndex) + Index;
            Walkers[Index]->AddMovementInput(FVector(FMath::Cos(Angle), FMath::Sin(Angle), 0.0));
        }
        ++GFrameCounter;
        World->Tick(LEVELTICK_All, Frame);
    }
};

// One iteration is one world frame: twelve movement steps (with the controllers' ticks and the frame's own work).
void BM_CharacterMovement(benchmark::State& State)
{
    FMovementArena Arena(static_cast<int32>(State.range(0)), 100.0 * static_cast<double>(State.range(1)));
    int64 FrameIndex = 0;
    double SpeedSum = 0.0;
    for (auto _ : State)
    {
        Arena.StepFrame(FrameIndex++);
        for (const ACharacter* Walker : Arena.Walkers)
        {
            SpeedSum += Walker->GetCharacterMovement()->Velocity.Size2D();
        }
    }
    State.SetItemsProcessed(State.iterations() * Characters);
    // How fast the characters went on average: near the walking speed unless cover and each other held them up.
    State.counters["mean_speed"] = SpeedSum / static_cast<double>(State.iterations() * Characters);
    int32 OnGround = 0;
    for (const ACharacter* Walker : Arena.Walkers)
    {
        OnGround += Walker->GetCharacterMovement()->IsMovingOnGround() ? 1 : 0;
    }
    State.counters["on_ground"] = OnGround;
}
}

// The Foundry; and its twelve characters crowded into 30 m with the same cover, so that they keep meeting things.
BENCHMARK(BM_CharacterMovement)->ArgNames({"cover_boxes", "spread_m"})->Args({40, 90})->Args({40, 15});
