// Shared by the data loaders' tests: a throw-away project folder for data files, and the log lines they write.
#pragma once

#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/String.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

// A project folder of its own while it lives: FPaths::ProjectDir() points at it, files go in with Write.
class FScopedTestProject
{
public:
    FScopedTestProject()
    {
        static int Counter = 0;
        Root = std::filesystem::temp_directory_path() /
               ("halcrest-data-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter));
        std::filesystem::create_directories(Root / "Data");
        FPaths::SetProjectDirForTesting(FString(Root.string().c_str()));
    }
    ~FScopedTestProject()
    {
        FPaths::SetProjectDirForTesting("");
        std::error_code Ignored;
        std::filesystem::remove_all(Root, Ignored);
    }
    FScopedTestProject(const FScopedTestProject&) = delete;
    FScopedTestProject& operator=(const FScopedTestProject&) = delete;

    // Writes Text to Data/<RelativePath>, making its folders.
    void Write(const std::string& RelativePath, const std::string& Text) const
    {
        const std::filesystem::path Path = Root / "Data" / RelativePath;
        std::filesystem::create_directories(Path.parent_path());
        std::ofstream(Path, std::ios::binary) << Text;
    }

private:
    std::filesystem::path Root;
};

// Warning and Error lines of the log while it lives, with their verbosity.
class FWarningAndErrorCapture : public FOutputDevice
{
public:
    struct FLine
    {
        std::string Text;
        ELogVerbosity::Type Verbosity;
    };

    FWarningAndErrorCapture() { FLogRouter::Get().AddOutputDevice(this); }
    ~FWarningAndErrorCapture() override { FLogRouter::Get().RemoveOutputDevice(this); }
    FWarningAndErrorCapture(const FWarningAndErrorCapture&) = delete;
    FWarningAndErrorCapture& operator=(const FWarningAndErrorCapture&) = delete;

    void Serialize(const char* Text, ELogVerbosity::Type Verbosity, const char* /*Category*/) override
    {
        if (Verbosity == ELogVerbosity::Warning || Verbosity == ELogVerbosity::Error)
        {
            Lines.push_back({Text, Verbosity});
        }
    }

    int Count(const std::string& Text) const
    {
        int Found = 0;
        for (const FLine& Line : Lines)
        {
            Found += Line.Text == Text ? 1 : 0;
        }
        return Found;
    }

    std::vector<FLine> Lines;
};
