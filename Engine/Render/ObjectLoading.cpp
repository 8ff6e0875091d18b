// Object paths: checking them, resolving them to assets, and checking the asset's class.
#include "Render/ObjectLoading.h"

#include "Render/AssetRegistry.h"
#include "Render/BuiltinAssets.h"
#include "Render/RenderLog.h"

namespace
{
bool IsObjectPathCharacter(char Character)
{
    return (Character >= 'A' && Character <= 'Z') || (Character >= 'a' && Character <= 'z') ||
           (Character >= '0' && Character <= '9') || Character == '_' || Character == '/' || Character == '.' ||
           Character == '-';
}

// The path as it may be printed: every character that no path may hold shows as '?'.
FString PrintablePath(const FString& Path)
{
    FString Printable = Path;
    for (int32 Index = 0; Index < Printable.Len(); ++Index)
    {
        if (!IsObjectPathCharacter(Printable[Index]))
        {
            Printable[Index] = '?';
        }
    }
    return Printable;
}

// Null for a path that may be loaded, otherwise why it may not.
const char* ObjectPathRefusal(const FString& Path)
{
    if (!Path.StartsWith("/"))
    {
        return "an object path must be absolute";
    }
    if (Path.Contains(".."))
    {
        return "an object path may not contain \"..\"";
    }
    for (int32 Index = 0; Index < Path.Len(); ++Index)
    {
        if (!IsObjectPathCharacter(Path[Index]))
        {
            return "an object path may hold only letters, digits and the characters _ / . -";
        }
    }
    return nullptr;
}

// "/Engine/BasicShapes/Plane" is short for "/Engine/BasicShapes/Plane.Plane": a package names its one asset.
FString WithObjectName(const FString& Path)
{
    int32 LastSlash = INDEX_NONE;
    Path.FindLastChar('/', LastSlash);
    const FString Leaf = Path.Mid(LastSlash + 1);
    int32 Dot = INDEX_NONE;
    return Leaf.FindChar('.', Dot) ? Path : Path + "." + Leaf;
}

// The asset a checked path names, or null: the built-in "/Engine/" assets, else the project's content.
UObject* ResolveObjectPath(const FString& Path, uint32 LoadFlags)
{
    const FString FullPath = WithObjectName(Path);
    if (UObject* Builtin = FindBuiltinAsset(FullPath))
    {
        return Builtin;
    }
    const bool bQuiet = (LoadFlags & (LOAD_Quiet | LOAD_NoWarn)) != 0;
    return FAssetRegistry::Get().LoadAsset(FullPath, bQuiet ? FAssetRegistry::EMissing::Quiet
                                                            : FAssetRegistry::EMissing::Warn);
}
}

UObject* StaticLoadObject(UClass* Class, UObject* /*InOuter*/, const TCHAR* Path, const TCHAR* /*Filename*/,
                          uint32 LoadFlags)
{
    if (Path == nullptr)
    {
        UE_LOG(LogRender, Warning, "Cannot load an asset without a path");
        return nullptr;
    }
    const FString ObjectPath(Path);
    if (const char* Refusal = ObjectPathRefusal(ObjectPath))
    {
        UE_LOG(LogRender, Warning, "Refused to load \"%s\": %s", *PrintablePath(ObjectPath), Refusal);
        return nullptr;
    }
    if (Class == nullptr)
    {
        UE_LOG(LogRender, Warning, "Cannot load %s: no class was given", *ObjectPath);
        return nullptr;
    }
    UObject* Asset = ResolveObjectPath(ObjectPath, LoadFlags);
    if (Asset != nullptr && !Asset->IsA(Class))
    {
        UE_LOG(LogRender, Warning, "Cannot load %s as a %s: it is a %s", *ObjectPath, *Class->GetName(),
               *Asset->GetClass()->GetName());
        return nullptr;
    }
    return Asset;
}
