// The unattended raid's terminal filter.
#include "HCRaidTerminal.h"

#include <cstdio>
#include <cstring>

namespace
{
// The lines that tell the raid's story; the shots, cues and effects that come by the hundred stay in the log file.
constexpr const char* ShownPrefixes[] = {"HC_RAID ", "HC_SESSION ", "HC_ENC ", "HC_LOOT "};
}

FHCRaidTerminal::FHCRaidTerminal()
{
    GLog->SetStandardErrorEnabled(false);
    GLog->AddOutputDevice(this);
}

FHCRaidTerminal::~FHCRaidTerminal()
{
    GLog->RemoveOutputDevice(this);
    GLog->SetStandardErrorEnabled(true);
}

bool FHCRaidTerminal::Shows(const char* Text, ELogVerbosity::Type Verbosity)
{
    if (Verbosity <= ELogVerbosity::Warning)
    {
        return true;
    }
    for (const char* Prefix : ShownPrefixes)
    {
        if (std::strncmp(Text, Prefix, std::strlen(Prefix)) == 0)
        {
            return true;
        }
    }
    return false;
}

void FHCRaidTerminal::Serialize(const char* Text, ELogVerbosity::Type Verbosity, const char* Category)
{
    if (Shows(Text, Verbosity))
    {
        std::fprintf(stderr, "%s\n", FLogRouter::FormatLine(Text, Verbosity, Category).c_str());
    }
}
