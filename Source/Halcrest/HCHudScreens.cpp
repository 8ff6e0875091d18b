// The talent and inventory screens drawn over the game from their screen models.
#include "HCHud.h"

#include "HCInventoryComponent.h"
#include "HCInventoryScreen.h"
#include "HCLootTable.h"
#include "HCPlayerCharacter.h"
#include "HCTalentComponent.h"
#include "HCTalentScreen.h"
#include "World/Engine.h"
#include "World/Font.h"

namespace
{
// Caps the list's height: 14 rows make a panel of 14 * 44 + 94 = 710 units before scaling.
constexpr int32 MaxInventoryRows = 14;
// These two bounds size the Drawn grid in DrawTalentScreen and decide which nodes are drawn there,
// so the range test and the array have to change together.
constexpr int32 TalentBranches = 3;
constexpr int32 TalentRows = 5;
}

const LootTableData* AHCHud::GetInventoryCatalogue()
{
    // A table that cannot be read is not read again every frame: the screen names its items "?" from then on.
    if (!bCatalogueLoadTried)
    {
        bCatalogueLoadTried = true;
        // The pointer is borrowed: the static cache inside LoadLootTable owns the table and keeps
        // it for the life of the process.
        InventoryCatalogue = LoadLootTable(TEXT("boss_a_loot"));
    }
    return InventoryCatalogue;
}

// Character must not be null. The screen model is built anew on every call, so a changed selection
// or a newly equipped item shows at the next draw without any refresh call.
void AHCHud::DrawInventoryScreen(AHCPlayerCharacter* Character)
{
    const UHCInventoryComponent* Inventory = Character->GetInventory();
    if (Inventory == nullptr || Canvas == nullptr)
    {
        return;
    }
    const FHCInventoryScreen Screen =
        BuildInventoryScreen(*Inventory, GetInventoryCatalogue(), Character->InventorySelection);
    const float U = HudScale;
    UFont* Font = GEngine->GetMediumFont();
    // The cap cuts the end of the list, where the lowest-ranked carried items stand, because the
    // model puts equipped items first.
    const int32 Rows = FMath::Min(Screen.Rows.Num(), MaxInventoryRows);
    // Rows start 70 units below the top, so 94 leaves 24 under the last one: three rows take 226
    // units and end at 202.
    const float PanelHeight = static_cast<float>(Rows) * 44.0f * U + 94.0f * U;
    const float X0 = (Width() - 560.0f * U) * 0.5f;
    const float Y0 = (Height() - PanelHeight) * 0.5f;
    DrawRect(PanelColor, X0, Y0, 560.0f * U, PanelHeight);
    DrawText(FString::Printf(TEXT("INVENTORY  -  POWER %3.0f"), Screen.Power), BrightColor, X0 + 30.0f * U,
             Y0 + 24.0f * U, Font, 1.76f * U);
    for (int32 Index = 0; Index < Rows; ++Index)
    {
        const FHCInventoryScreenRow& Row = Screen.Rows[Index];
        const float RowY = Y0 + 70.0f * U + static_cast<float>(Index) * 44.0f * U;
        if (Row.bSelected)
        {
            // The highlight goes down before the rarity strip and the text because later drawing
            // covers earlier, and the strip shares its left edge.
            FLinearColor Highlight = AccentColor;
            Highlight.A = 0.22f;
            DrawRect(Highlight, X0 + 10.0f * U, RowY - 4.0f * U, 540.0f * U, 36.0f * U);
        }
        DrawRect(FLinearColor::FromSRGBColor(Row.Color), X0 + 10.0f * U, RowY - 4.0f * U, 5.0f * U, 36.0f * U);
        const FString Label = Row.bEquipped ? Row.Name + TEXT("  [E]") : Row.Name;
        DrawText(Label, Row.bSelected ? BrightColor : TextColor, X0 + 30.0f * U, RowY + 4.0f * U, Font, 1.6f * U);
        DrawText(FString::Printf(TEXT("lv %d"), Row.Level), TextColor, X0 + 440.0f * U, RowY + 4.0f * U, Font,
                 1.6f * U);
    }
}

// Character must not be null. Nodes are placed by branch (column) and row, and the ones that share
// a cell stand side by side in the order of Screen.Nodes.
void AHCHud::DrawTalentScreen(AHCPlayerCharacter* Character)
{
    const UHCTalentComponent* Talents = Character->GetTalents();
    if (Talents == nullptr || Canvas == nullptr)
    {
        return;
    }
    const FHCTalentScreen Screen = BuildTalentScreen(*Talents, Character->TalentCursor);
    const float U = HudScale;
    UFont* Font = GEngine->GetMediumFont();
    // Three columns of 190 units plus a margin of 30 on both sides make up the panel's 630.
    const float Column = 190.0f * U;
    const float X0 = (Width() - 630.0f * U) * 0.5f;
    const float Y0 = (Height() - 560.0f * U) * 0.5f;
    const float Left = X0 + 30.0f * U;
    DrawRect(PanelColor, X0, Y0, 630.0f * U, 560.0f * U);
    for (int32 Branch = 1; Branch <= TalentBranches; ++Branch)
    {
        // Branches count from 1, here and in Node.Branch, while BranchNames and Drawn are indexed
        // from 0.
        const FString& Name = Screen.BranchNames[Branch - 1];
        const float X = Left + static_cast<float>(Branch - 1) * Column +
                        (Column - 14.0f * static_cast<float>(Name.Len())) * 0.5f;
        DrawText(Name, TextColor, X, Y0 + 22.0f * U, Font, 1.44f * U);
    }
    // Counts the nodes already placed in each cell. It has to start at zero, since the count gives
    // the next node's horizontal offset.
    int32 Drawn[TalentBranches][TalentRows] = {};
    for (const FHCTalentScreenNode& Node : Screen.Nodes)
    {
        // This test has to come before Drawn is indexed, as a node outside the grid would read and
        // write beyond the array.
        if (Node.Branch < 1 || Node.Branch > TalentBranches || Node.Row < 0 || Node.Row >= TalentRows)
        {
            continue;
        }
        // A reference, so the increment below reaches the grid. X uses the count before that: the
        // first node in a cell gets offset 0, the second 56 units, the third 112.
        int32& Before = Drawn[Node.Branch - 1][Node.Row];
        const float X = Left + static_cast<float>(Node.Branch - 1) * Column + static_cast<float>(Before) * 56.0f * U;
        const float Y = Y0 + 64.0f * U + static_cast<float>(Node.Row) * 74.0f * U;
        ++Before;
        // Selection takes precedence over being spendable, so a selected node shows the accent
        // colour either way. A node that is neither gets a dimmed border.
        FLinearColor Border = Node.bSelected ? AccentColor : Node.bCanSpend ? ShieldColor : TextColor;
        if (!Node.bSelected && !Node.bCanSpend)
        {
            Border.A = 0.35f;
        }
        // The 56-unit square is mostly covered by the 50-unit one drawn next, which leaves a
        // 3-unit frame. With a step of 56 between nodes, neighbouring frames touch without
        // overlapping.
        DrawRect(Border, X - 3.0f * U, Y - 3.0f * U, 56.0f * U, 56.0f * U);
        DrawRect(PanelColor, X, Y, 50.0f * U, 50.0f * U);
        DrawText(FString::Printf(TEXT("%d"), Node.Rank), TextColor, X + 4.0f * U, Y + 8.0f * U, Font, 1.6f * U);
    }
    const int32 Cursor = Character->TalentCursor;
    // Points into Screen.Nodes, so it is valid as long as Screen is; it is null when the cursor
    // matches no node.
    const FHCTalentScreenNode* Selected =
        Screen.Nodes.FindByPredicate([Cursor](const FHCTalentScreenNode& Node) { return Node.NodeId == Cursor; });
    const FString Caption = Selected != nullptr ? FString::Printf(TEXT("%s  -  rank %d of %d"), *Selected->Name,
                                                                  Selected->Rank, Selected->MaxRank)
                                                : FString(TEXT("No node selected"));
    DrawText(Caption, BrightColor, Left, Y0 + 504.0f * U, Font, 1.76f * U);
    DrawText(FString::Printf(TEXT("POINTS LEFT  %d"), Screen.PointsLeft), AccentColor, Left, Y0 + 450.0f * U, Font,
             1.6f * U);
}
