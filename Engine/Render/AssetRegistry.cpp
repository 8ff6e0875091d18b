// The asset registry: indexing Content/, loading a package's file once through its kind's loader, and the loaders.
#include "Render/AssetRegistry.h"

#include "Core/FileHelper.h"
#include "Core/Paths.h"
#include "Object/Object.h"
#include "Render/RenderLog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace
{
// Finds content files by "/Game/" path and loads a file at most once per registry. A look-up
// splits the path into package and asset, finds the file in an index built on first use, and hands
// its bytes to the loader for its extension. The loader table is shared by all registries and is a
// function-local static, so that registrations made during static initialisation find it
// constructed whatever their order. Loaders must be registered before the first look-up, since
// indexing skips extensions it has no loader for.
TMap<FString, FAssetLoader>& Loaders()
{
    static TMap<FString, FAssetLoader> ByExtension;
    return ByExtension;
}

// "/Game/X/Y.Y" and "/Game/X/Y" both name the package "/Game/X/Y" and its asset "Y"; an object name that is not
// the package's own names nothing.
bool SplitObjectPath(const FString& ObjectPath, FString& OutPackageName, FString& OutAssetName)
{
    // For "/Game/UI/Icon.Icon" LastSlash is 8, the leaf is "Icon.Icon" and Dot is 4, which gives
    // the package "/Game/UI/Icon" and the asset "Icon".
    int32 LastSlash = INDEX_NONE;
    ObjectPath.FindLastChar('/', LastSlash);
    const FString Leaf = ObjectPath.Mid(LastSlash + 1);
    int32 Dot = INDEX_NONE;
    if (!Leaf.FindChar('.', Dot))
    {
        OutPackageName = ObjectPath;
        OutAssetName = Leaf;
        // A path that ends in a slash has an empty leaf and names nothing.
        return !Leaf.IsEmpty();
    }
    const FString PackageLeaf = Leaf.Left(Dot);
    OutPackageName = ObjectPath.Left(LastSlash + 1) + PackageLeaf;
    OutAssetName = Leaf.Mid(Dot + 1);
    return !PackageLeaf.IsEmpty() && OutAssetName.Equals(PackageLeaf, ESearchCase::IgnoreCase);
}
}

FAssetLoaderRegistration::FAssetLoaderRegistration(const char* Extension, FAssetLoader Loader)
{
    FAssetRegistry::RegisterLoader(Extension, std::move(Loader));
}

FAssetRegistry& FAssetRegistry::Get()
{
    static FAssetRegistry Project(FPaths::ProjectContentDir());
    return Project;
}

void FAssetRegistry::RegisterLoader(const FString& Extension, FAssetLoader Loader)
{
    Loaders().Add(Extension.ToLower(), std::move(Loader));
}

bool FAssetRegistry::HasLoader(const FString& Extension)
{
    return Loaders().Find(Extension.ToLower()) != nullptr;
}

FAssetRegistry::FAssetRegistry(FString InContentDir) : ContentDir(std::move(InContentDir)) {}

void FAssetRegistry::EnsureIndexed()
{
    if (bIndexed)
    {
        return;
    }
    // Set before the scan, so a missing folder is reported once and not searched again. Files
    // added to the folder later are not noticed.
    bIndexed = true;
    namespace fs = std::filesystem;
    std::error_code Error;
    const fs::path Root(*ContentDir);
    if (!fs::is_directory(Root, Error))
    {
        UE_LOG(LogRender, Warning, "The content folder %s does not exist: no /Game/ asset will load", *ContentDir);
        return;
    }
    TArray<FAssetFile> Found;
    // The iterator is advanced with increment(Error) because its ++ operator would throw on a file
    // system error; here an error ends the loop and what was found so far is kept.
    for (fs::recursive_directory_iterator It(Root, fs::directory_options::skip_permission_denied, Error), End;
         !Error && It != End; It.increment(Error))
    {
        if (!It->is_regular_file(Error))
        {
            continue;
        }
        const fs::path Relative = It->path().lexically_relative(Root);
        const FString Extension = FString(Relative.extension().string()).ToLower();
        if (!HasLoader(Extension))
        {
            continue;
        }
        FAssetFile File;
        // UI/Icons/T.png becomes "/Game/UI/Icons/T". generic_string writes forward slashes on
        // every platform, as object paths need.
        File.PackageName = FString("/Game/") + FString((Relative.parent_path() / Relative.stem()).generic_string());
        File.AssetName = FName(FString(Relative.stem().string()));
        File.FilePath = FString(It->path().generic_string());
        File.Extension = Extension;
        Found.Add(File);
    }
    if (Error)
    {
        UE_LOG(LogRender, Warning, "Indexing %s stopped early: %hs", *ContentDir, Error.message().c_str());
    }
    // Directory iteration has no specified order. Sorting makes the winner of a name clash the
    // same on each run: Rock.glb comes before Rock.png, so the .glb makes the package Rock and the
    // .png is ignored.
    std::sort(Found.begin(), Found.end(),
              [](const FAssetFile& A, const FAssetFile& B) { return A.FilePath.Compare(B.FilePath) < 0; });
    for (const FAssetFile& File : Found)
    {
        const FString Key = File.PackageName.ToLower();
        if (const FAssetFile* Existing = Files.Find(Key))
        {
            UE_LOG(LogRender, Warning, "%s is ignored: %s already makes the package %s", *File.FilePath,
                   *Existing->FilePath, *File.PackageName);
            continue;
        }
        Files.Add(Key, File);
    }
}

const FAssetFile* FAssetRegistry::FindFile(const FString& PackageName)
{
    EnsureIndexed();
    return Files.Find(PackageName.ToLower());
}

TArray<FAssetFile> FAssetRegistry::GetAllFiles()
{
    EnsureIndexed();
    TArray<FAssetFile> All;
    for (const auto& Entry : Files)
    {
        All.Add(Entry.Value);
    }
    return All;
}

UObject* FAssetRegistry::LoadAsset(const FString& ObjectPath, EMissing Missing)
{
    FString PackageName;
    FString AssetName;
    const FAssetFile* File = nullptr;
    // A malformed path or one outside "/Game/" leaves File null and is reported like a missing
    // file.
    if (SplitObjectPath(ObjectPath, PackageName, AssetName) && PackageName.StartsWith("/Game/"))
    {
        File = FindFile(PackageName);
    }
    if (File == nullptr)
    {
        if (Missing == EMissing::Warn)
        {
            UE_LOG(LogRender, Warning, "Cannot load %s: the asset was not found", *ObjectPath);
        }
        return nullptr;
    }
    const FString Key = File->PackageName.ToLower();
    // The entry found may hold null, for a file that failed before or is still loading; that null
    // is returned without another warning.
    if (const TObjectPtr<UObject>* Known = Loaded.Find(Key))
    {
        return Known->Get();
    }
    Loaded.Add(Key, nullptr); // a file that names itself, directly or not, finds nothing while it loads
    UObject* Asset = LoadFile(*File);
    // Loading may have added entries for other assets, so this one is written again by key and not
    // through a reference kept from before. After a failure it stays null.
    Loaded.Add(Key, Asset);
    return Asset;
}

UObject* FAssetRegistry::LoadFile(const FAssetFile& File)
{
    const FAssetLoader* Loader = Loaders().Find(File.Extension);
    std::error_code Error;
    // The size is asked for before reading, so a file over the limit is refused without taking
    // memory for it.
    const auto Size = std::filesystem::file_size(std::filesystem::path(*File.FilePath), Error);
    if (Loader == nullptr || Error)
    {
        UE_LOG(LogRender, Warning, "Cannot load %s: the file cannot be read", *File.FilePath);
        return nullptr;
    }
    if (Size > static_cast<uintmax_t>(MaxFileBytes))
    {
        UE_LOG(LogRender, Warning, "Cannot load %s: it holds %llu bytes, more than the %lld an asset may", *File.FilePath,
               static_cast<unsigned long long>(Size), static_cast<long long>(MaxFileBytes));
        return nullptr;
    }
    TArray<uint8> Bytes;
    if (!FFileHelper::LoadFileToArray(Bytes, *File.FilePath))
    {
        UE_LOG(LogRender, Warning, "Cannot load %s: the file cannot be read", *File.FilePath);
        return nullptr;
    }
    // The package comes first because the loader makes the asset inside it.
    UPackage* Package = NewObject<UPackage>(nullptr, FName(File.PackageName), RF_Public);
    FString LoadError;
    UObject* Asset = (*Loader)(File, Bytes, Package, LoadError);
    if (Asset == nullptr)
    {
        UE_LOG(LogRender, Warning, "Cannot load %s: %s", *File.FilePath,
               LoadError.IsEmpty() ? "the file is not a valid asset" : *LoadError);
        Package->MarkAsGarbage();
        return nullptr;
    }
    // Both are rooted only after the loader succeeded, so a failed load leaves nothing in the root
    // set.
    Package->AddToRoot();
    Asset->AddToRoot();
    return Asset;
}
