// FHCRaidTerminal: what an unattended raid shows on the terminal: the raid's, the session's and the encounter's
// lines, and every warning and error; the log file keeps everything.
#pragma once

#include "Core/Log.h"

class FHCRaidTerminal : public FOutputDevice
{
public:
    // Takes the terminal over from the log's own stderr output until destroyed.
    FHCRaidTerminal();
    ~FHCRaidTerminal() override;
    FHCRaidTerminal(const FHCRaidTerminal&) = delete;
    FHCRaidTerminal& operator=(const FHCRaidTerminal&) = delete;

    // Whether a line goes to the terminal.
    static bool Shows(const char* Text, ELogVerbosity::Type Verbosity);

    void Serialize(const char* Text, ELogVerbosity::Type Verbosity, const char* Category) override;
};
