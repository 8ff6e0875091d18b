// The gains of the boss's cue sounds, read once per process from "Data/audio/mix.json".
#pragma once

#include "Core/Map.h"
#include "Core/String.h"

// Cue name → gain in decibels, names compared ignoring case.
using FHCCueGainTable = TMap<FString, float>;

// The `sounds` member of a gains file's text: each numeric member becomes an entry; text that is not a JSON
// object, or has no `sounds` object, gives an empty table.
FHCCueGainTable ParseCueGains(const FString& Text);

// The process's table: the first call marks it loaded, then reads the project's gains file once; a file that
// cannot be read leaves it empty for good, and nothing is logged.
const FHCCueGainTable& GetBossCueGains();

// The volume a cue plays at: 10^(dB / 20) of its entry, 1 for a cue without one.
float GetBossCueVolume(const FHCCueGainTable& Gains, const FString& Cue);
