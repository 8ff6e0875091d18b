// Light scans over JSON text that the parser cannot do itself: positions, nesting depth, overflowing numbers.
#pragma once

#include "Core/CoreTypes.h"

#include <string>
#include <string_view>

namespace JsonTextScan
{
struct FTextPosition
{
    int32 Line = 1;
    int32 Column = 1;
};

// The 1-based line and column of the byte at ByteOffset (the end of the text when past it); columns count
// characters, not bytes.
FTextPosition LocateByteOffset(std::string_view Text, size_t ByteOffset);

// The offset of the first '{' or '[' that opens nesting level MaxDepth + 1, outside strings; npos when none.
size_t FindOpeningBeyondDepth(std::string_view Text, int32 MaxDepth);

// Replaces every number whose magnitude is too large for a double with a 0 padded by blanks, so that it reads
// as 0 and every other byte keeps its offset. Returns how many numbers were replaced.
int32 ZeroOverflowingNumbers(std::string& Text);
}
