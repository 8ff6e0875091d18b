// FAssetRegistry: the project's content addressed by object path, an index of Content/ and a loader per file kind.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Map.h"
#include "Core/Name.h"
#include "Core/String.h"
#include "Object/ObjectPtr.h"

#include <functional>

class UObject;
class UPackage;

// One content file as the registry knows it: "/Game/UI/Icons/T_reload_128" is the package of Content/UI/Icons/
// T_reload_128.png and holds one asset, "T_reload_128", whose object path is "/Game/UI/Icons/T_reload_128.T_reload_128".
struct FAssetFile
{
    FString PackageName;
    FName AssetName;
    FString FilePath;
    // Lower case with its dot: ".png".
    FString Extension;
};

// A loader turns a file's bytes into its asset, made inside Package under File.AssetName. It builds nothing when
// the bytes are wrong: it returns null with OutError saying what is wrong, and the registry logs it with the file.
using FAssetLoader =
    std::function<UObject*(const FAssetFile& File, const TArray<uint8>& Bytes, UPackage* Package, FString& OutError)>;

// Loaders are registered once per process by extension, by any module (the render module's own for ".png",
// ".glb" and ".json" material descriptors; the audio module's for ".wav"):
//   FAssetRegistry::RegisterLoader(".wav", &LoadSoundWave);    // or at namespace scope:
//   HC_REGISTER_ASSET_LOADER(SoundWave, ".wav", &LoadSoundWave);
// The project's registry, Get(), indexes FPaths::ProjectContentDir() the first time it is used; a test can make a
// registry of its own over a folder of its own. Every asset loads once: the registry keeps it (rooted) and answers
// later look-ups of the same path, whatever its letter case, with the same object; a file that failed to load is
// remembered too and warns only once.
class FAssetRegistry
{
public:
    // Files larger than this are refused unread.
    static constexpr int64 MaxFileBytes = 64 * 1024 * 1024;

    // The project's registry, over Content/.
    static FAssetRegistry& Get();
    // Extension with its dot, any case. A second loader for the same extension replaces the first.
    static void RegisterLoader(const FString& Extension, FAssetLoader Loader);
    static bool HasLoader(const FString& Extension);

    // A registry of the "/Game/" files under ContentDir (indexed on first use).
    explicit FAssetRegistry(FString InContentDir);

    // How a look-up that finds no asset reports: with a warning, or quietly (a caller that expects some assets to
    // be missing). A file that exists but does not load always warns.
    enum class EMissing : uint8
    {
        Warn,
        Quiet
    };
    // The asset at a checked object path ("/Game/X/Y.Y" or the package alone, "/Game/X/Y"), or null.
    UObject* LoadAsset(const FString& ObjectPath, EMissing Missing = EMissing::Warn);
    // The file of a package ("/Game/X/Y"), or null.
    const FAssetFile* FindFile(const FString& PackageName);
    // Every indexed file, in path order.
    TArray<FAssetFile> GetAllFiles();
    const FString& GetContentDir() const { return ContentDir; }

private:
    void EnsureIndexed();
    UObject* LoadFile(const FAssetFile& File);

    FString ContentDir;
    bool bIndexed = false;
    // Keyed by lower-case package name.
    TMap<FString, FAssetFile> Files;
    // Keyed by lower-case package name; a null entry is a file that failed to load.
    TMap<FString, TObjectPtr<UObject>> Loaded;
};

struct FAssetLoaderRegistration
{
    FAssetLoaderRegistration(const char* Extension, FAssetLoader Loader);
};

#define HC_REGISTER_ASSET_LOADER(Name, Extension, Loader)                                                            \
    static const FAssetLoaderRegistration AssetLoaderRegistration_##Name(Extension, Loader)
