// The talent screen model on the bulwark tree: its entries, the cursor's steps, and spends seen through it.
#include "Automation/AutomationTest.h"
#include "HCAbilityScenarioActors.h"
#include "HCTalentComponent.h"
#include "HCTalentScreen.h"
#include "HCTestWorld.h"

namespace
{
// Builds a screen model from the talent component and checks it in three stages: its entries as
// loaded, cursor steps over its grid, and a run of spends. The lookup helpers search the node
// array of whichever model they are given by id. Spends go to the component, not to the model, so
// the test builds a new model after spending and before it reads ranks or points again. The spends
// build on one another and must keep their order.
const FHCTalentScreenNode* FindEntry(const FHCTalentScreen& Screen, int32 NodeId)
{
    return Screen.Nodes.FindByPredicate([NodeId](const FHCTalentScreenNode& Node) { return Node.NodeId == NodeId; });
}

// An id that the model lacks counts as not spendable, so a true result shows both that the entry
// exists and that it can take a point.
bool IsSpendable(const FHCTalentScreen& Screen, int32 NodeId)
{
    const FHCTalentScreenNode* Entry = FindEntry(Screen, NodeId);
    return Entry != nullptr && Entry->bCanSpend;
}

// False covers an unselected entry and an absent one alike.
bool IsSelected(const FHCTalentScreen& Screen, int32 NodeId)
{
    const FHCTalentScreenNode* Entry = FindEntry(Screen, NodeId);
    return Entry != nullptr && Entry->bSelected;
}

// The -1 keeps an absent entry apart from one at rank 0, so a failed lookup cannot pass for an
// untouched node.
int32 RankShown(const FHCTalentScreen& Screen, int32 NodeId)
{
    const FHCTalentScreenNode* Entry = FindEntry(Screen, NodeId);
    return Entry != nullptr ? Entry->Rank : -1;
}
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCTalentScreenModelTest, "Halcrest.Talent.ScreenModel",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCTalentScreenModelTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    const FHCTalentHost Host = SpawnTalentHost(TestWorld);
    UHCTalentComponent* Talents = Host.Talents;

    TestTrue(TEXT("the bulwark tree loads"), Talents->LoadTalentTree(FName("bulwark")));
    FHCTalentScreen Screen = BuildTalentScreen(*Talents, 101);
    TestEqual(TEXT("one node per tree node"), Screen.Nodes.Num(), 45);
    TestEqual(TEXT("the first column name comes from the data"), Screen.BranchNames[0], TEXT("Frontline"));
    TestEqual(TEXT("and the second"), Screen.BranchNames[1], TEXT("Support"));
    TestEqual(TEXT("and the third"), Screen.BranchNames[2], TEXT("Striker"));
    // Compared with the component first and with the number next, so a budget that is wrong in
    // both places still shows.
    TestEqual(TEXT("the points left equal the budget"), Screen.PointsLeft, Talents->PointsLeft());
    TestEqual(TEXT("and the budget is 30"), Screen.PointsLeft, 30);

    // First points into Screen.Nodes, so it must not be read once Screen is assigned again further
    // down.
    const FHCTalentScreenNode* First = FindEntry(Screen, 101);
    if (TestNotNull(TEXT("the selected node is found"), First))
    {
        TestEqual(TEXT("its name comes from the data"), First->Name, TEXT("Iron Hide"));
        TestEqual(TEXT("its rank is 0 at the start"), First->Rank, 0);
        TestEqual(TEXT("its max rank is 2"), First->MaxRank, 2);
        TestTrue(TEXT("the selected node is marked"), First->bSelected);
    }
    TestTrue(TEXT("a neighbouring node is not"), !IsSelected(Screen, 102) && !IsSelected(Screen, 201));
    TestTrue(TEXT("a row 0 node is spendable at the start"),
             IsSpendable(Screen, 101) && IsSpendable(Screen, 102) && IsSpendable(Screen, 103));
    TestTrue(TEXT("a row 1 node is not"),
             !IsSpendable(Screen, 104) && !IsSpendable(Screen, 204) && !IsSpendable(Screen, 304));

    // The start id is passed in, so no step depends on the one before it. The expected ids move by
    // 100 per branch and by 3 per row: 202 down gives 205, and nine rows down from 101 stops at
    // 113, four rows on.
    const struct
    {
        const TCHAR* What;
        int32 From;
        int32 DX;
        int32 DY;
        int32 Expected;
    } Steps[] = {
        {TEXT("right from branch 1 keeps the row and position"), 101, 1, 0, 201},
        {TEXT("the middle of the row stays in the middle"), 102, 1, 0, 202},
        {TEXT("down goes to the next row"), 101, 0, 1, 104},
        {TEXT("and the middle of the row again"), 202, 0, 1, 205},
        {TEXT("left and right cancel"), 201, -1, 0, 101},
        {TEXT("the right edge clamps"), 301, 1, 0, 301},
        {TEXT("and a bigger step still clamps"), 101, 5, 0, 301},
        {TEXT("and a bigger step still clamps"), 101, 0, 9, 113},
        {TEXT("the left edge clamps"), 101, -1, 0, 101},
        {TEXT("the bottom edge clamps"), 313, 0, 1, 313},
        {TEXT("the top edge clamps"), 101, 0, -1, 101},
        {TEXT("an unselected id does not move"), 999, 1, 0, 999},
    };
    for (const auto& Step : Steps)
    {
        TestEqual(Step.What, Screen.StepTalentCursor(Step.From, Step.DX, Step.DY), Step.Expected);
    }

    TestTrue(TEXT("row 0 node 101 takes its first rank"), Talents->Spend(101));
    Screen = BuildTalentScreen(*Talents, 101);
    TestEqual(TEXT("the rank now shows 1"), RankShown(Screen, 101), 1);
    TestEqual(TEXT("the points left follow the spend"), Screen.PointsLeft, Talents->PointsLeft());
    TestEqual(TEXT("and the budget is 29"), Screen.PointsLeft, 29);
    TestTrue(TEXT("101 can take another rank"), IsSpendable(Screen, 101));
    TestFalse(TEXT("row 1 is still closed at one branch point"), IsSpendable(Screen, 104));

    // The results of these two spends are not read here; the points left cover them, 30 - 1 - 2 =
    // 27.
    Talents->Spend(102);
    Talents->Spend(103);
    Screen = BuildTalentScreen(*Talents, 104);
    TestEqual(TEXT("the branch now holds 3 points"), Screen.PointsLeft, 27);
    TestTrue(TEXT("row 1 node 104 is open now"), IsSpendable(Screen, 104));
    // The step starts from 101 although 104 is the model's selected node, and it lands where it
    // did before row 1 opened.
    TestEqual(TEXT("and the cursor moved to it"), Screen.StepTalentCursor(101, 0, 1), 104);

    TestTrue(TEXT("101 takes its second rank"), Talents->Spend(101));
    Screen = BuildTalentScreen(*Talents, 101);
    TestEqual(TEXT("the rank now shows 2"), RankShown(Screen, 101), 2);
    // 26 points remain, so it is the rank of 2 out of 2 that closes the node and not an empty
    // budget.
    TestFalse(TEXT("and the node is not spendable anymore"), IsSpendable(Screen, 101));
    TestEqual(TEXT("the budget is 26"), Screen.PointsLeft, 26);

    TestWorld.DestroyTestWorld();
    // A failed check records an error and lets the run go on, so the verdict is gathered here.
    return !HasAnyErrors();
}
