// FParse: switches, key=value pairs and tokens read from a command line or a console line.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/String.h"

// Tokens are separated by blanks; a double-quoted stretch belongs to its token, blanks and all ("-a="x y""), and
// runs to the end of the text when it is not closed. Inside a quoted stretch \" is a quote and \\ a backslash
// that belong to the value ("-ExecCmds="say \"a b\"""), which is how FCommandLine keeps an argument's quotes.
struct FParse
{
    // True when a token is exactly Param after one '-' or '/', ignoring case: "-HCNetTest" or "/hcnettest", never
    // "-HCNetTestQuit" nor "-HCNetTest=1".
    static bool Param(const TCHAR* Stream, const TCHAR* Param);

    // Finds the first token that begins with Match (after a '-' or '/' unless Match has one itself), ignoring
    // case, and reads the rest of that token with its quotes removed: Value("-ExecCmds=\"a; b\"", "ExecCmds=")
    // gives "a; b". False, leaving Value alone, when no token matches.
    static bool Value(const TCHAR* Stream, const TCHAR* Match, FString& Value);
    // The numeric forms also fail, leaving Value alone, when the text is not a whole number in decimal form.
    // Integers beyond the target's range are clamped to it; a number that is not finite reads as 0.
    static bool Value(const TCHAR* Stream, const TCHAR* Match, int32& Value);
    static bool Value(const TCHAR* Stream, const TCHAR* Match, float& Value);
    static bool Value(const TCHAR* Stream, const TCHAR* Match, double& Value);
    static bool Value(const TCHAR* Stream, const TCHAR* Match, bool& bValue) { return Bool(Stream, Match, bValue); }

    // Reads Match's value as a switch state: true, yes, on or 1; false, no, off or 0 (ignoring case). False,
    // leaving bOnOff alone, for anything else.
    static bool Bool(const TCHAR* Stream, const TCHAR* Match, bool& bOnOff);

    // Reads the next token with its quotes removed and moves Stream past it; false at the end of the text.
    static bool Token(const TCHAR*& Stream, FString& OutToken);
};
