// The log lines of one verbosity while the capture lives, for tests that check what a failure says.
#pragma once

#include "Core/Log.h"

#include <string>
#include <vector>

class FLogLineCapture : public FOutputDevice
{
public:
    explicit FLogLineCapture(ELogVerbosity::Type InVerbosity) : Verbosity(InVerbosity)
    {
        FLogRouter::Get().AddOutputDevice(this);
    }
    ~FLogLineCapture() override { FLogRouter::Get().RemoveOutputDevice(this); }
    FLogLineCapture(const FLogLineCapture&) = delete;
    FLogLineCapture& operator=(const FLogLineCapture&) = delete;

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
