// IFileManager: folders and files on disk: existence, creation, deletion, listing and sizes.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/String.h"

class IFileManager
{
public:
    static IFileManager& Get();

    // True when the folder exists afterwards; with bTree the missing parents are made as well.
    bool MakeDirectory(const TCHAR* Path, bool bTree = false);
    bool DirectoryExists(const TCHAR* Path) const;
    // True for a regular file (or a link to one).
    bool FileExists(const TCHAR* Path) const;
    // Deletes a file (never a folder). True when it is gone afterwards; with bRequireExists a missing file fails.
    bool Delete(const TCHAR* Filename, bool bRequireExists = false);
    // The names (without folder) of the files in Directory whose extension is Extension ("json", ".json" or
    // "*.json"; null, empty or "*" for all), ignoring case, sorted by name.
    void FindFiles(TArray<FString>& OutNames, const TCHAR* Directory, const TCHAR* Extension = nullptr);
    // The size in bytes of a regular file; -1 when there is none.
    int64 FileSize(const TCHAR* Filename) const;
};
