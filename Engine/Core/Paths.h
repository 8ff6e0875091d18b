// FPaths: the project's folders and text operations on file paths ('/' separated; '\' is read as '/' too).
#pragma once

#include "Core/CoreTypes.h"
#include "Core/String.h"

class FPaths
{
public:
    // The project folder, absolute and ending in '/': the -ProjectDir= value of the command line, else the
    // nearest folder at or above the executable's that holds both Config/ and Data/, else the source folder that
    // the build was configured from when it holds them (a build folder outside the checkout), else the working
    // folder. Found once, then kept.
    static FString ProjectDir();
    static FString ProjectSavedDir() { return ProjectDir() + "Saved/"; }
    static FString ProjectLogDir() { return ProjectSavedDir() + "Logs/"; }
    static FString ProjectContentDir() { return ProjectDir() + "Content/"; }
    static FString ProjectConfigDir() { return ProjectDir() + "Config/"; }
    // Makes ProjectDir() return Dir (made absolute, with a trailing '/'); an empty Dir forgets the override and
    // the kept value, so the next call looks again.
    static void SetProjectDirForTesting(const FString& Dir);

    // Joins the parts with exactly one '/' between two non-empty parts; empty parts are skipped.
    template <typename FirstType, typename... RestTypes>
    static FString Combine(const FirstType& First, const RestTypes&... Rest)
    {
        const FString Parts[] = {FString(First), FString(Rest)...};
        return CombineParts(Parts, static_cast<int32>(UE_ARRAY_COUNT(Parts)));
    }

    // "a/b/c.txt": "c.txt", "c", "txt" (".txt" with bIncludeDot), "a/b".
    static FString GetCleanFilename(const FString& Path);
    static FString GetBaseFilename(const FString& Path, bool bRemovePath = true);
    static FString GetExtension(const FString& Path, bool bIncludeDot = false);
    static FString GetPath(const FString& Path);

    static bool FileExists(const FString& Path);
    static bool DirectoryExists(const FString& Path);

    static bool IsRelative(const FString& Path);
    // Makes a relative path absolute against the working folder and folds "." and ".." segments and repeated
    // slashes away; a trailing '/' is kept.
    static FString ConvertRelativePathToFull(const FString& Path);
    // Turns '\' into '/'.
    static void NormalizeFilename(FString& InOutPath);

    // True when Name can become one file name inside a folder: not empty, not "." and free of '/', '\', ".."
    // and control characters. Names from data or the console must pass it before they join a path.
    static bool IsSafeFileName(const FString& Name);

private:
    static FString CombineParts(const FString* Parts, int32 Count);
};
