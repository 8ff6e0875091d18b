// The file manager over the standard file-system library, reporting errors through results, never exceptions.
#include "Core/FileManager.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
// The methods turn a null or empty path into a failed or empty result before the file-system
// library sees it. They call the overloads that take an error_code, so a disk error ends as false,
// -1 or a shorter list. MakeDirectory and FileSize build on the two existence checks.
bool IsEmptyPath(const TCHAR* Path)
{
    return Path == nullptr || *Path == '\0';
}

// "json", ".json" and "*.json" all give ".json"; an empty text, "*" and "*.*" give "" (any file).
FString ExtensionSuffix(const TCHAR* Extension)
{
    FString Suffix(Extension);
    // The order matters: "*.json" loses "*" and then "." to leave "json", while "*.*" leaves "*",
    // which the next test treats as any file.
    Suffix.RemoveFromStart("*");
    Suffix.RemoveFromStart(".");
    if (Suffix.IsEmpty() || Suffix == "*")
    {
        return FString();
    }
    return "." + Suffix;
}
}

IFileManager& IFileManager::Get()
{
    static IFileManager Manager;
    return Manager;
}

bool IFileManager::MakeDirectory(const TCHAR* Path, bool bTree)
{
    if (IsEmptyPath(Path))
    {
        return false;
    }
    std::error_code Error;
    if (bTree)
    {
        fs::create_directories(Path, Error);
    }
    else
    {
        fs::create_directory(Path, Error);
    }
    // The create calls return false for a folder that already exists, so the answer comes from
    // looking at the disk afterwards.
    return DirectoryExists(Path);
}

bool IFileManager::DirectoryExists(const TCHAR* Path) const
{
    std::error_code Error;
    return !IsEmptyPath(Path) && fs::is_directory(Path, Error);
}

bool IFileManager::FileExists(const TCHAR* Path) const
{
    std::error_code Error;
    return !IsEmptyPath(Path) && fs::is_regular_file(Path, Error);
}

bool IFileManager::Delete(const TCHAR* Filename, bool bRequireExists)
{
    if (IsEmptyPath(Filename))
    {
        return false;
    }
    std::error_code Error;
    // The link itself is examined, not its target: a link to a folder can be deleted, and a
    // dangling link counts as existing.
    const fs::file_status Status = fs::symlink_status(Filename, Error);
    if (!fs::exists(Status))
    {
        return !bRequireExists;
    }
    if (fs::is_directory(Status))
    {
        return false;
    }
    return fs::remove(Filename, Error);
}

void IFileManager::FindFiles(TArray<FString>& OutNames, const TCHAR* Directory, const TCHAR* Extension)
{
    OutNames.Reset();
    if (IsEmptyPath(Directory))
    {
        return;
    }
    const FString Suffix = ExtensionSuffix(Extension);
    std::error_code Error;
    // An error while opening or advancing ends the loop; names found before it are kept.
    for (fs::directory_iterator Entry(Directory, Error), End; !Error && Entry != End; Entry.increment(Error))
    {
        std::error_code StatusError;
        if (!Entry->is_regular_file(StatusError))
        {
            continue;
        }
        FString Name(Entry->path().filename().string());
        // The length test leaves out a file named just ".json" when the suffix is ".json".
        if (Suffix.IsEmpty() || (Name.Len() > Suffix.Len() && Name.EndsWith(Suffix, ESearchCase::IgnoreCase)))
        {
            OutNames.Add(std::move(Name));
        }
    }
    OutNames.Sort([](const FString& A, const FString& B) {
        const int32 Order = A.Compare(B, ESearchCase::IgnoreCase);
        // Names that differ only in case are ordered by exact comparison, so the result does not
        // depend on the order of the directory.
        return Order != 0 ? Order < 0 : A.Compare(B, ESearchCase::CaseSensitive) < 0;
    });
}

int64 IFileManager::FileSize(const TCHAR* Filename) const
{
    if (!FileExists(Filename))
    {
        return -1;
    }
    std::error_code Error;
    const std::uintmax_t Size = fs::file_size(Filename, Error);
    return Error ? -1 : static_cast<int64>(Size);
}
