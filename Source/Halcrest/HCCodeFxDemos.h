// The code-effect demos hc.CodeFx and hc.CodeFxSheet: waves and sheets of one code effect in front of the player.
#pragma once

#include "Core/CoreTypes.h"

// Copies a wave of hc.CodeFx may spawn; a larger count is cut to this with a log line.
inline constexpr int32 MaxCodeFxWaveCopies = 100;

// The counter the waves take their seeds from: 1 before the first wave, raised by 97 before each one; copy i of a
// wave has the seed counter + i.
int32 GetLatestCodeFxWaveSeed();
