// FScratchFolder: a temporary folder for one test, removed with everything in it when the test ends.
#pragma once

#include "Core/Array.h"
#include "Core/String.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Makes a uniquely named folder under the system's temporary directory, resolves the caller's
// relative paths inside it, and deletes the whole tree on destruction.
class FScratchFolder
{
public:
    FScratchFolder()
    {
        std::string Template = (std::filesystem::temp_directory_path() / "HalcrestScratch-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer; on failure Root stays
        // empty, which is what IsValid reports.
        if (mkdtemp(Template.data()) != nullptr)
        {
            Root = Template;
        }
    }
    ~FScratchFolder()
    {
        std::error_code Error;
        // The error_code overload reports a failed removal through Error rather than by a
        // filesystem exception leaving the destructor.
        std::filesystem::remove_all(Root, Error);
    }
    FScratchFolder(const FScratchFolder&) = delete;
    FScratchFolder& operator=(const FScratchFolder&) = delete;

    bool IsValid() const { return !Root.empty(); }
    FString GetPath() const { return FString(Root.generic_string()) + "/"; }
    FString PathOf(const char* Relative) const { return FString((Root / Relative).generic_string()); }

    // Writes Bytes to Relative (its folders made as needed).
    void Write(const char* Relative, std::string_view Bytes) const
    {
        const std::filesystem::path Path = Root / Relative;
        std::filesystem::create_directories(Path.parent_path());
        std::ofstream(Path, std::ios::binary).write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    }
    void Write(const char* Relative, const TArray<uint8>& Bytes) const
    {
        // The bytes are only viewed, not copied, since the other overload finishes writing before
        // this call returns.
        Write(Relative, std::string_view(reinterpret_cast<const char*>(Bytes.GetData()), Bytes.Num()));
    }

private:
    std::filesystem::path Root;
};
