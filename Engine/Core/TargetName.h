// The build target's name ("Halcrest"), which the executable's game code registers during static initialisation;
// the process names its log file after it.
#pragma once

#include "Core/String.h"

// Empty until a target name is registered.
const FString& GetTargetName();

struct FTargetNameRegistrar
{
    explicit FTargetNameRegistrar(const char* Name);
};

#define IMPLEMENT_TARGET_NAME_REGISTRATION(Name)                                                                    \
    namespace                                                                                                       \
    {                                                                                                               \
    FTargetNameRegistrar TargetNameRegistrar(Name);                                                                 \
    }
