// The player character's talent and inventory screens: opening, closing, navigation and acting on the selection.
#include "HCPlayerCharacter.h"

#include "HCInventoryComponent.h"
#include "HCInventoryScreen.h"
#include "HCLootTable.h"
#include "HCTalentComponent.h"
#include "HCTalentScreen.h"
#include "HCWeaponComponent.h"

namespace
{
// The catalogue that names the inventory's items.
const LootTableData* InventoryCatalogue()
{
    return LoadLootTable(TEXT("boss_a_loot"));
}
}

// Builds the screen from the current talents and keeps the cursor when its node is still listed.
// Otherwise the cursor falls back to the first node, or to 0 when the screen has none. Talents is
// dereferenced unchecked, so the caller tests it first, as SetTalentScreenOpen does.
void AHCPlayerCharacter::FixTalentCursor()
{
    const FHCTalentScreen Screen = BuildTalentScreen(*Talents, TalentCursor);
    const int32 Cursor = TalentCursor;
    if (!Screen.Nodes.ContainsByPredicate([Cursor](const FHCTalentScreenNode& Node) { return Node.NodeId == Cursor; }))
    {
        TalentCursor = Screen.Nodes.Num() > 0 ? Screen.Nodes[0].NodeId : 0;
    }
}

// The same repair for the inventory, matched by instance id: a selected item that has gone moves
// the selection to the first row, or to 0 with no rows. Inventory must not be null here.
void AHCPlayerCharacter::FixInventorySelection()
{
    const FHCInventoryScreen Screen = BuildInventoryScreen(*Inventory, InventoryCatalogue(), InventorySelection);
    const int32 Selection = InventorySelection;
    if (!Screen.Rows.ContainsByPredicate(
            [Selection](const FHCInventoryScreenRow& Row) { return Row.InstanceId == Selection; }))
    {
        InventorySelection = Screen.Rows.Num() > 0 ? Screen.Rows[0].InstanceId : 0;
    }
}

void AHCPlayerCharacter::SetTalentScreenOpen(bool bOpen)
{
    bTalentScreenOpen = bOpen;
    if (bOpen && Talents != nullptr)
    {
        // Opening one screen closes the other, and the cursor is repaired at each opening because
        // the nodes may have changed meanwhile.
        bInventoryScreenOpen = false;
        FixTalentCursor();
    }
}

void AHCPlayerCharacter::SetInventoryScreenOpen(bool bOpen)
{
    bInventoryScreenOpen = bOpen;
    if (bOpen && Inventory != nullptr)
    {
        bTalentScreenOpen = false;
        FixInventorySelection();
    }
}

void AHCPlayerCharacter::ToggleTalentScreen()
{
    SetTalentScreenOpen(!bTalentScreenOpen);
    // The flag is read after the change, so fire stops on opening and not on closing. A trigger
    // already held would otherwise keep firing behind the screen.
    if (bTalentScreenOpen && Weapon != nullptr)
    {
        Weapon->StopFire();
    }
}

void AHCPlayerCharacter::ToggleInventoryScreen()
{
    SetInventoryScreenOpen(!bInventoryScreenOpen);
    if (bInventoryScreenOpen && Weapon != nullptr)
    {
        Weapon->StopFire();
    }
}

void AHCPlayerCharacter::MoveTalentCursor(int32 Dx, int32 Dy)
{
    if (bTalentScreenOpen && Talents != nullptr)
    {
        TalentCursor = BuildTalentScreen(*Talents, TalentCursor).StepTalentCursor(TalentCursor, Dx, Dy);
    }
}

void AHCPlayerCharacter::MoveInventorySelection(int32 Delta)
{
    if (bInventoryScreenOpen && Inventory != nullptr)
    {
        const FHCInventoryScreen Screen = BuildInventoryScreen(*Inventory, InventoryCatalogue(), InventorySelection);
        InventorySelection = StepInventorySelection(Screen, InventorySelection, Delta);
    }
}

void AHCPlayerCharacter::ConfirmSelection()
{
    // An open talent screen takes the confirmation even when Talents is null; the inventory is
    // tried only when that screen is closed.
    if (bTalentScreenOpen)
    {
        if (Talents != nullptr)
        {
            Talents->Spend(TalentCursor);
        }
    }
    else if (bInventoryScreenOpen && Inventory != nullptr)
    {
        Inventory->EquipItem(InventorySelection);
    }
}

void AHCPlayerCharacter::SpendAtCursor()
{
    if (bTalentScreenOpen && Talents != nullptr)
    {
        Talents->Spend(TalentCursor);
    }
}

void AHCPlayerCharacter::RefundAtCursor()
{
    if (bTalentScreenOpen && Talents != nullptr)
    {
        Talents->Refund(TalentCursor);
    }
}

void AHCPlayerCharacter::OnFirePressed()
{
    if (!bTalentScreenOpen && !bInventoryScreenOpen && Weapon != nullptr)
    {
        Weapon->StartFire();
    }
}

void AHCPlayerCharacter::OnFireReleased()
{
    // Unlike the press, the release is not held back by an open screen, so a release always
    // reaches the weapon.
    if (Weapon != nullptr)
    {
        Weapon->StopFire();
    }
}
