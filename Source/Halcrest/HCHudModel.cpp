// Gathering the HUD model from the character's vitals, weapon and abilities and from the boss.
#include "HCHudModel.h"

#include "HCAbilityComponent.h"
#include "HCAttributeSet.h"
#include "HCBoss.h"
#include "HCPlayerCharacter.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"

// Copies what the HUD shows out of the character's components and the boss into a fresh record
// returned by value. Character, vitals, attributes, weapon, abilities and boss are tested for null
// separately, so one absent source skips just its own block and the rest is still filled. Health,
// shield and resource maxima start at 1 rather than 0, so a ratio taken from an unfilled record is
// 0 and not a division by zero.
FHCHudModel BuildHudModel(const AHCPlayerCharacter* Character, const AHCBoss* Boss, float Dps)
{
    FHCHudModel Model;
    Model.Dps = Dps;
    if (Character != nullptr)
    {
        if (const UHCVitalsComponent* Vitals = Character->GetVitals())
        {
            if (const UHCAttributeSet* Attributes = Vitals->GetAttributes())
            {
                Model.Health = Attributes->GetHealth();
                Model.MaxHealth = Attributes->GetMaxHealth();
                Model.Shield = Attributes->GetShield();
                Model.MaxShield = Attributes->GetMaxShield();
                // This stands inside the attributes test, so vitals without an attribute set leave
                // bAlive at its default of true.
                Model.bAlive = !Vitals->IsDead();
            }
        }
        if (const UHCWeaponComponent* Weapon = Character->GetWeapon())
        {
            Model.Ammo = Weapon->GetAmmo();
            Model.MagazineSize = Weapon->Definition.MagazineSize;
            Model.bReloading = Weapon->IsReloading();
        }
        if (const UHCAbilityComponent* Abilities = Character->GetAbilities())
        {
            Model.Resource = Abilities->GetResource();
            Model.ResourceMax = Abilities->GetResourceMax();
            // Entries are added in slot order to an empty array, so an entry's index in
            // Model.Abilities is its slot number.
            for (int32 Slot = 0; Slot < Abilities->GetAbilityCount(); ++Slot)
            {
                FHCHudAbility Entry;
                Entry.Name = Abilities->GetAbilityName(Slot);
                Entry.Icon = Abilities->GetAbilityIcon(Slot);
                Entry.Charges = Abilities->GetCharges(Slot);
                Entry.CooldownRemaining = Abilities->GetCooldownRemaining(Slot);
                Entry.Cost = Abilities->GetAbilityCost(Slot);
                Entry.bReady = Abilities->CanUse(Slot);
                Model.Abilities.Add(Entry);
            }
        }
    }
    if (Boss != nullptr)
    {
        // Fraction and name are filled even while the bar is hidden; bBossBarVisible carries that
        // state separately.
        Model.BossFraction = Boss->GetBossHealthFraction();
        Model.BossName = TEXT("THE ANCHOR");
        Model.bBossBarVisible = Boss->IsBossBarRevealed();
    }
    return Model;
}
