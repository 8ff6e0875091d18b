// Logging: categories with verbosities, UE_LOG, and the output devices that receive every line.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Format.h"

#include <string>
#include <vector>

namespace ELogVerbosity
{
// Carries a message from UE_LOG through its category's filter and the formatter to the router,
// which passes it to the output devices. Verbosities are ordered from most to least severe, and
// the filter compares their numbers, so the order of the enumerators is part of the logic.
// Filtering happens in the macro: code that calls FMsg::Logf or a device directly skips it.
enum Type : uint8
{
    NoLogging = 0,
    Fatal,
    Error,
    Warning,
    Display,
    Log,
    Verbose,
    VeryVerbose,
    All = VeryVerbose
};

const char* ToString(Type Verbosity);
}

class FLogCategoryBase
{
public:
    // The name is kept as a pointer, not copied, so it must outlive the category; the define
    // macros pass a string literal.
    FLogCategoryBase(const char* Name, ELogVerbosity::Type DefaultVerbosity)
        : Name(Name), Verbosity(DefaultVerbosity)
    {
    }

    const char* GetCategoryName() const { return Name; }
    ELogVerbosity::Type GetVerbosity() const { return Verbosity; }
    void SetVerbosity(ELogVerbosity::Type NewVerbosity) { Verbosity = NewVerbosity; }
    // A category at Log (5) lets Warning (3) through and suppresses Verbose (6). A message at
    // exactly the category's level passes.
    bool IsSuppressed(ELogVerbosity::Type MessageVerbosity) const { return MessageVerbosity > Verbosity; }

private:
    const char* Name;
    ELogVerbosity::Type Verbosity;
};

// Receives each log line; the text is the message alone, without time, frame or category.
class FOutputDevice
{
public:
    virtual ~FOutputDevice() = default;
    virtual void Serialize(const char* Text, ELogVerbosity::Type Verbosity, const char* Category) = 0;

    void Log(const char* Text) { Serialize(Text, ELogVerbosity::Log, "Cmd"); }
    // Arguments are taken by value, so a string literal arrives as a const char* rather than an
    // array. The formatted temporary lives until Log returns; a device that keeps the text must
    // copy it.
    template <typename... ArgTypes>
    void Logf(const char* Format, ArgTypes... Args)
    {
        StaticCheckFormatArgs<ArgTypes...>();
        Log(FormatArgs(Format, Args...).c_str());
    }
};

// Fans every line out to the registered devices; stderr is one of them from the start.
class FLogRouter : public FOutputDevice
{
public:
    static FLogRouter& Get();

    void AddOutputDevice(FOutputDevice* Device);
    void RemoveOutputDevice(FOutputDevice* Device);
    // Standard error is a flag, not an entry in Devices, so it is switched here and not through
    // RemoveOutputDevice.
    void SetStandardErrorEnabled(bool bEnabled) { bStandardError = bEnabled; }
    void Serialize(const char* Text, ELogVerbosity::Type Verbosity, const char* Category) override;

    // "[2026.12.19-02.52.58:123][  7]LogTemp: Display: text"
    static std::string FormatLine(const char* Text, ELogVerbosity::Type Verbosity, const char* Category);

private:
    std::vector<FOutputDevice*> Devices;
    bool bStandardError = true;
};

#define GLog (&FLogRouter::Get())

namespace FMsg
{
// Does not look at the category's verbosity; UE_LOG has done so before it calls.
template <typename... ArgTypes>
void Logf(const FLogCategoryBase& Category, ELogVerbosity::Type Verbosity, const char* Format, ArgTypes... Args)
{
    StaticCheckFormatArgs<ArgTypes...>();
    FLogRouter::Get().Serialize(FormatArgs(Format, Args...).c_str(), Verbosity, Category.GetCategoryName());
}
}

// Ignores the category's verbosity, so a fatal message cannot be silenced by SetVerbosity.
[[noreturn]] void LogFatalAndStop(const FLogCategoryBase& Category, const char* Text);

#define DECLARE_LOG_CATEGORY_EXTERN(CategoryName, DefaultVerbosity, CompileTimeVerbosity)                          \
    extern FLogCategoryBase CategoryName

// The identifier is turned into the printed name, so renaming a category also changes its log
// lines. DefaultVerbosity is the bare enumerator, such as Log, because the macro adds the
// ELogVerbosity scope.
#define DEFINE_LOG_CATEGORY_WITH_VERBOSITY(CategoryName, DefaultVerbosity)                                          \
    FLogCategoryBase CategoryName(#CategoryName, ELogVerbosity::DefaultVerbosity)

#define DEFINE_LOG_CATEGORY(CategoryName) DEFINE_LOG_CATEGORY_WITH_VERBOSITY(CategoryName, Log)

// The static keyword keeps the category private to one source file, so it needs no extern
// declaration.
#define DEFINE_LOG_CATEGORY_STATIC(CategoryName, DefaultVerbosity, CompileTimeVerbosity)                           \
    static FLogCategoryBase CategoryName(#CategoryName, ELogVerbosity::DefaultVerbosity)

// The arguments sit inside the branches, so a suppressed message neither formats nor evaluates
// them; they must have no side effects the program needs. The do/while makes the macro one
// statement, usable in an if without braces, and __VA_OPT__ drops the comma when there are no
// arguments.
#define UE_LOG(CategoryName, Verbosity, Format, ...)                                                                \
    do                                                                                                              \
    {                                                                                                               \
        if constexpr (ELogVerbosity::Verbosity == ELogVerbosity::Fatal)                                             \
        {                                                                                                           \
            LogFatalAndStop(CategoryName, FormatArgs(Format __VA_OPT__(, ) __VA_ARGS__).c_str());                 \
        }                                                                                                           \
        else if (!(CategoryName).IsSuppressed(ELogVerbosity::Verbosity))                                            \
        {                                                                                                           \
            FMsg::Logf(CategoryName, ELogVerbosity::Verbosity, Format __VA_OPT__(, ) __VA_ARGS__);                  \
        }                                                                                                           \
    } while (false)

// Each extern here needs its one matching definition in a source file; Log.cpp defines these two
// with Log as their starting verbosity.
DECLARE_LOG_CATEGORY_EXTERN(LogTemp, Log, All);
DECLARE_LOG_CATEGORY_EXTERN(LogCore, Log, All);
