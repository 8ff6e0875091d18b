// Opening maps: Content/Maps/<Name>.json read whole and checked, then its actors spawned into the new world.
#include "Core/FileHelper.h"
#include "Core/Paths.h"
#include "Object/Casts.h"
#include "Render/LightActors.h"
#include "Render/MapFile.h"
#include "Render/MaterialInterface.h"
#include "Render/ObjectLoading.h"
#include "Render/RenderLog.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshActor.h"
#include "Render/StaticMeshComponent.h"
#include "World/MapLoader.h"
#include "World/World.h"

namespace
{
// Turns a map name into spawned actors in two passes. LoadMapFromContent first reads the file,
// parses it and looks up the class of each spec, and only then spawns, so a file with one bad
// entry adds no actors instead of half a map. Each spawned actor passes through ApplyProperties,
// which copies the tags and picks mesh or light settings by the actor's own type. The last line
// registers the loader with the world code.
void ApplyMeshProperties(AStaticMeshActor& Actor, const FMapActorSpec& Spec)
{
    UStaticMeshComponent* Component = Actor.GetStaticMeshComponent();
    UStaticMesh* Mesh = Spec.MeshPath.IsEmpty() ? nullptr : LoadObject<UStaticMesh>(nullptr, *Spec.MeshPath);
    // The mesh goes on before the materials because the slots are the mesh's: SetMaterial refuses
    // an index the component does not have yet.
    Component->SetStaticMesh(Mesh);
    for (int32 Slot = 0; Slot < Spec.MaterialPaths.Num(); ++Slot)
    {
        // A material that does not load leaves its slot alone, and later entries still land on
        // their own slots.
        if (UMaterialInterface* Material = LoadObject<UMaterialInterface>(nullptr, *Spec.MaterialPaths[Slot]))
        {
            Component->SetMaterial(Slot, Material);
        }
    }
    const FVector MeshExtent = Mesh != nullptr ? Mesh->GetBounds().BoxExtent : FVector::ZeroVector;
    if (Spec.bHasBoxExtent)
    {
        // An axis the mesh is flat along keeps scale 1.
        auto Ratio = [](double Wanted, double Has) { return Has > 0.0 ? Wanted / Has : 1.0; };
        // A wanted half size of 200 on a mesh with half size 50 gives scale 4. This replaces the
        // scale the actor was spawned with; without a mesh the extents are zero, so each axis gets
        // 1.
        Component->SetWorldScale3D(FVector(Ratio(Spec.BoxExtent.X, MeshExtent.X), Ratio(Spec.BoxExtent.Y, MeshExtent.Y),
                                           Ratio(Spec.BoxExtent.Z, MeshExtent.Z)));
    }
}

void ApplyProperties(AActor& Actor, const FMapActorSpec& Spec)
{
    Actor.Tags = Spec.Tags;
    if (AStaticMeshActor* MeshActor = Cast<AStaticMeshActor>(&Actor))
    {
        ApplyMeshProperties(*MeshActor, Spec);
    }
    else if (ADirectionalLight* Sun = Cast<ADirectionalLight>(&Actor))
    {
        // A value absent from the file keeps what the light's class set.
        Sun->Intensity = Spec.bHasIntensity ? Spec.Intensity : Sun->Intensity;
        Sun->LightColor = Spec.bHasColor ? Spec.Color : Sun->LightColor;
    }
    else if (ASkyLight* Sky = Cast<ASkyLight>(&Actor))
    {
        Sky->Intensity = Spec.bHasIntensity ? Spec.Intensity : Sky->Intensity;
        Sky->LightColor = Spec.bHasColor ? Spec.Color : Sky->LightColor;
    }
}

void LoadMapFromContent(UWorld& World, const FString& MapName)
{
    // The name is checked before it becomes part of a path.
    if (!FPaths::IsSafeFileName(MapName))
    {
        UE_LOG(LogRender, Warning, "The map \"%s\" names no file that may be opened: it opens empty", *MapName);
        return;
    }
    const FString Path = FPaths::ProjectContentDir() + "Maps/" + MapName + ".json";
    if (!FPaths::FileExists(Path))
    {
        UE_LOG(LogRender, Warning, "The map %s has no file %s: it opens empty", *MapName, *Path);
        return;
    }
    FString Text;
    TArray<FMapActorSpec> Specs;
    FString Error;
    if (!FFileHelper::LoadFileToString(Text, *Path))
    {
        Error = "the file cannot be read";
    }
    else if (ParseMapFile(Text, Specs, Error))
    {
        // Stops at the first bad class, whose message also blocks the spawning below.
        for (int32 Index = 0; Index < Specs.Num() && Error.IsEmpty(); ++Index)
        {
            UClass* Class = FindObjectClass(Specs[Index].ClassName);
            if (Class == nullptr || !Class->IsChildOf(AActor::StaticClass()))
            {
                Error = FString::Printf("actor %d has the class \"%s\", which is no actor class", Index,
                                        *Specs[Index].ClassName);
            }
        }
    }
    if (!Error.IsEmpty())
    {
        UE_LOG(LogRender, Warning, "Cannot open the map file %s: %s; the map opens empty", *Path, *Error);
        return;
    }
    FActorSpawnParameters Parameters;
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    for (const FMapActorSpec& Spec : Specs)
    {
        if (AActor* Actor = World.SpawnActor(FindObjectClass(Spec.ClassName), &Spec.Transform, Parameters))
        {
            ApplyProperties(*Actor, Spec);
        }
    }
}

// The comma expression runs the registration during static initialization; the constant only gives
// it a place to happen.
const bool bMapLoaderSet = (SetMapLoadFunction(&LoadMapFromContent), true);
}
