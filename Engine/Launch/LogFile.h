// The log file device: every log line, formatted as on the terminal, appended to Saved/Logs/Halcrest.log.
#pragma once

#include "Core/Log.h"
#include "Core/String.h"

#include <cstdio>

class FLogFile final : public FOutputDevice
{
public:
    // Opens (and truncates) the file, making its folder; a file that cannot be opened is reported once on the
    // terminal and logging goes on without it.
    explicit FLogFile(const FString& Path);
    ~FLogFile() override;
    FLogFile(const FLogFile&) = delete;
    FLogFile& operator=(const FLogFile&) = delete;

    void Serialize(const char* Text, ELogVerbosity::Type Verbosity, const char* Category) override;

private:
    FILE* File = nullptr;
};
