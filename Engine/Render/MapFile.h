// Map files: the JSON list of a map's actors (Content/Maps/<Name>.json), read into specs and written from them.
#pragma once

#include "Core/Array.h"
#include "Core/Color.h"
#include "Core/Name.h"
#include "Core/String.h"
#include "Core/Transform.h"

// One actor of a map:
//   {"Class": "StaticMeshActor", "Location": [x, y, z], "Rotation": [pitch, yaw, roll], "Scale": [x, y, z],
//    "Tags": ["BotSpawn1"], "Mesh": "/Engine/BasicShapes/Cube", "Materials": ["/Game/Maps/Materials/M_Floor"],
//    "BoxExtent": [x, y, z], "Intensity": 2.5, "Color": [r, g, b]}
// Only "Class" is required; the transform defaults to identity. "BoxExtent" sizes a mesh actor's mesh so that its
// bounds have that half size (it overrides "Scale"); "Intensity" and "Color" are a light's.
struct FMapActorSpec
{
    FString ClassName;
    FTransform Transform;
    TArray<FName> Tags;
    FString MeshPath;
    TArray<FString> MaterialPaths;
    bool bHasBoxExtent = false;
    FVector BoxExtent = FVector::ZeroVector;
    bool bHasIntensity = false;
    float Intensity = 0.0f;
    bool bHasColor = false;
    FLinearColor Color = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
};

struct FMapFileLimits
{
    static constexpr int32 MaxActors = 20000;
    static constexpr int32 MaxTags = 16;
    static constexpr int32 MaxMaterials = 16;
    // Locations and extents beyond this many centimetres are refused.
    static constexpr double MaxCoordinate = 1.0e7;
};

// {"Type": "Map", "Actors": [...]}. False with OutError, naming the actor by its index, for any member of the
// wrong kind, a number that is not finite or is out of range, or too many actors, tags or materials; then nothing
// is returned. Class names are checked by whoever spawns them.
bool ParseMapFile(const FString& Text, TArray<FMapActorSpec>& OutActors, FString& OutError);
// The text ParseMapFile reads back into the same specs.
FString WriteMapFile(const TArray<FMapActorSpec>& Actors);
