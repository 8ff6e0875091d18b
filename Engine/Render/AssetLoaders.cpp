// The render module's content loaders: glTF meshes, skeletons and clips (.glb), PNG textures (.png) and material
// descriptors (.json), each building its asset only from a file that read without fault.
#include "Object/Casts.h"
#include "Render/AnimSequence.h"
#include "Render/AssetRegistry.h"
#include "Render/BuiltinAssets.h"
#include "Render/GltfReader.h"
#include "Render/Material.h"
#include "Render/MaterialDescriptor.h"
#include "Render/MaterialInterface.h"
#include "Render/ObjectLoading.h"
#include "Render/PngImage.h"
#include "Render/SkeletalMesh.h"
#include "Render/StaticMesh.h"
#include "Render/Texture2D.h"

namespace
{
// A slot's material: the one its path names, else the default material.
UMaterialInterface* LoadSlotMaterial(const FString& ObjectPath)
{
    // An empty path skips the load altogether. A path that loads nothing ends at the same null
    // test, so both get the default material.
    UMaterialInterface* Material =
        ObjectPath.IsEmpty() ? nullptr : LoadObject<UMaterialInterface>(nullptr, *ObjectPath);
    if (Material == nullptr)
    {
        Material = Cast<UMaterialInterface>(FindBuiltinAsset(DefaultMaterialObjectPath));
    }
    return Material;
}

// A file with a skeleton and a mesh is a skeletal mesh, a mesh alone a static mesh, and a file with clips but no
// mesh an animation: the clip named like the asset, else its first.
UObject* LoadGltfAsset(const FAssetFile& File, const TArray<uint8>& Bytes, UPackage* Package, FString& OutError)
{
    FGltfContent Content;
    // Nothing has been created yet when the read fails, so there is no asset to undo; OutError is
    // handed on to the registry.
    if (!ReadGltf(Bytes.GetData(), Bytes.Num(), Content, OutError))
    {
        return nullptr;
    }
    // This test has to come before the one for a mesh alone, which a skinned file would pass too
    // and so lose its skeleton. Clips in a file with a mesh are not used.
    if (Content.bHasMesh && Content.bHasSkeleton)
    {
        USkeletalMesh* Mesh = NewObject<USkeletalMesh>(Package, File.AssetName, RF_Public);
        Mesh->SetSkeleton(std::move(Content.Skeleton));
        Mesh->SetGeometry(std::move(Content.Geometry));
        // Names and paths are parallel arrays. The slots keep their order because a mesh section
        // refers to its material by slot index.
        for (int32 Slot = 0; Slot < Content.MaterialSlotNames.Num(); ++Slot)
        {
            Mesh->AddMaterialSlot(Content.MaterialSlotNames[Slot], LoadSlotMaterial(Content.MaterialObjectPaths[Slot]));
        }
        return Mesh;
    }
    if (Content.bHasMesh)
    {
        UStaticMesh* Mesh = NewObject<UStaticMesh>(Package, File.AssetName, RF_Public);
        Mesh->SetGeometry(std::move(Content.Geometry));
        for (int32 Slot = 0; Slot < Content.MaterialSlotNames.Num(); ++Slot)
        {
            Mesh->AddMaterialSlot(Content.MaterialSlotNames[Slot], LoadSlotMaterial(Content.MaterialObjectPaths[Slot]));
        }
        return Mesh;
    }
    if (!Content.Clips.IsEmpty())
    {
        int32 Chosen = 0;
        // The loop does not stop at a match, so the last of several clips with the asset's name
        // wins: Walk, Run, Run for the asset Run gives 2. Without a match Chosen stays 0, which
        // exists because the list is not empty.
        for (int32 Index = 0; Index < Content.Clips.Num(); ++Index)
        {
            Chosen = Content.Clips[Index].Name == File.AssetName ? Index : Chosen;
        }
        UAnimSequence* Sequence = NewObject<UAnimSequence>(Package, File.AssetName, RF_Public);
        // Only the chosen clip is moved out; the others go away with Content.
        Sequence->SetClip(std::move(Content.Clips[Chosen]));
        return Sequence;
    }
    OutError = "it holds no mesh and no animation";
    return nullptr;
}

UObject* LoadPngTexture(const FAssetFile& File, const TArray<uint8>& Bytes, UPackage* Package, FString& OutError)
{
    FRgbaImage Image;
    // As with glTF, the decode comes before NewObject, so faulty bytes leave no half-filled
    // texture in the package.
    if (!DecodePng(Bytes.GetData(), Bytes.Num(), Image, OutError))
    {
        return nullptr;
    }
    UTexture2D* Texture = NewObject<UTexture2D>(Package, File.AssetName, RF_Public);
    Texture->SetPixels(Image.Width, Image.Height, std::move(Image.Pixels));
    return Texture;
}

UObject* LoadMaterialDescriptor(const FAssetFile& File, const TArray<uint8>& Bytes, UPackage* Package,
                                FString& OutError)
{
    FMaterialDescriptor Descriptor;
    // The bytes carry no terminator, so the string is built from the pointer and an explicit
    // length.
    const FString Text(std::string(reinterpret_cast<const char*>(Bytes.GetData()), Bytes.Num()));
    if (!ParseMaterialDescriptor(Text, Descriptor, OutError))
    {
        return nullptr;
    }
    if (!Descriptor.TexturePath.IsEmpty())
    {
        // The result is not tested: the material is made whether or not its texture loads. This
        // look-up can re-enter the registry while the descriptor's own load is still under way.
        Descriptor.Shading.Texture = LoadObject<UTexture2D>(nullptr, *Descriptor.TexturePath);
    }
    UMaterial* Material = NewObject<UMaterial>(Package, File.AssetName, RF_Public);
    Material->SetShading(Descriptor.Shading);
    for (const auto& Entry : Descriptor.VectorParameters)
    {
        Material->SetVectorParameterDefault(Entry.Key, Entry.Value);
    }
    for (const auto& Entry : Descriptor.ScalarParameters)
    {
        Material->SetScalarParameterDefault(Entry.Key, Entry.Value);
    }
    return Material;
}
}

// These objects register their loaders while static variables are initialised. That has to happen
// before the registry indexes its folder, because files of an extension without a loader are left
// out of the index.
HC_REGISTER_ASSET_LOADER(Gltf, ".glb", &LoadGltfAsset);
HC_REGISTER_ASSET_LOADER(Png, ".png", &LoadPngTexture);
HC_REGISTER_ASSET_LOADER(MaterialDescriptor, ".json", &LoadMaterialDescriptor);
