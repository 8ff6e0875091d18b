// The log router, its line format, and the engine's own categories.
#include "Core/Log.h"

#include "Core/Assert.h"
#include "Core/CoreGlobals.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

// Sends each message to stderr as a formatted line and to the registered devices as bare text. One
// router, built on first use, holds the device list, and fatal messages pass through it before the
// program is stopped.
DEFINE_LOG_CATEGORY(LogTemp);
DEFINE_LOG_CATEGORY(LogCore);

uint64 GFrameCounter = 0;

const char* ELogVerbosity::ToString(Type Verbosity)
{
    switch (Verbosity)
    {
    case Fatal:
        return "Fatal";
    case Error:
        return "Error";
    case Warning:
        return "Warning";
    case Display:
        return "Display";
    case Log:
        return "Log";
    case Verbose:
        return "Verbose";
    case VeryVerbose:
        return "VeryVerbose";
    case NoLogging:
        break;
    }
    // Reached by NoLogging and by values outside the enum; All shares its value with VeryVerbose
    // and prints that name.
    return "NoLogging";
}

FLogRouter& FLogRouter::Get()
{
    static FLogRouter Router;
    return Router;
}

// Null and already registered devices are ignored, so a device gets each line once. The router
// keeps the bare pointer and does not own it: a device must be removed before it is destroyed.
void FLogRouter::AddOutputDevice(FOutputDevice* Device)
{
    if (Device != nullptr && std::find(Devices.begin(), Devices.end(), Device) == Devices.end())
    {
        Devices.push_back(Device);
    }
}

void FLogRouter::RemoveOutputDevice(FOutputDevice* Device)
{
    Devices.erase(std::remove(Devices.begin(), Devices.end(), Device), Devices.end());
}

void FLogRouter::Serialize(const char* Text, ELogVerbosity::Type Verbosity, const char* Category)
{
    if (bStandardError)
    {
        const std::string Line = FormatLine(Text, Verbosity, Category);
        std::fprintf(stderr, "%s\n", Line.c_str());
    }
    // A device may remove itself while it handles the line.
    const std::vector<FOutputDevice*> Snapshot = Devices;
    // A device added during this loop gets only later lines; one removed during it is still
    // called, so it must outlive the loop.
    for (FOutputDevice* Device : Snapshot)
    {
        Device->Serialize(Text, Verbosity, Category);
    }
}

std::string FLogRouter::FormatLine(const char* Text, ELogVerbosity::Type Verbosity, const char* Category)
{
    using namespace std::chrono;
    const auto Now = system_clock::now();
    const std::time_t Seconds = system_clock::to_time_t(Now);
    const int Milliseconds = static_cast<int>(duration_cast<milliseconds>(Now.time_since_epoch()).count() % 1000);
    std::tm Utc{};
    gmtime_r(&Seconds, &Utc);
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. The frame is cut to three
    // digits, so frame 12345 shows as 345.
    std::string Line = FormatArgs("[%04d.%02d.%02d-%02d.%02d.%02d:%03d][%3llu]%s: ", Utc.tm_year + 1900, Utc.tm_mon + 1,
                                  Utc.tm_mday, Utc.tm_hour, Utc.tm_min, Utc.tm_sec, Milliseconds,
                                  static_cast<unsigned long long>(GFrameCounter % 1000), Category);
    // Plain Log lines carry no verbosity label, so a line without one is of that level.
    if (Verbosity != ELogVerbosity::Log)
    {
        Line += ELogVerbosity::ToString(Verbosity);
        Line += ": ";
    }
    Line += Text;
    return Line;
}

void LogFatalAndStop(const FLogCategoryBase& Category, const char* Text)
{
    // Logged first because nothing after FDebug::Fatal runs; this function is declared noreturn
    // and relies on that call not returning.
    FLogRouter::Get().Serialize(Text, ELogVerbosity::Fatal, Category.GetCategoryName());
    FDebug::Fatal(Text);
}
