// Maps: a map file's round trip, its refusals, and the Foundry arena opened through LoadMap with its floor,
// cover, lights, player start and bot spawn points.
#include "RenderWarnings.h"
#include "WorldTestFixture.h"

#include "Render/LightActors.h"
#include "Render/MapFile.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshActor.h"
#include "Render/StaticMeshComponent.h"
#include "World/ActorIterator.h"
#include "World/GameModeBase.h"
#include "World/LocalPlayer.h"
#include "World/Pawn.h"
#include "World/PlayerController.h"
#include "World/PlayerStart.h"

#include <gtest/gtest.h>

// The two actors fill in different optional fields, so the trip shows both that set values survive
// and that absent ones stay absent.
TEST(RenderMapFile, ActorsRoundTrip)
{
    FMapActorSpec Wall;
    Wall.ClassName = "StaticMeshActor";
    // The middle number of the rotator is the yaw. Fractions, a negative coordinate and an uneven
    // scale would show a value that was rounded, lost its sign or changed places with another.
    Wall.Transform = FTransform(FRotator(0.0, 30.0, 0.0), FVector(1.5, -200.25, 40.0), FVector(2.0, 1.0, 0.5));
    Wall.Tags = {FName("Wall"), FName("HCEncounterCover")};
    Wall.MeshPath = "/Engine/BasicShapes/Cube.Cube";
    Wall.MaterialPaths = {"/Game/Maps/Materials/M_Wall.M_Wall", "/Game/X.X"};
    // The flag says that the extent next to it counts. Setting the extent alone would not mark it
    // as present.
    Wall.bHasBoxExtent = true;
    Wall.BoxExtent = FVector(50, 1000, 200);
    FMapActorSpec Sun;
    Sun.ClassName = "DirectionalLight";
    Sun.bHasIntensity = true;
    Sun.Intensity = 2.5f;
    Sun.bHasColor = true;
    Sun.Color = FLinearColor(1.0f, 0.5f, 0.25f, 1.0f);
    const TArray<FMapActorSpec> Written = {Wall, Sun};

    TArray<FMapActorSpec> Read;
    FString Error;
    // Writing and parsing are tested against each other, so the test holds the two in agreement
    // and leaves the layout of the text free.
    ASSERT_TRUE(ParseMapFile(WriteMapFile(Written), Read, Error)) << *Error;
    ASSERT_EQ(Read.Num(), 2);
    EXPECT_EQ(Read[0].ClassName, FString("StaticMeshActor"));
    EXPECT_TRUE(Read[0].Transform.Equals(Wall.Transform, 1e-9)) << *Read[0].Transform.ToString();
    EXPECT_EQ(Read[0].Tags, Wall.Tags);
    EXPECT_EQ(Read[0].MeshPath, Wall.MeshPath);
    EXPECT_EQ(Read[0].MaterialPaths, Wall.MaterialPaths);
    EXPECT_TRUE(Read[0].bHasBoxExtent);
    EXPECT_EQ(Read[0].BoxExtent, Wall.BoxExtent);
    // The wall was given no intensity, so none may appear after reading, not even a default marked
    // as set.
    EXPECT_FALSE(Read[0].bHasIntensity);
    // The sun's transform was never touched, and it has to come back as the identity.
    EXPECT_TRUE(Read[1].Transform.Equals(FTransform::Identity));
    EXPECT_FLOAT_EQ(Read[1].Intensity, 2.5f);
    EXPECT_FLOAT_EQ(Read[1].Color.G, 0.5f);
    EXPECT_FALSE(Read[1].bHasBoxExtent);
}

TEST(RenderMapFile, MalformedMapsAreRefusedNamingTheActor)
{
    struct FCase
    {
        const char* Text;
        const char* Reason;
    };
    // Actors are counted from 0 in the messages. In the fourth case the first actor is fine and
    // the second has a location of two numbers, so the error has to name actor 1.
    const FCase Cases[] = {
        {R"({"Type": "Map"})", "no \"Actors\""},
        {R"({"Type": "Level", "Actors": []})", "not a map file"},
        {R"({"Type": "Map", "Actors": [{"Location": [0, 0, 0]}]})", "actor 0 has no \"Class\""},
        {R"({"Type": "Map", "Actors": [{"Class": "A"}, {"Class": "B", "Location": [0, 0]}]})", "actor 1"},
        {R"({"Type": "Map", "Actors": [{"Class": "A", "Location": [0, 0, 1e300]}]})", "within"},
        {R"({"Type": "Map", "Actors": [{"Class": "A", "Tags": ["a", 3]}]})", "not a string"},
        {R"({"Type": "Map", "Actors": [{"Class": "A", "Intensity": -1}]})", "Intensity"},
        {R"({"Type": "Map", "Actors": [{"Class": "A", "Color": [1, 1]}]})", "Color"},
        {R"({"Type": "Map", "Actors": [7]})", "actor 0 is not an object"},
        {R"({"Type": "Map", "Actors": [{"Class": "A", "Mesh": []}]})", "\"Mesh\" is not a string"},
        {"[1, 2", "not a JSON object"},
    };
    for (const FCase& Case : Cases)
    {
        TArray<FMapActorSpec> Actors;
        FString Error;
        EXPECT_FALSE(ParseMapFile(Case.Text, Actors, Error)) << Case.Text;
        EXPECT_TRUE(Error.Contains(Case.Reason)) << Case.Text << ": " << *Error;
        // This holds as well where an earlier actor was readable, as in the case about actor 1: a
        // refused map hands back no partial list.
        EXPECT_TRUE(Actors.IsEmpty());
    }
}

TEST(RenderMapFile, FoundryOpensWithItsArenaLightsAndStartPoints)
{
    // Made before the game instance starts, so that it is already listening when the map and its
    // meshes load.
    FRenderWarnings Warnings;
    FWorldContext& Context = GEngine->StartGameInstance();
    FURL URL;
    FString Error;
    ASSERT_TRUE(FURL::Parse("Foundry", URL, Error)) << *Error;
    ASSERT_TRUE(GEngine->LoadMap(Context, URL, Error)) << *Error;
    UWorld* World = Context.World();

    int32 Meshes = 0;
    int32 LowCover = 0;
    int32 TallCover = 0;
    bool bFloorUnderTheBossPoint = false;
    for (TActorIterator<AStaticMeshActor> It(World); It; ++It)
    {
        ++Meshes;
        const UStaticMeshComponent* Component = It->GetStaticMeshComponent();
        ASSERT_NE(Component->GetStaticMesh(), nullptr);
        // The mesh's own box is carried into the world, so the component's scale and place count.
        // A cube of 100 units scaled by 1.2 in height comes out 120 tall.
        const FBox Box = Component->GetStaticMesh()->GetBoundingBox().TransformBy(Component->GetComponentTransform());
        // Cover counts as low when its top is at 120 and its bottom is no lower than the ground. A
        // box from 0 to 120 adds one, a box from -50 to 120 adds nothing.
        LowCover += FMath::IsNearlyEqual(Box.Max.Z, 120.0, 0.01) && Box.Min.Z > -0.01 ? 1 : 0;
        TallCover += FMath::IsNearlyEqual(Box.Max.Z, 200.0, 0.01) && Box.Min.Z > -0.01 ? 1 : 0;
        // A floor piece has its top at height 0. The point is taken one unit below the surface, so
        // it lies within the piece and not on its face. One match among the meshes is enough.
        bFloorUnderTheBossPoint |= FMath::IsNearlyEqual(Box.Max.Z, 0.0, 0.01) && Box.IsInside(FVector(3800, 0, -1));
    }
    // These are lower limits, so the arena can gain pieces without a change here, while the spawn
    // points further down are counted exactly.
    EXPECT_GT(Meshes, 10);
    EXPECT_GE(LowCover, 2);
    EXPECT_GE(TallCover, 2);
    EXPECT_TRUE(bFloorUnderTheBossPoint) << "the floor reaches past the boss point and its clear ring";

    int32 Spawn1 = 0;
    int32 Spawn2 = 0;
    // Spawn points are found by tag among actors of every class, since the tag is what tells the
    // two groups apart.
    for (TActorIterator<AActor> It(World); It; ++It)
    {
        Spawn1 += It->ActorHasTag(FName("BotSpawn1")) ? 1 : 0;
        Spawn2 += It->ActorHasTag(FName("BotSpawn2")) ? 1 : 0;
    }
    EXPECT_EQ(Spawn1, 3);
    EXPECT_EQ(Spawn2, 3);
    // An iterator converts to true while it stands on an actor, so a fresh one tells whether the
    // world has at least one of that class.
    EXPECT_TRUE(TActorIterator<ADirectionalLight>(World));
    EXPECT_TRUE(TActorIterator<ASkyLight>(World));
    TActorIterator<APlayerStart> Start(World);
    ASSERT_TRUE(Start);
    APlayerController* Controller = Context.OwningGameInstance->GetLocalPlayers()[0]->PlayerController.Get();
    ASSERT_NE(Controller, nullptr);
    ASSERT_NE(Controller->GetPawn(), nullptr);
    // The game mode's own choice for this player is compared with the first player start in the
    // world, which ties the map's start point to the pawn checked above.
    EXPECT_EQ(World->GetAuthGameMode()->FindPlayerStart(Controller), *Start) << "the default pawn starts there";
    EXPECT_EQ(Warnings.Lines.Num(), 0) << (Warnings.Lines.IsEmpty() ? "" : *Warnings.Lines[0]);
    // The worlds belong to the global engine and would outlive the test, so they are closed here
    // before another test starts a game.
    GEngine->ShutdownWorlds();
}

TEST(RenderMapFile, AMapWithoutAFileOpensEmptyWithOneWarning)
{
    FRenderWarnings Warnings;
    FWorldContext& Context = GEngine->StartGameInstance();
    FURL URL;
    FString Error;
    ASSERT_TRUE(FURL::Parse("NoSuchArena", URL, Error)) << *Error;
    // A missing map file is no failure of the load: the world opens, has no mesh actors, and the
    // warning is the only sign.
    ASSERT_TRUE(GEngine->LoadMap(Context, URL, Error)) << *Error;
    EXPECT_FALSE(TActorIterator<AStaticMeshActor>(Context.World()));
    ASSERT_EQ(Warnings.Lines.Num(), 1);
    // The warning has to name the file that was looked for, here the map's name with .json added.
    EXPECT_TRUE(Warnings.Lines[0].Contains("NoSuchArena.json")) << *Warnings.Lines[0];
    GEngine->ShutdownWorlds();
}
