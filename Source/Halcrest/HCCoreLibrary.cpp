// The core library version function.
#include "HCCoreLibrary.h"

int32 UHCCoreLibrary::GetCoreVersion()
{
    return 1;
}
