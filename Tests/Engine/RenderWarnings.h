// FRenderWarnings: the render module's warning lines while the object lives.
#pragma once

#include "Core/Array.h"
#include "Core/Log.h"
#include "Core/String.h"

#include <cstring>

// Puts itself on the log router for its whole life, and keeps the text only of LogRender lines
// logged at exactly Warning, so errors are not recorded.
class FRenderWarnings : public FOutputDevice
{
public:
    FRenderWarnings() { FLogRouter::Get().AddOutputDevice(this); }
    ~FRenderWarnings() override { FLogRouter::Get().RemoveOutputDevice(this); }
    // A copy would never have been added to the router by a constructor.
    FRenderWarnings(const FRenderWarnings&) = delete;
    FRenderWarnings& operator=(const FRenderWarnings&) = delete;

    void Serialize(const char* Text, ELogVerbosity::Type Verbosity, const char* Category) override
    {
        if (Verbosity == ELogVerbosity::Warning && std::strcmp(Category, "LogRender") == 0)
        {
            Lines.Add(Text);
        }
    }
    TArray<FString> Lines;
};
