// printf-style formatting with the "%hs" synonym rewritten before the C library sees it.
#include "Core/Format.h"

#include <cstdio>
#include <string_view>

namespace
{
// Copies the format, dropping an 'h' length modifier that stands directly before 's'.
std::string NormaliseFormat(const char* Format)
{
    std::string Result;
    for (const char* Cursor = Format; *Cursor != '\0'; ++Cursor)
    {
        Result.push_back(*Cursor);
        if (*Cursor != '%')
        {
            continue;
        }
        ++Cursor;
        if (*Cursor == '%')
        {
            // Both signs of "%%" are consumed together, so the second cannot start a conversion.
            Result.push_back('%');
            continue;
        }
        // Flags, width and precision are copied first, so that "%-10hs" is recognised and becomes
        // "%-10s".
        while (*Cursor != '\0' && std::string_view("-+ #0123456789.*").find(*Cursor) != std::string_view::npos)
        {
            Result.push_back(*Cursor++);
        }
        // Other uses of 'h', such as "%hd", pass through unchanged.
        if (Cursor[0] == 'h' && Cursor[1] == 's')
        {
            ++Cursor;
        }
        // A format ending inside a conversion must stop here, or the loop's increment would step
        // past the terminator.
        if (*Cursor == '\0')
        {
            break;
        }
        Result.push_back(*Cursor);
    }
    return Result;
}
}

std::string FormatVarArgs(const char* Format, va_list Args)
{
    if (Format == nullptr)
    {
        return {};
    }
    const std::string Normalised = NormaliseFormat(Format);
    va_list Measure;
    // A va_list can be walked only once, so measuring uses a copy and leaves Args for the real
    // write.
    va_copy(Measure, Args);
    const int Length = std::vsnprintf(nullptr, 0, Normalised.c_str(), Measure);
    va_end(Measure);
    if (Length <= 0)
    {
        return {};
    }
    std::string Result(static_cast<size_t>(Length), '\0');
    // The extra byte is the terminator, which lands on the string's own closing null.
    std::vsnprintf(Result.data(), Result.size() + 1, Normalised.c_str(), Args);
    return Result;
}

std::string FormatArgs(const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    std::string Result = FormatVarArgs(Format, Args);
    va_end(Args);
    return Result;
}
