// The class file reader: any text gives a class whose slots and entries agree, that the class check judges, and
// whose kit, when the check passes, survives every use and tick; a class name is either safe or refused.
#include "FuzzSupport.h"

#include "HCClassData.h"
#include "HCDataFile.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const FString Text = FuzzInputText(Data, Size);
    // The first line also serves as a class name, which must never name a path outside its folder.
    const std::string Raw(*Text);
    const FString FirstLine(Raw.substr(0, Raw.find('\n')).c_str());
    if (IsSafeDataName(FirstLine))
    {
        FUZZ_REQUIRE(Raw.find_first_of("/\\.") >= Raw.find('\n'));
    }

    const TSharedPtr<FJsonObject> Root = ParseDataObject(Text);
    if (!Root)
    {
        return 0;
    }
    const FHCClassData Class = ReadClassData(*Root);
    FUZZ_REQUIRE(Class.Entries.Num() == static_cast<int32>(Class.Definition.abilities.size()));
    FUZZ_REQUIRE(std::isfinite(Class.Definition.resource_max) && std::isfinite(Class.Definition.regen_per_s));
    if (!HalcrestCore::ValidateClassDef(Class.Definition).empty())
    {
        return 0;
    }
    HalcrestCore::AbilityKit Kit = HalcrestCore::BuildAbilityKit(Class.Definition, {});
    for (const HalcrestCore::AbilityDef& Ability : Class.Definition.abilities)
    {
        Kit.TryUse(Ability.id);
        Kit.Tick(0.5f);
        FUZZ_REQUIRE(Kit.Charges(Ability.id) >= 0);
        FUZZ_REQUIRE(Kit.Resource() <= Kit.ResourceMax() + 1e-3f);
    }
    return 0;
}
