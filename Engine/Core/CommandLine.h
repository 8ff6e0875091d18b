// FCommandLine: the process's command line as one text, for the parse helpers to read switches and values from.
#pragma once

#include "Core/CoreTypes.h"

struct FCommandLine
{
    // Replaces the command line.
    static void Set(const TCHAR* NewCommandLine);
    // Replaces the command line with the arguments after the program name. An argument holding blanks or quotes
    // is quoted (its quotes and backslashes escaped) so that it reads back as one, exactly: -ExecCmds=a; b becomes
    // -ExecCmds="a; b", and an argument with an unclosed quote never reaches into the next one.
    static void Set(int32 ArgC, const char* const* ArgV);
    // The text stays valid until the next Set or Append.
    static const TCHAR* Get();
    // Adds text at the end, separated from what is there by a blank.
    static void Append(const TCHAR* Text);
};
