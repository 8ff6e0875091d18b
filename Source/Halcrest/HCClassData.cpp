// Reading a class file: the resource pool, then each ability's numbers, name and effect object.
#include "HCClassData.h"

#include "HCDataFile.h"

namespace
{
// Turns a parsed class object into the rules record and the matching display entries.
// ReadClassData starts from MakeDefaultClassDef, overwrites what the file gives, and appends to
// Definition.abilities and Entries in the same pass. One index therefore means the same slot in
// both, which any change to the loop must keep.
constexpr float DefaultResourceMax = 100.0f;
constexpr float DefaultRegenPerSecond = 5.0f;
constexpr float DefaultCooldownSeconds = 10.0f;
}

HalcrestCore::ClassDef MakeDefaultClassDef()
{
    HalcrestCore::ClassDef Definition;
    Definition.resource_max = DefaultResourceMax;
    Definition.regen_per_s = DefaultRegenPerSecond;
    return Definition;
}

FHCClassData ReadClassData(const FJsonObject& Root)
{
    FHCClassData Data;
    Data.Definition = MakeDefaultClassDef();
    Data.Definition.class_id = ReadDataInt(Root, "class_id", 0);
    // Without this object the pool keeps 100 and 5 from the default record; with only "max": 150
    // it becomes 150 and still regenerates 5.
    if (const TSharedPtr<FJsonObject> Resource = ReadDataObject(Root, "resource"))
    {
        Data.Definition.resource_max = ReadDataFloat(*Resource, "max", DefaultResourceMax);
        Data.Definition.regen_per_s = ReadDataFloat(*Resource, "regen_per_s", DefaultRegenPerSecond);
    }
    ForEachDataObject(Root, "abilities", [&Data](const FJsonObject& Ability) {
        HalcrestCore::AbilityDef Definition;
        Definition.id = ReadDataInt(Ability, "id", 0);
        Definition.cooldown_s = ReadDataFloat(Ability, "cooldown_s", DefaultCooldownSeconds);
        Definition.cost = ReadDataFloat(Ability, "cost", 0.0f);
        Definition.max_charges = ReadDataCount(Ability, "max_charges", 1);
        Data.Definition.abilities.push_back(Definition);

        FHCAbilityEntry Entry;
        Entry.Name = ReadDataString(Ability, "name");
        // Null is kept for an ability without an effect, so its slot still exists.
        Entry.Effect = ReadDataObject(Ability, "effect");
        Data.Entries.Add(Entry);
    });
    return Data;
}
