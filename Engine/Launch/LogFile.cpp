// Writing log lines to the log file.
#include "Launch/LogFile.h"

#include "Core/FileManager.h"
#include "Core/Paths.h"

// Opens the file once in the constructor, writes through that one handle and closes it in the
// destructor. A null handle turns each write and the close into a no-op.
FLogFile::FLogFile(const FString& Path)
{
    IFileManager::Get().MakeDirectory(*FPaths::GetPath(Path), true);
    File = std::fopen(*Path, "w");
    if (File == nullptr)
    {
        std::fprintf(stderr, "Cannot write the log file %s; logging to the terminal only.\n", *Path);
    }
}

FLogFile::~FLogFile()
{
    if (File != nullptr)
    {
        std::fclose(File);
    }
}

void FLogFile::Serialize(const char* Text, ELogVerbosity::Type Verbosity, const char* Category)
{
    if (File != nullptr)
    {
        std::fprintf(File, "%s\n", FLogRouter::FormatLine(Text, Verbosity, Category).c_str());
        // Flushed line by line, so what was logged just before a crash has already left the
        // process's buffer.
        std::fflush(File);
    }
}
