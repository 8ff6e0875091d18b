// Code effects: reading layers with their defaults, the particles a seed makes, scaling, fading and life, the
// live particle count, and the shipped file against every effect the class files name.
#include "Core/Json.h"
#include "Core/Paths.h"
#include "HCCodeFx.h"
#include "HCDataFile.h"
#include "HCFxActor.h"
#include "HCTestWorld.h"
#include "Render/InstancedStaticMeshComponent.h"
#include "Object/ObjectPtr.h"
#include "World/ActorSpawnParameters.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Checks code effects from JSON text to mesh instances. Text becomes layers through ReadLayer,
// which gives a default layer when the text can't be parsed; layers go to an actor through Spawn;
// the world is stepped at 60 steps to the second, and the particles or the mesh's instances are
// read back. Stepping only makes the instances pending, and reading them writes them, so the order
// of steps and reads matters in several tests. The library tests at the end use effect names and
// the project's own data.
CodeFxLayer ReadLayer(const char* Text)
{
    const TSharedPtr<FJsonObject> Object = ParseDataObject(FString(Text));
    return Object ? ReadCodeFxLayer(*Object) : CodeFxLayer();
}

// Speeds are drawn from 100 to 400, and the half-second life is 30 steps of the test world.
CodeFxLayer MovingLayer(int32 Count)
{
    CodeFxLayer Layer;
    Layer.shape = CodeFxShapeStreak;
    Layer.count = Count;
    Layer.life = 0.5f;
    Layer.speed_min = 100.0;
    Layer.speed_max = 400.0;
    Layer.cone_deg = 30.0f;
    return Layer;
}
}

class FCodeFxTest : public ::testing::Test
{
protected:
    FHCTestWorld TestWorld = MakeTestWorld();

    AHCFxActor* Spawn(const CodeFxEffect& Effect, int32 Seed = 7, float SpaceScale = 1.0f, float TimeScale = 1.0f,
                      const FRotator& Rotation = FRotator(0.0, 0.0, 0.0))
    {
        FActorSpawnParameters Parameters;
        // The tests put several effects on the same spot; with this handling an overlap can't make
        // SpawnActor refuse one.
        Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
        AHCFxActor* Actor = TestWorld.World->SpawnActor<AHCFxActor>(FVector(0.0, 0.0, 100.0), Rotation, Parameters);
        Actor->InitCodeFx(Effect, FTransform(Rotation.Quaternion(), FVector(0.0, 0.0, 100.0)), Seed, SpaceScale,
                          TimeScale);
        return Actor;
    }
};

TEST(CodeFxLayers, KeysReadWithTheirDefaultsAndOtherTypesKeepThem)
{
    const CodeFxLayer Defaults = ReadLayer("{}");
    EXPECT_EQ(Defaults.shape, CodeFxShapeQuad);
    EXPECT_EQ(Defaults.count, 1);
    EXPECT_FLOAT_EQ(Defaults.life, 0.0f) << "a missing life reads as 0";
    EXPECT_DOUBLE_EQ(Defaults.size_start, 10.0);
    EXPECT_FLOAT_EQ(Defaults.color[2], 1.0f);
    EXPECT_FALSE(Defaults.fade_hold);

    const struct
    {
        const char* Text;
        uint8 Shape;
        int32 Count;
        double SpeedMax;
        float Green;
        bool bHold;
        bool bScales;
    } Cases[] = {
        {R"({"shape": "STREAK", "count": 3.9, "speed": [1, 2], "fade": "Hold"})", 1, 3, 2.0, 1.0f, true, false},
        {R"({"shape": "ring", "count": -2, "speed": [5], "color": [0.1, 0.2, 0.3, 9]})", 2, -2, 0.0, 0.2f, false,
         false},
        {R"({"shape": "blob", "count": "9", "speed": "fast", "color": [0.5, 0.5], "count_scales": true})", 0, 1, 0.0,
         1.0f, false, true},
        {R"({"count": 1e15, "speed": [0, "x"], "count_scales": 1, "fade": 3})", 0, MaxCodeFxLayerCount, 0.0, 1.0f,
         false, false},
    };
    for (const auto& Case : Cases)
    {
        const CodeFxLayer Layer = ReadLayer(Case.Text);
        EXPECT_EQ(Layer.shape, Case.Shape) << Case.Text;
        EXPECT_EQ(Layer.count, Case.Count) << Case.Text;
        EXPECT_DOUBLE_EQ(Layer.speed_max, Case.SpeedMax) << Case.Text;
        EXPECT_FLOAT_EQ(Layer.color[1], Case.Green) << Case.Text;
        EXPECT_EQ(Layer.fade_hold, Case.bHold) << Case.Text;
        EXPECT_EQ(Layer.count_scales, Case.bScales) << Case.Text;
    }
}

TEST(CodeFxLayers, AFileMakesOneEffectPerMemberByNameIgnoringCase)
{
    const TSharedPtr<FJsonObject> Root = ParseDataObject(FString(R"({"effects": {
        "Spark": {"layers": [{"life": 1}, 5]}, "empty": {}, "odd": 3, "SPARK": {"layers": [{}, {}, {}]}}})"));
    ASSERT_TRUE(Root);
    const FHCCodeFxLibrary Library = ReadCodeEffects(*Root);
    // Spark and SPARK share one entry, and members that are empty or not an object still get one
    // without layers: spark, empty and odd make three.
    ASSERT_EQ(Library.Num(), 3);
    ASSERT_NE(Library.Find(FName("spark")), nullptr);
    EXPECT_EQ(Library.Find(FName("spark"))->Num(), 3) << "a later equal name replaces the earlier one";
    EXPECT_EQ(Library.Find(FName("empty"))->Num(), 0);
    EXPECT_EQ(Library.Find(FName("odd"))->Num(), 0);

    const TSharedPtr<FJsonObject> NoEffects = ParseDataObject(FString(R"({"effect": {}})"));
    EXPECT_EQ(ReadCodeEffects(*NoEffects).Num(), 0);
}

TEST_F(FCodeFxTest, EqualSeedsMakeEqualParticlesAndOtherSeedsOnlyOtherMotion)
{
    const CodeFxEffect Effect = {MovingLayer(12)};
    const AHCFxActor* First = Spawn(Effect, 41);
    const AHCFxActor* Again = Spawn(Effect, 41);
    const AHCFxActor* Other = Spawn(Effect, 42);
    ASSERT_EQ(First->GetParticleCount(), 12);
    ASSERT_EQ(Other->GetParticleCount(), 12);
    int32 Differences = 0;
    for (int32 Index = 0; Index < 12; ++Index)
    {
        const FVector Velocity = First->GetParticle(Index).velocity;
        EXPECT_EQ(Velocity, Again->GetParticle(Index).velocity) << Index;
        Differences += Velocity.Equals(Other->GetParticle(Index).velocity, 1e-6) ? 0 : 1;
        EXPECT_GE(Velocity.Size(), 100.0 - 1e-3);
        EXPECT_LE(Velocity.Size(), 400.0 + 1e-3);
        // Without rotation the cone's axis is X, so the X part of the unit velocity is the cosine
        // of its angle to the axis. The 30 degrees are measured from the axis, which makes 0.866
        // the least allowed.
        EXPECT_GE(Velocity.GetSafeNormal().X, std::cos(30.0 * 3.14159265 / 180.0) - 1e-5) << "inside the cone";
    }
    EXPECT_EQ(Differences, 12);
}

TEST_F(FCodeFxTest, RingsSitAtTheMiddlesOfEqualArcsAndDrawNoRandomNumbers)
{
    CodeFxLayer Ring;
    Ring.shape = CodeFxShapeRing;
    Ring.count = 4;
    Ring.life = 1.0f;
    Ring.radius_start = 0.0;
    Ring.radius_end = 100.0;
    // Pitch 90 turns the forward axis straight up; a ring spreads in the plane across that axis,
    // hence level.
    const FRotator Upright(90.0, 0.0, 0.0);
    const AHCFxActor* Alone = Spawn({MovingLayer(5)}, 7, 1.0f, 1.0f, Upright);
    AHCFxActor* WithRing = Spawn({Ring, MovingLayer(5)}, 7, 1.0f, 1.0f, Upright);
    for (int32 Index = 0; Index < 4; ++Index)
    {
        // Four particles split the circle into quarters and sit at 45, 135, 225 and 315 degrees.
        EXPECT_FLOAT_EQ(WithRing->GetParticle(Index).angle, (6.2831855f * Index + 3.1415927f) / 4.0f);
    }
    for (int32 Index = 0; Index < 5; ++Index)
    {
        // Particles are stored layer after layer, so behind a ring of four the first streak has
        // index 4. A ring that drew from a random sequence shared with the streaks would shift
        // their velocities.
        EXPECT_EQ(Alone->GetParticle(Index).velocity, WithRing->GetParticle(4 + Index).velocity)
            << "the ring before the streaks leaves their draws as they were";
    }
    TestWorld.Step(15); // a quarter of the life: half the way out
    const FVector Offset = WithRing->GetParticle(0).position - WithRing->GetActorLocation();
    // The growth is fastest at the start: a steady one would have reached only 25 by now.
    EXPECT_NEAR(Offset.Size(), 50.0, 1.0);
    EXPECT_NEAR(Offset.Z, 0.0, 1e-6) << "an upright ring lies flat";
}

TEST_F(FCodeFxTest, CountsFollowTheSpawnScaleOnlyWhenTheyScaleAndStopAt600)
{
    const struct
    {
        int32 Count;
        bool bScales;
        float SpaceScale;
        int32 Expected;
    } Cases[] = {
        {10, true, 4.0f, 20}, {500, true, 4.0f, 600}, {0, true, 4.0f, 1}, {1000, false, 4.0f, 1000},
        {-3, false, 1.0f, 0}, {3, true, 1e30f, 600},
    };
    // A scaling count grows with the root of the scale: at scale 4, 10 gives 20, and 500 gives
    // 1000, cut to 600. It is at least 1, so 0 becomes 1. The unscaled 1000 stays, as the 600
    // limits scaled counts only. At 1e30 the product is far beyond int32 and must still end at
    // 600.
    for (const auto& Case : Cases)
    {
        CodeFxLayer Layer;
        Layer.count = Case.Count;
        Layer.count_scales = Case.bScales;
        Layer.life = 1.0f;
        AHCFxActor* Actor = Spawn({Layer}, 1, Case.SpaceScale);
        EXPECT_EQ(Actor->GetParticleCount(), Case.Expected) << Case.Count;
        EXPECT_EQ(Actor->GetMesh()->GetInstanceCount(), Case.Expected) << Case.Count;
        Actor->Destroy();
    }
}

TEST_F(FCodeFxTest, SpaceScaleGrowsSizesByItsRootAndRadiiByItselfAndTimeScaleStretchesLives)
{
    CodeFxLayer Layer;
    Layer.life = 1.5f;
    Layer.delay = 0.25f;
    Layer.size_start = 10.0;
    Layer.size_end = 4.0;
    Layer.radius_start = 3.0;
    Layer.radius_end = 5.0;
    const AHCFxActor* Actor = Spawn({Layer}, 1, 4.0f, 2.0f);
    const CodeFxLayer& Scaled = Actor->GetLayers()[0];
    EXPECT_DOUBLE_EQ(Scaled.size_start, 20.0);
    EXPECT_DOUBLE_EQ(Scaled.size_end, 8.0);
    EXPECT_DOUBLE_EQ(Scaled.radius_start, 12.0);
    EXPECT_DOUBLE_EQ(Scaled.radius_end, 20.0);
    EXPECT_FLOAT_EQ(Scaled.life, 3.0f);
    EXPECT_FLOAT_EQ(Scaled.delay, 0.5f);
    // A particle starts at minus its delay and is born when its age reaches 0; the delay of 0.25
    // was stretched to 0.5 first.
    EXPECT_FLOAT_EQ(Actor->GetParticle(0).age, -0.5f);
}

TEST_F(FCodeFxTest, AlphaHoldsOrFadesAndAWaitingParticleIsHiddenButKeepsTheActor)
{
    CodeFxLayer Fading;
    Fading.life = 1.0f;
    Fading.color[0] = 0.5f;
    Fading.intensity = 2.0f;
    CodeFxLayer Holding = Fading;
    Holding.fade_hold = true;
    CodeFxLayer Waiting = Fading;
    Waiting.delay = 0.9f;
    AHCFxActor* Actor = Spawn({Fading, Holding, Waiting});
    // The actor destroys itself later in the test, and only a weak pointer can still be asked
    // about it then.
    const TWeakObjectPtr<AHCFxActor> Watched(Actor);
    const UInstancedStaticMeshComponent* Mesh = Actor->GetMesh();

    TestWorld.Step(30); // half the life
    // Each instance has four floats, red, green, blue and alpha, so the three alphas are at 3, 7
    // and 11.
    const TArray<float>& Floats = Mesh->GetInstanceCustomData();
    EXPECT_NEAR(Floats[3], 0.25f, 0.01f) << "(1 - t) squared";
    EXPECT_FLOAT_EQ(Floats[0], 1.0f) << "red times intensity";
    EXPECT_FLOAT_EQ(Floats[7], 1.0f) << "held until 85 % of the life";
    EXPECT_FLOAT_EQ(Floats[11], 0.0f) << "not born yet";
    FTransform Hidden;
    ASSERT_TRUE(Actor->GetMesh()->GetInstanceTransform(2, Hidden, true));
    // A particle not yet born keeps its instance at zero scale, so every instance index still
    // matches its particle.
    EXPECT_TRUE(Hidden.GetScale3D().IsNearlyZero());

    // At one second the first two lives are over, while the waiting one, born at 0.9, lasts until
    // 1.9; the 60 steps after these reach 2.0.
    TestWorld.Step(30);
    EXPECT_NE(Watched.Get(), nullptr) << "the late particle is still alive";
    TestWorld.Step(60);
    EXPECT_EQ(Watched.Get(), nullptr) << "nothing alive or waiting: it ends itself";
}

TEST_F(FCodeFxTest, InstancesReadLateAreThoseOfTheLastStepAsIfReadAtEveryStep)
{
    // The instance transforms are written when they are read; one effect read after every step and its twin read
    // only at the end, after its actor has moved, show the same last step, bit for bit.
    CodeFxLayer Quads = MovingLayer(16);
    Quads.shape = CodeFxShapeQuad;
    CodeFxLayer Ring;
    Ring.shape = CodeFxShapeRing;
    Ring.count = 8;
    Ring.life = 2.0f;
    Ring.radius_start = 10.0f;
    Ring.radius_end = 80.0f;
    const CodeFxEffect Effect = {MovingLayer(16), Quads, Ring};
    const FRotator Turned(0.0, 35.0, 0.0);
    AHCFxActor* ReadEachStep = Spawn(Effect, 5, 1.0f, 1.0f, Turned);
    AHCFxActor* ReadAtTheEnd = Spawn(Effect, 5, 1.0f, 1.0f, Turned);
    const int32 Count = ReadEachStep->GetMesh()->GetInstanceCount();
    ASSERT_EQ(Count, 40);
    for (int32 Frame = 0; Frame < 20; ++Frame)
    {
        TestWorld.Step();
        FTransform Read;
        ASSERT_TRUE(ReadEachStep->GetMesh()->GetInstanceTransform(Frame % Count, Read));
    }
    // The move comes after the last step. One actor's instances were written before it, the
    // other's are written only now, and the new place must not leak into the late ones.
    ReadAtTheEnd->SetActorLocation(FVector(500.0, 0.0, 100.0));
    ReadEachStep->SetActorLocation(FVector(500.0, 0.0, 100.0));
    for (int32 Index = 0; Index < Count; ++Index)
    {
        FTransform Expected;
        FTransform Late;
        ASSERT_TRUE(ReadEachStep->GetMesh()->GetInstanceTransform(Index, Expected));
        ASSERT_TRUE(ReadAtTheEnd->GetMesh()->GetInstanceTransform(Index, Late));
        EXPECT_TRUE(Late.Equals(Expected, 0.0)) << Index << ": " << *Late.ToString() << " vs " << *Expected.ToString();
    }
    // Two empty arrays would be equal as well, so the comparison below needs this.
    EXPECT_FALSE(ReadAtTheEnd->GetMesh()->GetInstanceCustomData().IsEmpty());
    EXPECT_EQ(ReadAtTheEnd->GetMesh()->GetInstanceCustomData(), ReadEachStep->GetMesh()->GetInstanceCustomData());
}

TEST_F(FCodeFxTest, InstancesReadAgainFollowTheParticlesToTheEffectsNewAge)
{
    // Instances once read must not stay as they were: every tick makes them pending again, and the next read shows
    // the particles at the effect's new age, where the closed-form flight has taken them.
    CodeFxLayer Falling = MovingLayer(3);
    Falling.life = 1.0f;
    Falling.gravity = 900.0f;
    Falling.drag = 1.5f;
    AHCFxActor* Actor = Spawn({Falling});
    const UInstancedStaticMeshComponent* Mesh = Actor->GetMesh();
    TestWorld.Step(5);
    FTransform Early;
    ASSERT_TRUE(Mesh->GetInstanceTransform(1, Early, true));
    // Instance 1 has its alpha at float 7. It is copied here because the steps below change it:
    // after 5 of 60 steps it is (55 / 60) squared, about 0.84.
    const float EarlyAlpha = Mesh->GetInstanceCustomData()[1 * 4 + 3];
    TestWorld.Step(25);

    const CodeFxParticle Particle = Actor->GetParticle(1);
    EXPECT_NEAR(Particle.age, 0.5f, 1e-5f);
    FTransform Late;
    ASSERT_TRUE(Mesh->GetInstanceTransform(1, Late, true));
    EXPECT_FALSE(Late.GetLocation().Equals(Early.GetLocation(), 1.0));
    EXPECT_TRUE(Late.GetLocation().Equals(Particle.position, 1e-6))
        << *Late.GetLocation().ToString() << " vs " << *Particle.position.ToString();
    const float LateAlpha = Mesh->GetInstanceCustomData()[1 * 4 + 3];
    EXPECT_NEAR(EarlyAlpha, (1.0f - 5.0f / 60.0f) * (1.0f - 5.0f / 60.0f), 1e-4f);
    EXPECT_NEAR(LateAlpha, 0.25f, 1e-4f) << "(1 - t) squared at half the life";
}

TEST_F(FCodeFxTest, TheLiveCountReturnsToWhereItWasWhenEffectsEndOrTheirWorldGoes)
{
    // The count isn't tied to one world, so whatever is alive already is measured first and only
    // differences are checked.
    const int32 Before = GetLiveCodeFxParticles();
    CodeFxLayer Short;
    Short.count = 5;
    Short.life = 0.1f;
    CodeFxLayer Long = Short;
    Long.life = 100.0f;
    Spawn({Short});
    Spawn({Long, Short});
    EXPECT_EQ(GetLiveCodeFxParticles(), Before + 15);
    TestWorld.Step(10);
    // The count falls by whole effects: the second effect's five short particles are past their
    // life too, but stay counted while its long ones run. So 15 drops to 10, not to 5.
    EXPECT_EQ(GetLiveCodeFxParticles(), Before + 10) << "the short effect ended";
    Spawn({});
    TestWorld.Step(1);
    EXPECT_EQ(GetLiveCodeFxParticles(), Before + 10) << "an effect without layers ends on its first tick";
    TestWorld.DestroyTestWorld();
    EXPECT_EQ(GetLiveCodeFxParticles(), Before);
}

TEST(CodeFxLibrary, SpawningNeedsAWorldAndAKnownName)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    // The shipped file has this name, so only the missing world can be the reason for null.
    EXPECT_EQ(SpawnCodeEffect(nullptr, FName("muzzle_rifle"), FVector::ZeroVector, FRotator(), 1, 1.0f, 1.0f),
              nullptr);
    EXPECT_EQ(SpawnCodeEffect(TestWorld.World, FName("no_such_effect"), FVector::ZeroVector, FRotator(), 1, 1.0f,
                              1.0f),
              nullptr);
    EXPECT_EQ(SpawnCodeEffect(TestWorld.World, NAME_None, FVector::ZeroVector, FRotator(), 1, 1.0f, 1.0f), nullptr);
}

TEST(CodeFxLibrary, TheShippedFileDefinesEveryEffectTheClassFilesNameAndEachOneEnds)
{
    const TSharedPtr<FJsonObject> Root = LoadDataFileObject(FPaths::ProjectDir() + "Data/effects/code_fx.json");
    ASSERT_TRUE(Root);
    const FHCCodeFxLibrary Library = ReadCodeEffects(*Root);
    for (const char* ClassName : {"bulwark", "weaver", "reaver"})
    {
        const TSharedPtr<FJsonObject> Class = LoadDataFileObject(MakeDataFilePath("classes", ClassName));
        ASSERT_TRUE(Class) << ClassName;
        ForEachDataObject(*Class, "abilities", [&](const FJsonObject& Ability) {
            const TSharedPtr<FJsonObject> Effect = ReadDataObject(Ability, "effect");
            // Inside the lambda ASSERT leaves only the current call, so the remaining abilities
            // are still checked.
            ASSERT_TRUE(Effect) << ClassName;
            EXPECT_NE(Library.Find(FName(ReadDataString(*Effect, "fx"))), nullptr)
                << ClassName << ": " << *ReadDataString(*Effect, "fx");
        });
    }
    for (const char* Name : {"telegraph_ring", "telegraph_pulse", "telegraph_pulse_edge", "telegraph_adds",
                             "telegraph_mark", "boss_blast", "boss_pulse_land", "boss_shot", "muzzle_rifle",
                             "tracer_rifle", "impact_rifle", "muzzle_smg", "tracer_smg", "impact_smg",
                             "muzzle_cannon", "tracer_cannon", "impact_cannon"})
    {
        EXPECT_NE(Library.Find(FName(Name)), nullptr) << Name;
    }
    for (const auto& Effect : Library)
    {
        for (const CodeFxLayer& Layer : Effect.Value)
        {
            // A layer without a life reads as 0 and would fail here. Together the two bounds mean
            // that at time scale 1 each layer is over within six seconds.
            EXPECT_GT(Layer.life, 0.0f) << *Effect.Key.ToString();
            EXPECT_LE(Layer.delay + Layer.life, 6.0f) << *Effect.Key.ToString();
        }
    }
}
