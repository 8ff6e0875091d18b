// Line traces and sphere sweeps per second against the Foundry arena and against an arena of 5,000 boxes, in the
// scene alone and through a world's queries.
#include "Collision/HitResult.h"
#include "Object/GarbageCollection.h"
#include "Physics/BoxComponent.h"
#include "Physics/CapsuleComponent.h"
#include "Physics/CollisionProfile.h"
#include "Physics/CollisionScene.h"
#include "World/Level.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr double ArenaHalfSize = 10000.0;

FCollisionBodyDesc BlockAll(const FCollisionShape& Shape, const FVector& Location, double YawRadians = 0.0)
{
    const FCollisionResponseTemplate* Profile = FCollisionProfile::Find(FCollisionProfile::BlockAll_ProfileName());
    FCollisionBodyDesc Desc;
    Desc.Shape = Shape;
    Desc.Location = Location;
    Desc.Rotation = FQuat(FVector::UpVector, YawRadians);
    Desc.CollisionEnabled = Profile->CollisionEnabled;
    Desc.ObjectType = Profile->ObjectType;
    Desc.Responses = Profile->ResponseToChannels;
    return Desc;
}

// The Foundry: the floor, four walls 15 m high round a 200 m square, cover boxes of the two sizes the maps use,
// six characters, the boss and five adds. Boxes, capsules and shots are spread over a square of SpreadCm on each
// side of the centre: the Foundry's 90 m, or far wider to hold many boxes as thinly as the Foundry does.
struct FArena
{
    FCollisionScene Scene;
    // Every body in the order it was added.
    std::vector<FCollisionBodyDesc> Bodies;
    std::vector<FCollisionBodyHandle> Capsules;
    std::mt19937 Random{1234};
    double SpreadCm;

    FArena(int32 CoverBoxes, double InSpreadCm) : SpreadCm(InSpreadCm)
    {
        Add(BlockAll(FCollisionShape::MakeBox({100000, 100000, 50}), {0, 0, -50}));
        Add(BlockAll(FCollisionShape::MakeBox({50, 10100, 1500}), {ArenaHalfSize + 50, 0, 1500}));
        Add(BlockAll(FCollisionShape::MakeBox({50, 10100, 1500}), {-ArenaHalfSize - 50, 0, 1500}));
        Add(BlockAll(FCollisionShape::MakeBox({10100, 50, 1500}), {0, ArenaHalfSize + 50, 1500}));
        Add(BlockAll(FCollisionShape::MakeBox({10100, 50, 1500}), {0, -ArenaHalfSize - 50, 1500}));
        for (int32 Index = 0; Index < CoverBoxes; ++Index)
        {
            const FVector Extent = Index % 2 == 0 ? FVector(100, 300, 100) : FVector(150, 50, 60);
            Add(BlockAll(FCollisionShape::MakeBox(Extent), PointOnFloor(Extent.Z), Uniform(-3.2, 3.2)));
        }
        for (int32 Index = 0; Index < 6; ++Index)
        {
            FCollisionBodyDesc Character = BlockAll(FCollisionShape::MakeCapsule(34, 88), PointOnFloor(90));
            Character.ObjectType = ECC_Pawn;
            Capsules.push_back(Add(Character));
        }
        Capsules.push_back(Add(BlockAll(FCollisionShape::MakeCapsule(250, 450), PointOnFloor(452))));
        for (int32 Index = 0; Index < 5; ++Index)
        {
            Capsules.push_back(Add(BlockAll(FCollisionShape::MakeCapsule(40, 90), PointOnFloor(92))));
        }
    }

    FCollisionBodyHandle Add(const FCollisionBodyDesc& Desc)
    {
        Bodies.push_back(Desc);
        return Scene.AddBody(Desc);
    }

    double Uniform(double Low, double High) { return std::uniform_real_distribution<double>(Low, High)(Random); }
    FVector PointOnFloor(double Height) { return {Uniform(-SpreadCm, SpreadCm), Uniform(-SpreadCm, SpreadCm), Height}; }

    // Shots from eye height in every direction, mostly level, some down at the floor: a rifle's 80 m each.
    std::vector<std::pair<FVector, FVector>> Shots(int32 Count, double Length)
    {
        std::vector<std::pair<FVector, FVector>> Result;
        for (int32 Index = 0; Index < Count; ++Index)
        {
            const FVector Start = PointOnFloor(164);
            const double Yaw = Uniform(-UE_DOUBLE_PI, UE_DOUBLE_PI);
            const double Pitch = Uniform(-0.3, 0.05);
            const FVector Direction(FMath::Cos(Pitch) * FMath::Cos(Yaw), FMath::Cos(Pitch) * FMath::Sin(Yaw),
                                    FMath::Sin(Pitch));
            Result.emplace_back(Start, Start + Direction * Length);
        }
        return Result;
    }
};

// The same arena made of actors with box and capsule components in a playing world, and a shooter the traces
// ignore.
struct FWorldArena
{
    UWorld* World = UWorld::CreateWorld(EWorldType::Game, FName("BenchPhysicsWorld"));
    AActor* Shooter = nullptr;

    explicit FWorldArena(const FArena& Arena)
    {
        World->PersistentLevel->bIsVisible = true;
        World->InitializeActorsForPlay(FURL());
        World->BeginPlay();
        for (const FCollisionBodyDesc& Body : Arena.Bodies)
        {
            AddActor(Body);
        }
        Shooter = World->SpawnActor<AActor>();
    }

    ~FWorldArena()
    {
        World->DestroyWorld();
        CollectGarbage();
    }

    void AddActor(const FCollisionBodyDesc& Body)
    {
        AActor* Actor = World->SpawnActor<AActor>();
        UPrimitiveComponent* Component = nullptr;
        if (Body.Shape.IsBox())
        {
            UBoxComponent* Box = NewObject<UBoxComponent>(Actor, FName("Box"));
            Box->SetBoxExtent(Body.Shape.GetBox());
            Component = Box;
        }
        else
        {
            UCapsuleComponent* Capsule = NewObject<UCapsuleComponent>(Actor, FName("Capsule"));
            Capsule->SetCapsuleSize(static_cast<float>(Body.Shape.GetCapsuleRadius()),
                                    static_cast<float>(Body.Shape.GetCapsuleHalfHeight()));
            Component = Capsule;
        }
        Component->SetCollisionProfileName(FCollisionProfile::BlockAll_ProfileName());
        Component->SetCollisionObjectType(Body.ObjectType);
        Component->RegisterComponent();
        Actor->SetRootComponent(Component);
        Component->SetWorldLocationAndRotation(Body.Location, Body.Rotation);
    }
};

const FCollisionQueryFilter Visibility = FCollisionQueryFilter::ByChannel(ECC_Visibility);

void RunTraces(benchmark::State& State, FArena& Arena, const FCollisionShape& Shape, double Length)
{
    const std::vector<std::pair<FVector, FVector>> Shots = Arena.Shots(1024, Length);
    size_t Next = 0;
    int64 Hits = 0;
    for (auto _ : State)
    {
        const auto& [Start, End] = Shots[Next];
        Next = (Next + 1) % Shots.size();
        FCollisionSceneHit Hit;
        Hits += Arena.Scene.SweepSingle(Hit, Start, End, Shape, Visibility) ? 1 : 0;
        benchmark::DoNotOptimize(Hit);
    }
    State.SetItemsProcessed(State.iterations());
    State.counters["hit_fraction"] = static_cast<double>(Hits) / static_cast<double>(State.iterations());
}

void BM_LineTrace(benchmark::State& State)
{
    FArena Arena(static_cast<int32>(State.range(0)), 100.0 * static_cast<double>(State.range(1)));
    RunTraces(State, Arena, FCollisionShape(), 8000);
}

// The bots' feelers: spheres of radius 40 over 160 cm.
void BM_SphereSweepShort(benchmark::State& State)
{
    FArena Arena(static_cast<int32>(State.range(0)), 100.0 * static_cast<double>(State.range(1)));
    RunTraces(State, Arena, FCollisionShape::MakeSphere(40), 160);
}

void BM_SphereSweepLong(benchmark::State& State)
{
    FArena Arena(static_cast<int32>(State.range(0)), 100.0 * static_cast<double>(State.range(1)));
    RunTraces(State, Arena, FCollisionShape::MakeSphere(40), 8000);
}

// The rifle's shots as the weapon makes them: through the world, tagged, ignoring the shooter, reported with the
// component and actor hit. The same shots as BM_LineTrace, so the two rates compare.
void BM_WorldLineTrace(benchmark::State& State)
{
    FArena Arena(static_cast<int32>(State.range(0)), 100.0 * static_cast<double>(State.range(1)));
    const std::vector<std::pair<FVector, FVector>> Shots = Arena.Shots(1024, 8000);
    const FWorldArena WorldArena(Arena);
    const FCollisionQueryParams Params(FName("HCWeaponTrace"), true, WorldArena.Shooter);
    size_t Next = 0;
    int64 Hits = 0;
    for (auto _ : State)
    {
        const auto& [Start, End] = Shots[Next];
        Next = (Next + 1) % Shots.size();
        FHitResult Hit;
        Hits += WorldArena.World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility, Params) ? 1 : 0;
        benchmark::DoNotOptimize(Hit);
    }
    State.SetItemsProcessed(State.iterations());
    State.counters["hit_fraction"] = static_cast<double>(Hits) / static_cast<double>(State.iterations());
}

// Twelve capsules taking one frame's step each (a few centimetres, now and then leaving their margin).
void BM_MoveCapsules(benchmark::State& State)
{
    FArena Arena(static_cast<int32>(State.range(0)), 100.0 * static_cast<double>(State.range(1)));
    std::vector<FVector> Places;
    for (const FCollisionBodyHandle& Body : Arena.Capsules)
    {
        Places.push_back(Arena.Scene.GetBody(Body)->Location);
    }
    int64 Frame = 0;
    for (auto _ : State)
    {
        for (size_t Index = 0; Index < Arena.Capsules.size(); ++Index)
        {
            Places[Index] += FVector(7.5 * FMath::Cos(0.01 * static_cast<double>(Frame + Index)),
                                     7.5 * FMath::Sin(0.01 * static_cast<double>(Frame + Index)), 0);
            Arena.Scene.SetBodyTransform(Arena.Capsules[Index], Places[Index], FQuat::Identity);
        }
        ++Frame;
    }
    State.SetItemsProcessed(State.iterations() * static_cast<int64>(Arena.Capsules.size()));
}
}

// The Foundry; 5,000 boxes crowded into it; 5,000 boxes over the whole floor, as thinly spread as the Foundry's.
void ArenaSizes(benchmark::internal::Benchmark* Benchmark)
{
    Benchmark->ArgNames({"cover_boxes", "spread_m"})->Args({40, 90})->Args({5000, 90})->Args({5000, 990});
}

BENCHMARK(BM_LineTrace)->Apply(ArenaSizes);
BENCHMARK(BM_WorldLineTrace)->Apply(ArenaSizes);
BENCHMARK(BM_SphereSweepShort)->Apply(ArenaSizes);
BENCHMARK(BM_SphereSweepLong)->Apply(ArenaSizes);
BENCHMARK(BM_MoveCapsules)->Apply(ArenaSizes);
