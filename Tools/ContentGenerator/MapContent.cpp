// The Foundry arena: a floor, walls, cover boxes 120 and 200 cm high, girders, light panels, the sun and sky, a
// player start and the two teams' "BotSpawn1"/"BotSpawn2" points. And "NetTest": the same floor, walls, sun, sky
// and player start alone, an open hall without a play session where network tests place their players.
#include "ContentFiles.h"
#include "ContentGenerator.h"

#include "Render/MapFile.h"

namespace
{
// The squad starts at the origin facing +X; the boss takes its place about 3200 cm ahead, where the floor is open
// for 600 cm around; the bands the bots keep (1500 to 2600 cm from the boss) cross the cover.
const char* const Cube = "/Engine/BasicShapes/Cube.Cube";

FMapActorSpec Box(const FVector& Centre, const FVector& Extent, const char* Material)
{
    FMapActorSpec Spec;
    Spec.ClassName = "StaticMeshActor";
    Spec.Transform = FTransform(Centre);
    Spec.MeshPath = Cube;
    Spec.MaterialPaths = {Material};
    Spec.bHasBoxExtent = true;
    Spec.BoxExtent = Extent;
    return Spec;
}

FMapActorSpec Point(const char* ClassName, const FVector& Location, double Yaw, const char* Tag = nullptr)
{
    FMapActorSpec Spec;
    Spec.ClassName = ClassName;
    Spec.Transform = FTransform(FRotator(0.0, Yaw, 0.0), Location);
    if (Tag != nullptr)
    {
        Spec.Tags = {FName(Tag)};
    }
    return Spec;
}

void AddFloorAndWalls(TArray<FMapActorSpec>& Actors)
{
    const char* const Floor = "/Game/Maps/Materials/M_Floor.M_Floor";
    const char* const Wall = "/Game/Maps/Materials/M_Wall.M_Wall";
    Actors.Add(Box(FVector(1500, 0, -50), FVector(4000, 3000, 50), Floor));
    Actors.Add(Box(FVector(1500, 3025, 400), FVector(4050, 25, 400), Wall));
    Actors.Add(Box(FVector(1500, -3025, 400), FVector(4050, 25, 400), Wall));
    Actors.Add(Box(FVector(-2525, 0, 400), FVector(25, 3000, 400), Wall));
    Actors.Add(Box(FVector(5525, 0, 400), FVector(25, 3000, 400), Wall));
}

void AddLightsAndPlayerStart(TArray<FMapActorSpec>& Actors)
{
    FMapActorSpec Sun = Point("DirectionalLight", FVector(0, 0, 1000), 35.0);
    Sun.Transform = FTransform(FRotator(-55.0, 35.0, 0.0), FVector(0, 0, 1000));
    Sun.bHasIntensity = true;
    Sun.Intensity = 1.5f;
    Actors.Add(Sun);
    FMapActorSpec Sky = Point("SkyLight", FVector(0, 0, 1000), 0.0);
    Sky.bHasIntensity = true;
    Sky.Intensity = 0.55f;
    Actors.Add(Sky);
    Actors.Add(Point("PlayerStart", FVector(0, 0, 100), 0.0));
}

TArray<FMapActorSpec> MakeFoundry()
{
    const char* const Cover = "/Game/Maps/Materials/M_Cover.M_Cover";
    const char* const Girder = "/Game/Room/Materials/MI_trim_girder_s0.MI_trim_girder_s0";
    const char* const Panel = "/Game/Maps/Materials/M_Light.M_Light";
    TArray<FMapActorSpec> Actors;
    AddFloorAndWalls(Actors);
    // Cover: low boxes (120 cm) to crouch behind, tall ones (200 cm) to hide behind.
    Actors.Add(Box(FVector(900, -700, 60), FVector(150, 50, 60), Cover));
    Actors.Add(Box(FVector(900, 700, 60), FVector(150, 50, 60), Cover));
    Actors.Add(Box(FVector(2000, -1300, 60), FVector(200, 60, 60), Cover));
    Actors.Add(Box(FVector(2000, 1300, 60), FVector(200, 60, 60), Cover));
    Actors.Add(Box(FVector(1500, 0, 100), FVector(100, 300, 100), Cover));
    Actors.Add(Box(FVector(600, 1500, 100), FVector(100, 200, 100), Cover));
    Actors.Add(Box(FVector(600, -1500, 100), FVector(100, 200, 100), Cover));
    for (const double X : {-1500.0, 1500.0, 4500.0})
    {
        for (const double Y : {-2850.0, 2850.0})
        {
            Actors.Add(Box(FVector(X, Y, 400), FVector(60, 60, 400), Girder));
            Actors.Add(Box(FVector(X + 500, Y + (Y > 0 ? 120 : -120), 600), FVector(200, 10, 25), Panel));
        }
    }
    AddLightsAndPlayerStart(Actors);
    for (const FVector& At : {FVector(-300, -300, 100), FVector(-300, 300, 100), FVector(-600, 0, 100)})
    {
        Actors.Add(Point("TargetPoint", At, 0.0, "BotSpawn1"));
    }
    for (const FVector& At : {FVector(4300, -300, 100), FVector(4300, 300, 100), FVector(4600, 0, 100)})
    {
        Actors.Add(Point("TargetPoint", At, 180.0, "BotSpawn2"));
    }
    return Actors;
}

TArray<FMapActorSpec> MakeNetTest()
{
    TArray<FMapActorSpec> Actors;
    AddFloorAndWalls(Actors);
    AddLightsAndPlayerStart(Actors);
    return Actors;
}

bool Generate(const FContentGeneratorContext& Context, std::string& OutError)
{
    return WriteContentFile(Context, "Maps/Foundry.json", WriteMapFile(MakeFoundry()).ToStdString(), OutError) &&
           WriteContentFile(Context, "Maps/NetTest.json", WriteMapFile(MakeNetTest()).ToStdString(), OutError);
}
}

HC_REGISTER_CONTENT_GENERATOR(Maps, &Generate);
