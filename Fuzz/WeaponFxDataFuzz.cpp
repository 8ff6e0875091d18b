// The weapon effects reader: any text fills the three effect names of a weapon or leaves them as they were.
#include "FuzzSupport.h"

#include "HCDataFile.h"
#include "HCWeaponFxData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const TSharedPtr<FJsonObject> Root = ParseDataObject(FuzzInputText(Data, Size));
    if (!Root)
    {
        return 0;
    }
    for (const char* WeaponId : {"rifle", "smg", "cannon", "unknown"})
    {
        FString Muzzle;
        FString Tracer;
        FString Impact;
        FindWeaponFxNames(*Root, FName(WeaponId), Muzzle, Tracer, Impact);
        FUZZ_REQUIRE(Muzzle.Len() <= static_cast<int32>(Size) && Tracer.Len() <= static_cast<int32>(Size) &&
                     Impact.Len() <= static_cast<int32>(Size));
    }
    return 0;
}
