// The view-model reader: any weapon entry gives finite kick tunings and reload stages.
#include "FuzzSupport.h"

#include "HCDataFile.h"
#include "HCViewModelData.h"

#include <cmath>

namespace
{
// One NaN or infinity on an axis is enough to fail the whole triple.
bool AllFinite(const std::array<float, 3>& Triple)
{
    return std::isfinite(Triple[0]) && std::isfinite(Triple[1]) && std::isfinite(Triple[2]);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const TSharedPtr<FJsonObject> Root = ParseDataObject(FuzzInputText(Data, Size));
    // Text that gives no object ends the run here, since there is nothing for the reader to judge.
    if (!Root)
    {
        return 0;
    }
    // The root object itself stands in for one weapon's entry, so the input needs no weapon name
    // around it.
    const ViewModelData Weapon = ParseViewModelWeapon(*Root);
    FUZZ_REQUIRE(AllFinite(Weapon.kick.pos_kick_cm) && AllFinite(Weapon.kick.rot_kick_deg) &&
                 AllFinite(Weapon.kick.max_pos_cm) && AllFinite(Weapon.kick.max_rot_deg));
    FUZZ_REQUIRE(std::isfinite(Weapon.kick.stiffness) && std::isfinite(Weapon.kick.damping_ratio));
    // A reload without keys passes: the loop has nothing to check.
    for (const HalcrestCore::PoseKey& Key : Weapon.reload.keys)
    {
        FUZZ_REQUIRE(std::isfinite(Key.at) && AllFinite(Key.pos_cm) && AllFinite(Key.rot_deg));
    }
    return 0;
}
