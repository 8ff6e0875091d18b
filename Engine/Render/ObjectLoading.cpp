// Object paths: checking them, resolving them to assets, and checking the asset's class.
#include "Render/ObjectLoading.h"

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

// The asset a checked path names, or null. "/Game/X/Y.Y" names Content/X/Y; no content is read yet, so only the
// built-in assets resolve.
UObject* ResolveObjectPath(const FString& Path)
{
    if (UObject* Builtin = FindBuiltinAsset(Path))
    {
        return Builtin;
    }
    UE_LOG(LogRender, Warning, "Cannot load %s: the asset was not found", *Path);
    return nullptr;
}
}

UObject* StaticLoadObject(UClass* Class, UObject* /*InOuter*/, const TCHAR* Path)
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
    UObject* Asset = ResolveObjectPath(ObjectPath);
    if (Asset != nullptr && !Asset->IsA(Class))
    {
        UE_LOG(LogRender, Warning, "Cannot load %s as a %s: it is a %s", *ObjectPath, *Class->GetName(),
               *Asset->GetClass()->GetName());
        return nullptr;
    }
    return Asset;
}
