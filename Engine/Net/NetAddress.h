// Where a client connects: "host[:port]" from the command line, checked before anything resolves it.
#pragma once

#include "Core/String.h"

inline constexpr int32 DefaultNetPort = 7777;

// Host: 1 to 253 characters of letters, digits, '.' and '-'. Port: decimal, 1 to 65535; DefaultPort without one.
// False with OutError (naming what is wrong), and the outputs untouched, for anything else.
bool ParseNetAddress(const FString& Text, int32 DefaultPort, FString& OutHost, int32& OutPort, FString& OutError);
// A port given on its own ("-port=N"): the same rule.
bool ParseNetPort(const FString& Text, int32& OutPort, FString& OutError);
