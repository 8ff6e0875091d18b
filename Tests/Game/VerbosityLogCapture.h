// The log lines of one verbosity while the capture lives, for tests that check what a failure says.
#pragma once

#include "Core/Log.h"

#include <string>
#include <vector>

class FVerbosityLogCapture : public FOutputDevice
{
public:
    explicit FVerbosityLogCapture(ELogVerbosity::Type InVerbosity) : Verbosity(InVerbosity)
    {
        FLogRouter::Get().AddOutputDevice(this);
    }
    ~FVerbosityLogCapture() override { FLogRouter::Get().RemoveOutputDevice(this); }
    FVerbosityLogCapture(const FVerbosityLogCapture&) = delete;
    FVerbosityLogCapture& operator=(const FVerbosityLogCapture&) = delete;

    void Serialize(const char* Text, ELogVerbosity::Type LineVerbosity, const char* /*Category*/) override
    {
        if (LineVerbosity == Verbosity)
        {
            Lines.emplace_back(Text);
        }
    }

    std::vector<std::string> Lines;

private:
    ELogVerbosity::Type Verbosity;
};
