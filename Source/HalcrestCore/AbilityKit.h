// Class ability kits: the class records, talent modifiers, the run-time kit and the class check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace HalcrestCore
{
// One ability; the same record serves the class definition and the kit's modified copy.
struct AbilityDef
{
    int32_t id = 0;
    float cooldown_s = 0.0f;
    float cost = 0.0f;
    uint32_t max_charges = 0;
};

// One class as loaded from its data file; an ability's position in `abilities` is its slot.
struct ClassDef
{
    int32_t class_id = 0;
    float resource_max = 0.0f;
    float regen_per_s = 0.0f;
    std::vector<AbilityDef> abilities;
};

// The kind names are those of the talent data file.
enum class AbilityModifierKind : int32_t
{
    cooldown_multiplier = 0, // per ability: cooldown_s *= value
    cost_multiplier = 1,     // per ability: cost *= value
    extra_charge = 2,        // per ability: max_charges += round(value)
    resource_max = 3,        // whole class: resource maximum *= value
    resource_regen = 4,      // whole class: regeneration *= value
};

// One change granted by a talent; `ability_id` is ignored by the class-wide kinds.
struct AbilityModifier
{
    AbilityModifierKind kind = AbilityModifierKind::cooldown_multiplier;
    int32_t ability_id = 0;
    float value = 0.0f;
};

// The run-time state of one character's kit. Charges are fractional: the integer part is usable,
// the fraction is the progress of the next charge.
struct AbilityKit
{
    std::vector<AbilityDef> abilities;
    std::vector<float> charges;
    float resource = 0.0f;
    float resource_max = 0.0f;
    float regen_per_s = 0.0f;

    // True when the ability holds a whole charge and its cost does not exceed the resource.
    bool CanUse(int Id) const;
    // Takes one charge and the cost when CanUse holds; otherwise changes nothing.
    bool TryUse(int Id);
    // Whole charges held; 0 for an unknown id.
    int Charges(int Id) const;
    // Seconds until the first whole charge; 0 while one is held or for an unknown id.
    float CooldownRemaining(int Id) const;
    // Regenerates the resource and recharges by Dt seconds (negative or NaN counts as 0).
    void Tick(float Dt);
    // Slot of the first ability with the id, or the number of abilities when there is none.
    size_t IndexOf(int Id) const;

    float Resource() const { return resource; }
    float ResourceMax() const { return resource_max; }
    float RegenPerSecond() const { return regen_per_s; }
};

// Builds a full kit from the class with the modifiers applied (their order does not matter).
AbilityKit BuildAbilityKit(const ClassDef& Class, const std::vector<AbilityModifier>& Modifiers);

// Every problem of the class as loaded, in check order; empty when valid.
std::vector<std::string> ValidateClassDef(const ClassDef& Class);
}
