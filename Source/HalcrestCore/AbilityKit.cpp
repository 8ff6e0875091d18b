// Class ability kits: building with modifiers, use, recharge and the class check.
#include "HalcrestCore/AbilityKit.h"

#include "HalcrestCore/NumericRules.h"

#include <climits>
#include <cmath>

namespace HalcrestCore
{
namespace
{
// Product of the values of every modifier of the kind; class-wide kinds pass bAnyAbility.
float ModifierProduct(const std::vector<AbilityModifier>& Modifiers, AbilityModifierKind Kind, bool bAnyAbility,
                      int32_t AbilityId)
{
    // Starts at 1, so a list with no match leaves the class value unchanged. Matches multiply
    // together: cooldown values 0.9 and 0.8 give 0.72.
    float Product = 1.0f;
    for (const AbilityModifier& Modifier : Modifiers)
    {
        if (Modifier.kind == Kind && (bAnyAbility || Modifier.ability_id == AbilityId))
        {
            Product *= Modifier.value;
        }
    }
    return Product;
}

// Sum of the ability's extra charges, each rounded half away from zero; never negative. A value that
// is not a number adds nothing, and the sum is clamped to the counter's range.
uint32_t ExtraCharges(const std::vector<AbilityModifier>& Modifiers, int32_t AbilityId)
{
    double Sum = 0.0;
    for (const AbilityModifier& Modifier : Modifiers)
    {
        // Negative values count too, so 2 and -3 sum to -1, which ends as 0 extra charges. Halves
        // move away from zero: 1.5 adds 2 and -0.5 adds -1.
        if (Modifier.kind == AbilityModifierKind::extra_charge && Modifier.ability_id == AbilityId)
        {
            const float Rounded = std::round(Modifier.value);
            if (!std::isnan(Rounded))
            {
                Sum += Rounded;
            }
        }
    }
    return ClampToCount<uint32_t>(Sum);
}
}

// Works on copies, so the class record can be shared between kits. It does not run
// ValidateClassDef; a class with duplicate ids still builds, but the id-based methods then reach
// only the first of them.
AbilityKit BuildAbilityKit(const ClassDef& Class, const std::vector<AbilityModifier>& Modifiers)
{
    AbilityKit Kit;
    const float ResourceMax =
        ModifierProduct(Modifiers, AbilityModifierKind::resource_max, true, 0) * Class.resource_max;
    // A negative or NaN maximum fails the comparison and becomes 0, which keeps a bad modifier
    // from spreading into the resource.
    Kit.resource_max = ResourceMax >= 0.0f ? ResourceMax : 0.0f;
    Kit.regen_per_s = ModifierProduct(Modifiers, AbilityModifierKind::resource_regen, true, 0) * Class.regen_per_s;
    Kit.resource = Kit.resource_max;

    Kit.abilities.reserve(Class.abilities.size());
    Kit.charges.reserve(Class.abilities.size());
    // Pushes one entry to both vectors per class ability, in class order. The other methods index
    // abilities and charges with the same slot, so the two must stay the same length.
    for (const AbilityDef& Base : Class.abilities)
    {
        AbilityDef Ability = Base;
        Ability.cooldown_s =
            Base.cooldown_s * ModifierProduct(Modifiers, AbilityModifierKind::cooldown_multiplier, false, Base.id);
        Ability.cost = Base.cost * ModifierProduct(Modifiers, AbilityModifierKind::cost_multiplier, false, Base.id);
        // The extra count is unsigned, so modifiers can raise the charge limit but not lower it
        // below the class value.
        Ability.max_charges = AddSaturated(Base.max_charges, ExtraCharges(Modifiers, Base.id));
        Kit.abilities.push_back(Ability);
        Kit.charges.push_back(static_cast<float>(Ability.max_charges));
    }
    return Kit;
}

// A linear search, so with duplicate ids the lowest slot wins. The not-found result equals the
// size and is not a valid index; callers must test it before reading charges or abilities.
size_t AbilityKit::IndexOf(int Id) const
{
    for (size_t Index = 0; Index < abilities.size(); ++Index)
    {
        if (abilities[Index].id == Id)
        {
            return Index;
        }
    }
    return abilities.size();
}

bool AbilityKit::CanUse(int Id) const
{
    const size_t Index = IndexOf(Id);
    // The index test comes first because the other two read the vectors. A cost equal to the
    // resource is affordable, while a NaN cost compares false and blocks the use.
    return Index < abilities.size() && charges[Index] >= 1.0f && abilities[Index].cost <= resource;
}

bool AbilityKit::TryUse(int Id)
{
    if (!CanUse(Id))
    {
        return false;
    }
    // CanUse has already proved that the id exists, so this index needs no further test. Taking 1
    // from a charge of 1.75 leaves 0.75, which keeps the progress towards the next charge.
    const size_t Index = IndexOf(Id);
    charges[Index] -= 1.0f;
    resource -= abilities[Index].cost;
    return true;
}

int AbilityKit::Charges(int Id) const
{
    const size_t Index = IndexOf(Id);
    // The negated comparison also sends a NaN charge to 0, so it never reaches the integer cast. A
    // charge of 0.9 counts as none, and 2.7 as 2.
    if (Index == abilities.size() || !(charges[Index] >= 1.0f))
    {
        return 0;
    }
    // 2^31 is the first float beyond the int range.
    return charges[Index] >= 2147483648.0f ? INT_MAX : static_cast<int>(charges[Index]);
}

float AbilityKit::CooldownRemaining(int Id) const
{
    const size_t Index = IndexOf(Id);
    if (Index == abilities.size())
    {
        return 0.0f;
    }
    const float Cooldown = abilities[Index].cooldown_s;
    // An ability without a positive cooldown reports 0, as does one with a whole charge ready.
    if (!(Cooldown > 0.0f) || charges[Index] >= 1.0f)
    {
        return 0.0f;
    }
    // The missing share of one charge times the cooldown: a charge of 0.25 with an 8 s cooldown
    // leaves 0.75 * 8 = 6 s. This matches the rate at which Tick recharges.
    return (1.0f - charges[Index]) * Cooldown;
}

void AbilityKit::Tick(float Dt)
{
    // Written as a negation so that NaN is caught together with negative steps; a plain Dt < 0
    // test would let NaN into the resource and charges.
    if (!(Dt > 0.0f))
    {
        Dt = 0.0f;
    }
    resource = resource + Dt * regen_per_s;
    if (resource > resource_max)
    {
        resource = resource_max;
    }
    for (size_t Index = 0; Index < abilities.size(); ++Index)
    {
        const AbilityDef& Ability = abilities[Index];
        // The cooldown test guards the division below. An ability whose cooldown is not positive
        // gets no recharge here.
        if (Ability.cooldown_s > 0.0f && Ability.max_charges != 0)
        {
            const float Full = static_cast<float>(Ability.max_charges);
            // One cooldown restores one charge whatever the maximum is: 2 s of an 8 s cooldown
            // adds 0.25. A long step can restore several charges at once.
            charges[Index] += Dt / Ability.cooldown_s;
            // No progress is stored above the maximum, so after a use from full the next charge
            // takes a whole cooldown.
            if (charges[Index] > Full)
            {
                charges[Index] = Full;
            }
        }
    }
}

// Checks the class values before modifiers and goes on after a problem, so one call can return
// several messages for the same ability.
std::vector<std::string> ValidateClassDef(const ClassDef& Class)
{
    std::vector<std::string> Messages;
    // The negated form reports a NaN maximum as well as zero and negative ones.
    if (!(Class.resource_max > 0.0f))
    {
        Messages.emplace_back("resource max must be positive");
    }
    for (size_t Index = 0; Index < Class.abilities.size(); ++Index)
    {
        const AbilityDef& Ability = Class.abilities[Index];
        const std::string Id = IdText(Ability.id);
        // Looks only at earlier slots and stops at the first match, so each repeat is reported
        // once: ids 7, 7, 7 give two messages.
        for (size_t Earlier = 0; Earlier < Index; ++Earlier)
        {
            if (Class.abilities[Earlier].id == Ability.id)
            {
                Messages.push_back("duplicate ability id " + Id);
                break;
            }
        }
        if (Ability.cooldown_s < 0.1f)
        {
            Messages.push_back("cooldown below 0.1s: ability " + Id);
        }
        // Negated so that a NaN cost is reported too. A cost equal to the maximum passes, just as
        // CanUse accepts it with a full resource.
        if (!(Ability.cost <= Class.resource_max))
        {
            Messages.push_back("cost above resource max: ability " + Id);
        }
        if (Ability.max_charges == 0)
        {
            Messages.push_back("zero charges: ability " + Id);
        }
    }
    return Messages;
}
}
