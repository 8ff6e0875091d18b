// The registered build-target name.
#include "Core/TargetName.h"

namespace
{
// Constructed on first use, so a registrar in any translation unit finds it.
FString& TargetName()
{
    static FString Name;
    return Name;
}
}

const FString& GetTargetName()
{
    return TargetName();
}

FTargetNameRegistrar::FTargetNameRegistrar(const char* Name)
{
    TargetName() = Name;
}
