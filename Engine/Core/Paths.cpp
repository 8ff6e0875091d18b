// Path text operations and the search for the project folder.
#include "Core/Paths.h"

#include "Core/CommandLine.h"
#include "Core/FileManager.h"
#include "Core/Log.h"
#include "Core/Parse.h"

#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace
{
// Edits paths as plain text and finds the project folder. ProjectDir returns the override if one
// is set, else the cached result, else runs FindProjectDir, which tries the command line, the
// folders from the executable upwards, the configured source folder and lastly the working folder.
// The override and the cache share one mutex, which is not held during the search. The text
// functions accept both slashes as separators, and ConvertRelativePathToFull resolves against the
// working folder, not the project folder.
bool IsSeparator(char Character)
{
    return Character == '/' || Character == '\\';
}

int32 LastSeparatorIndex(const FString& Path)
{
    for (int32 Index = Path.Len() - 1; Index >= 0; --Index)
    {
        if (IsSeparator(Path[Index]))
        {
            return Index;
        }
    }
    // GetCleanFilename adds one to this result, so a path without a separator is kept from index
    // 0.
    return INDEX_NONE;
}

FString WithTrailingSlash(FString Path)
{
    if (Path.IsEmpty() || Path[Path.Len() - 1] != '/')
    {
        Path += '/';
    }
    return Path;
}

FString CurrentFolder()
{
    std::error_code Error;
    const std::filesystem::path Folder = std::filesystem::current_path(Error);
    // Without a readable working folder, relative paths resolve against the root.
    return Error ? FString("/") : FString(Folder.string());
}

bool IsProjectFolder(const std::filesystem::path& Folder)
{
    // With an error code these calls return false instead of throwing, so a folder that cannot be
    // examined just does not count as a project.
    std::error_code Error;
    return std::filesystem::is_directory(Folder / "Config", Error) &&
           std::filesystem::is_directory(Folder / "Data", Error);
}

// The project folder; bOutFellBack tells when no project folder was found and the working folder stands in.
FString FindProjectDir(bool& bOutFellBack)
{
    bOutFellBack = false;
    FString FromCommandLine;
    // A folder given here is taken as it is, without the check for Config and Data.
    if (FParse::Value(FCommandLine::Get(), "ProjectDir=", FromCommandLine) && !FromCommandLine.IsEmpty())
    {
        return WithTrailingSlash(FPaths::ConvertRelativePathToFull(FromCommandLine));
    }
    std::error_code Error;
    // This link exists on Linux; where it cannot be read, the upward search is skipped.
    const std::filesystem::path Executable = std::filesystem::read_symlink("/proc/self/exe", Error);
    if (!Error)
    {
        for (std::filesystem::path Folder = Executable.parent_path(); !Folder.empty(); Folder = Folder.parent_path())
        {
            if (IsProjectFolder(Folder))
            {
                return WithTrailingSlash(FString(Folder.string()));
            }
            // The parent of the root is the root itself, so the loop would never end without this
            // test.
            if (Folder == Folder.root_path())
            {
                break;
            }
        }
    }
    if (IsProjectFolder(HALCREST_CONFIGURED_SOURCE_DIR))
    {
        return WithTrailingSlash(FString(HALCREST_CONFIGURED_SOURCE_DIR));
    }
    bOutFellBack = true;
    return WithTrailingSlash(CurrentFolder());
}

struct FProjectDirState
{
    std::mutex Mutex;
    FString Override;
    FString Found;
};

FProjectDirState& ProjectDirState()
{
    // Built on the first call, so it can be used during static initialisation too.
    static FProjectDirState State;
    return State;
}
}

FString FPaths::ProjectDir()
{
    FProjectDirState& State = ProjectDirState();
    {
        std::lock_guard Lock(State.Mutex);
        if (!State.Override.IsEmpty())
        {
            return State.Override;
        }
        if (!State.Found.IsEmpty())
        {
            return State.Found;
        }
    }
    // Searched and logged without the lock held: a log device may itself ask for the project folder.
    bool bFellBack = false;
    const FString Found = FindProjectDir(bFellBack);
    FString Result;
    {
        std::lock_guard Lock(State.Mutex);
        // Two threads may search at the same time. The first to store its result wins; the other
        // returns that stored value and drops its own warning.
        if (State.Found.IsEmpty())
        {
            State.Found = Found;
        }
        else
        {
            bFellBack = false;
        }
        Result = State.Found;
    }
    // Found is already stored by now, so a log device that calls ProjectDir gets the cached value
    // instead of starting another search.
    if (bFellBack)
    {
        UE_LOG(LogCore, Warning,
               "No folder with Config/ and Data/ at or above the executable; the project folder is %s", *Result);
    }
    return Result;
}

void FPaths::SetProjectDirForTesting(const FString& Dir)
{
    FProjectDirState& State = ProjectDirState();
    std::lock_guard Lock(State.Mutex);
    // The mutex is not recursive; holding it here works because the conversion does not call
    // ProjectDir.
    State.Override = Dir.IsEmpty() ? FString() : WithTrailingSlash(ConvertRelativePathToFull(Dir));
    if (Dir.IsEmpty())
    {
        // Clearing the override also drops the cached folder, so the next ProjectDir call searches
        // afresh.
        State.Found.Empty();
    }
}

FString FPaths::CombineParts(const FString* Parts, int32 Count)
{
    FString Result;
    for (int32 Index = 0; Index < Count; ++Index)
    {
        FString Part = Parts[Index];
        if (Part.IsEmpty())
        {
            continue;
        }
        if (Result.IsEmpty())
        {
            // The first part that is not empty keeps its leading separator, so an absolute path
            // stays absolute.
            Result = std::move(Part);
            continue;
        }
        // Trailing separators here and leading ones of the next part collapse into one slash:
        // "a//" and "/b" give "a/b". The length test spares a lone "/", so "/" and "b" give "/b".
        while (Result.Len() > 1 && IsSeparator(Result[Result.Len() - 1]))
        {
            Result = Result.LeftChop(1);
        }
        int32 Skip = 0;
        while (Skip < Part.Len() && IsSeparator(Part[Skip]))
        {
            ++Skip;
        }
        if (!IsSeparator(Result[Result.Len() - 1]))
        {
            Result += '/';
        }
        Result += Part.RightChop(Skip);
    }
    return Result;
}

FString FPaths::GetCleanFilename(const FString& Path)
{
    return Path.RightChop(LastSeparatorIndex(Path) + 1);
}

FString FPaths::GetBaseFilename(const FString& Path, bool bRemovePath)
{
    const FString Extension = GetExtension(Path, true);
    // Only the last extension goes: "a/b.tar.gz" becomes "a/b.tar", and then "b.tar" when the path
    // is removed.
    const FString WithoutExtension = Path.LeftChop(Extension.Len());
    return bRemovePath ? GetCleanFilename(WithoutExtension) : WithoutExtension;
}

FString FPaths::GetExtension(const FString& Path, bool bIncludeDot)
{
    // Looking in the file name alone keeps a dot in a folder from counting: "v1.2/readme" has no
    // extension.
    const FString Filename = GetCleanFilename(Path);
    int32 Dot = INDEX_NONE;
    if (!Filename.FindLastChar('.', Dot))
    {
        return FString();
    }
    return Filename.RightChop(bIncludeDot ? Dot : Dot + 1);
}

FString FPaths::GetPath(const FString& Path)
{
    const int32 Separator = LastSeparatorIndex(Path);
    // The separator itself is left out: "Data/Maps/x" gives "Data/Maps".
    return Separator == INDEX_NONE ? FString() : Path.Left(Separator);
}

bool FPaths::FileExists(const FString& Path)
{
    return IFileManager::Get().FileExists(*Path);
}

bool FPaths::DirectoryExists(const FString& Path)
{
    return IFileManager::Get().DirectoryExists(*Path);
}

bool FPaths::IsRelative(const FString& Path)
{
    return Path.IsEmpty() || !IsSeparator(Path[0]);
}

FString FPaths::ConvertRelativePathToFull(const FString& Path)
{
    FString Normalized = Path;
    NormalizeFilename(Normalized);
    const FString Absolute = IsRelative(Normalized) ? Combine(CurrentFolder(), Normalized) : Normalized;

    TArray<FString> Segments;
    // Empty segments are culled, so doubled slashes disappear.
    Absolute.ParseIntoArray(Segments, "/", true);
    std::vector<FString> Kept;
    for (const FString& Segment : Segments)
    {
        if (Segment.Equals(".."))
        {
            // A ".." with nothing left to remove is dropped, so the path cannot climb above the
            // root: "/a/../../b" becomes "/b".
            if (!Kept.empty())
            {
                Kept.pop_back();
            }
        }
        else if (!Segment.Equals("."))
        {
            Kept.push_back(Segment);
        }
    }
    FString Full;
    for (const FString& Segment : Kept)
    {
        Full += '/';
        Full += Segment;
    }
    // The root has no segments and needs its slash put back; otherwise a trailing slash survives
    // only if the input had one.
    if (Full.IsEmpty() || (Normalized.EndsWith("/") && !Kept.empty()))
    {
        Full += '/';
    }
    return Full;
}

void FPaths::NormalizeFilename(FString& InOutPath)
{
    InOutPath.ReplaceInline("\\", "/");
}

bool FPaths::IsSafeFileName(const FString& Name)
{
    // Two dots are refused anywhere in the name, so "a..b" fails as well.
    if (Name.IsEmpty() || Name.Equals(".") || Name.Contains(".."))
    {
        return false;
    }
    for (const char Character : Name)
    {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would be mistaken for
        // control characters without this cast.
        const unsigned char Byte = static_cast<unsigned char>(Character);
        if (IsSeparator(Character) || Byte < 0x20 || Byte == 0x7F)
        {
            return false;
        }
    }
    return true;
}
