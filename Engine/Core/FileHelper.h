// FFileHelper: whole files read into text, bytes or lines, and text written to a file in one piece.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/String.h"

struct FFileHelper
{
    // The Load... forms read a regular file whole; they fail, leaving Result alone, when it cannot be read.
    // Text drops a leading UTF-8 byte-order mark.
    static bool LoadFileToString(FString& Result, const TCHAR* Filename);
    static bool LoadFileToArray(TArray<uint8>& Result, const TCHAR* Filename);
    // One entry per line, without its line break ("\n" or "\r\n"); a final line break ends the last line.
    static bool LoadFileToStringArray(TArray<FString>& Result, const TCHAR* Filename);

    // Writes the text as UTF-8 into a temporary file beside Filename and renames it over Filename, so that the
    // file holds either its old content or the whole new text. False (with a Warning) when that fails, for
    // example when the folder does not exist.
    static bool SaveStringToFile(const FString& String, const TCHAR* Filename);
};
