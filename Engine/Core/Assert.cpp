// Failed checks and ensures: report through the log, then stop or go on.
#include "Core/Assert.h"

#include "Core/Format.h"
#include "Core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
std::vector<FDebug::FFatalErrorHandler>& FatalErrorHandlers()
{
    // Created on first use, so a handler can be registered during another source file's static
    // initialisation.
    static std::vector<FDebug::FFatalErrorHandler> Handlers;
    return Handlers;
}

std::string DescribeFailure(const char* Kind, const char* Expression, const char* File, int32 Line,
                            const char* Format, va_list Args)
{
    // The caller starts and ends Args; they are read only when a Format is given, and then form a
    // second line below the expression and its location.
    std::string Message = FormatArgs("%s failed: %s [File:%s] [Line: %d]", Kind, Expression, File, Line);
    if (Format != nullptr)
    {
        Message += "\n";
        Message += FormatVarArgs(Format, Args);
    }
    return Message;
}
}

void FDebug::AddFatalErrorHandler(FFatalErrorHandler Handler)
{
    FatalErrorHandlers().push_back(Handler);
}

void FDebug::Fatal(const char* Message)
{
    // Handlers run in the order they were added, before the message reaches stderr.
    for (FFatalErrorHandler Handler : FatalErrorHandlers())
    {
        Handler(Message);
    }
    std::fprintf(stderr, "Fatal error: %s\n", Message);
    // abort ends the process without unwinding or running destructors, so the output is flushed
    // first.
    std::fflush(stderr);
    std::abort();
}

void FDebug::AssertFailed(const char* Expression, const char* File, int32 Line, const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    const std::string Message = DescribeFailure("Assertion", Expression, File, Line, Format, Args);
    va_end(Args);
    // Logging comes before Fatal, which does not return.
    FLogRouter::Get().Serialize(Message.c_str(), ELogVerbosity::Error, "LogAssert");
    Fatal(Message.c_str());
}

bool FDebug::EnsureFailed(bool& bAlreadyReported, const char* Expression, const char* File, int32 Line,
                          const char* Format, ...)
{
    if (!bAlreadyReported)
    {
        // The flag belongs to one ensure site and is set before the message is built and logged,
        // so a repeat failure there, even during logging, reports nothing.
        bAlreadyReported = true;
        va_list Args;
        va_start(Args, Format);
        const std::string Message = DescribeFailure("Ensure condition", Expression, File, Line, Format, Args);
        va_end(Args);
        FLogRouter::Get().Serialize(Message.c_str(), ELogVerbosity::Error, "LogOutputDevice");
    }
    // This becomes the right-hand side of the || in ensure, so the whole expression reads false
    // even when nothing was logged.
    return false;
}
