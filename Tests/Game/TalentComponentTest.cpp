// The talent component: tree files good and bad with their warnings, spends, refunds and respecs through the
// component with what they push to the kit, and a client that follows the ranks it receives.
#include "AbilityTestFixture.h"
#include "HCTalentComponent.h"
#include "HCTalentScreen.h"
#include "World/ActorSpawnParameters.h"
#include "World/Replication.h"
#include "World/World.h"

#include <string>
#include <vector>

namespace
{
// Two branches: 1 has 11 (rank 2, +10 health), 12 and, a row deeper, 13 (requires 11; halves ability 1's cost);
// branch 2 has 21 (an extra charge for ability 1).
const char* const SmallTree = R"({
  "class_id": 4, "point_budget": 4, "points_per_row": 2,
  "branches": [{"id": 1, "name": "Front"}, {"id": 2, "name": "Back"}, {"id": 2, "name": "Rear"}],
  "nodes": [
    {"id": 11, "name": "Skin", "branch": 1, "row": 0, "max_rank": 2, "stats": [{"kind": "max_health", "add": 10}]},
    {"id": 12, "branch": 1, "row": 0},
    {"id": 13, "name": "Thrift", "branch": 1, "row": 1, "requires": [11],
     "modifiers": [{"kind": "Cost_Multiplier", "ability_id": 1, "value": 0.5}]},
    {"id": 21, "name": "Spare", "branch": 2, "row": 0, "modifiers": [{"kind": "extra_charge", "ability_id": 1}]}
  ]})";
}

// Tests the talent component on a spawned player, with small JSON files written into the test
// project. SetUp writes an ability class and a tree before a test spawns its player, because the
// component loads its tree while spawning. From there the tests load other trees, spend and refund
// points, or hand the component a received rank list, and then read its points, ranks, names and
// change event. The effect on the ability kit is measured by using the ability.
class FTalentComponentTest : public FAbilityTestWorld
{
protected:
    void SetUp() override
    {
        // The ability has a cost of 20 and one charge, the starting values for the steps below. It
        // has id 1 in the files, but the kit addresses it as slot 0.
        WriteDefaultClass(R"({"id": 1, "cooldown_s": 5, "cost": 20, "max_charges": 1,
                              "effect": {"kind": "heal_area"}})");
        Project.Write("talents/bulwark.json", SmallTree);
    }
};

TEST_F(FTalentComponentTest, LoadsGoodTreesAndFallsBackToTheEmptyTreeWithEveryProblemLogged)
{
    // Entries that are not objects and the text "x" are passed over without a warning. The number
    // 1.5e20 is too big for an id and is held at 2147483647, which no node has, so this one
    // prerequisite makes the load fail.
    Project.Write("talents/sloppy.json", R"({"nodes": [3, {"id": 5, "requires": ["x", 1.5e20]}, [], {"id": 6}]})");
    Project.Write("talents/broken.json", R"({"nodes": [)");
    // Node 7 has two unknown kinds but gives one warning, for the first; node 8 gets past the
    // valid max_health and is reported for speed.
    Project.Write("talents/kinds.json", R"({"nodes": [
        {"id": 7, "name": "Seven", "modifiers": [{"kind": "cooldown"}, {"kind": "also_unknown"}]},
        {"id": 8, "stats": [{"kind": "max_health"}, {"kind": "speed"}]}, {"id": 9}]})");
    // Both nodes are at fault, and both must be reported: the check does not stop at the first
    // problem.
    Project.Write("talents/loop.json", R"({"nodes": [{"id": 5, "requires": [5]}, {"id": 6, "max_rank": 0}]})");
    Project.Write("talents/effects.json",
                  R"({"nodes": [{"id": 3, "modifiers": [{"kind": "cooldown_multiplier", "value": 0}]}]})");
    UHCTalentComponent* Talents = SpawnPlayer()->GetTalents();

    // The good tree comes first, so the failing loads after it also show that its four nodes are
    // dropped and not kept.
    const struct
    {
        const char* TreeName;
        bool bLoads;
        size_t Nodes;
        std::vector<std::string> Lines;
    } Cases[] = {
        {"bulwark", true, 4, {}},
        {"sloppy", false, 0, {"HC_TALENT sloppy: unknown prerequisite 2147483647 of node 5"}},
        {"missing", false, 0, {"HC_TALENT cannot load tree missing"}},
        {"broken", false, 0, {"HC_TALENT cannot load tree broken"}},
        {"kinds", false, 0,
         {"HC_TALENT node 7: unknown modifier kind cooldown", "HC_TALENT node 8: unknown stat kind speed"}},
        {"loop", false, 0, {"HC_TALENT loop: node requires itself: 5", "HC_TALENT loop: zero max rank: node 6"}},
        {"effects", false, 0, {"HC_TALENT effects: non-positive multiplier: node 3"}},
        {"../talents/bulwark", false, 0,
         {"HC_TALENT refused tree name ../talents/bulwark: only letters, digits and _ may name a tree"}},
    };
    for (const auto& Case : Cases)
    {
        // A new capture for each case, so that its lines are counted without those of earlier
        // loads.
        FWarningAndErrorCapture Log;
        EXPECT_EQ(Talents->LoadTalentTree(FName(Case.TreeName)), Case.bLoads) << Case.TreeName;
        EXPECT_EQ(Talents->GetTree().nodes.size(), Case.Nodes) << Case.TreeName;
        ASSERT_EQ(Log.Lines.size(), Case.Lines.size()) << Case.TreeName;
        for (size_t Index = 0; Index < Case.Lines.size(); ++Index)
        {
            EXPECT_EQ(Log.Lines[Index].Text, Case.Lines[Index]);
            EXPECT_EQ(Log.Lines[Index].Verbosity, ELogVerbosity::Warning);
        }
        // The good file sets a budget of 4; the empty tree falls back to 30.
        EXPECT_EQ(Talents->PointsLeft(), Case.bLoads ? 4 : 30) << Case.TreeName;
        // Id 99 is not in the good tree. Id 11 is, so after a failed load it shows that nodes of
        // the earlier tree can no longer be bought.
        EXPECT_FALSE(Talents->Spend(Case.bLoads ? 99 : 11)) << Case.TreeName;
    }
    // The loop ended on another tree, so this one is loaded again before its names are read.
    ASSERT_FALSE(Talents->LoadTalentTree(FName("kinds")));
    EXPECT_EQ(Talents->GetNodeName(7), FString("Seven")) << "a failed load keeps the names it read";
}

TEST_F(FTalentComponentTest, NamesComeFromTheFileWithQuestionMarksForUnlistedIds)
{
    UHCTalentComponent* Talents = SpawnPlayer()->GetTalents();
    EXPECT_EQ(Talents->GetNodeName(11), FString("Skin"));
    // Node 12 is listed without a name and comes back with none, unlike an id the file does not
    // list, which gives a question mark.
    EXPECT_EQ(Talents->GetNodeName(12), FString());
    EXPECT_EQ(Talents->GetNodeName(12345), FString("?"));
    EXPECT_EQ(Talents->GetBranchName(1), FString("Front"));
    EXPECT_EQ(Talents->GetBranchName(2), FString("Rear")) << "a later branch entry replaces the name";
    EXPECT_EQ(Talents->GetBranchName(9), FString("?"));
}

TEST_F(FTalentComponentTest, SpendsRefundsAndRespecsChangeTheRanksTheKitAndTheEventTogether)
{
    AHCPlayerCharacter* Player = SpawnPlayer();
    UHCTalentComponent* Talents = Player->GetTalents();
    UHCAbilityComponent* Kit = Player->GetAbilities();
    int32 Announced = 0;
    Talents->OnTalentsChanged.AddLambda([&Announced]() { ++Announced; });

    enum class EOp
    {
        Spend,
        Refund,
        Respec,
    };
    // The steps build on one another, starting with 4 points. A node in row 1 needs 2 points in
    // its branch, and a node's own points count: after the first refund, one in 11 and one in 13
    // still hold the row.
    const struct
    {
        EOp Op;
        int32 Node;
        bool bResult;
        int32 PointsLeft;
        // Falls from 20 to 10 when node 13 is bought and returns with the respec.
        float Cost;    // of ability slot 0 afterwards
        int32 Charges; // of ability slot 0 afterwards
        // A running total that rises by one for each change that succeeds; refused steps leave it
        // as it was.
        int32 Announced;
    } Steps[] = {
        {EOp::Spend, 13, false, 4, 20.0f, 1, 0},  // row 1 needs 2 points in its branch
        {EOp::Spend, 11, true, 3, 20.0f, 1, 1},   {EOp::Spend, 21, true, 2, 20.0f, 2, 2},
        {EOp::Spend, 13, false, 2, 20.0f, 2, 2},  // branch 1 holds 1 point only
        {EOp::Spend, 11, true, 1, 20.0f, 2, 3},   {EOp::Spend, 11, false, 1, 20.0f, 2, 3}, // at its max rank
        {EOp::Spend, 13, true, 0, 10.0f, 2, 4},   {EOp::Spend, 12, false, 0, 10.0f, 2, 4}, // out of points
        {EOp::Refund, 11, true, 1, 10.0f, 2, 5},  // down to rank 1: 13 keeps its prerequisite and its row
        {EOp::Refund, 11, false, 1, 10.0f, 2, 5}, // to rank 0 would strand 13
        {EOp::Refund, 21, true, 2, 10.0f, 1, 6},  {EOp::Refund, 21, false, 2, 10.0f, 1, 6},
        {EOp::Respec, 0, true, 4, 20.0f, 1, 7},
    };
    for (size_t Index = 0; Index < std::size(Steps); ++Index)
    {
        const auto& Step = Steps[Index];
        // Respec returns nothing, so its row expects the true set here.
        bool bResult = true;
        switch (Step.Op)
        {
        case EOp::Spend:
            bResult = Talents->Spend(Step.Node);
            break;
        case EOp::Refund:
            bResult = Talents->Refund(Step.Node);
            break;
        case EOp::Respec:
            Talents->Respec();
            break;
        }
        EXPECT_EQ(bResult, Step.bResult) << "step " << Index;
        EXPECT_EQ(Talents->PointsLeft(), Step.PointsLeft) << "step " << Index;
        EXPECT_EQ(Announced, Step.Announced) << "step " << Index;
        // Has to be read before the ability is used below, since the use spends a charge.
        EXPECT_EQ(Kit->GetCharges(0), Step.Charges) << "step " << Index;
        ASSERT_TRUE(Kit->TryUseAbility(0)) << "step " << Index;
        // Measures the cost as what is missing from a full resource of 100, so the kit must be
        // full at this point.
        EXPECT_FLOAT_EQ(100.0f - Kit->GetResource(), Step.Cost) << "step " << Index;
        // Without this the next use would start from a lowered resource, and an ability with one
        // charge would still be on cooldown.
        Kit->ApplyAbilityModifiers(Kit->GetModifiers()); // refills the kit for the next step
    }
    EXPECT_FLOAT_EQ(Talents->GetStatModifiers().add[0], 0.0f);
    EXPECT_TRUE(Talents->GetRanks().IsEmpty());
}

TEST_F(FTalentComponentTest, TheRanksSentToTheOwnerListRankedNodesAndSumTheirStats)
{
    UHCTalentComponent* Talents = SpawnPlayer()->GetTalents();
    ASSERT_TRUE(Talents->Spend(11));
    ASSERT_TRUE(Talents->Spend(11));
    ASSERT_TRUE(Talents->Spend(21));
    // Nodes 12 and 13 have no rank and are left out. The comparison also holds the order, 11
    // before 21.
    const TArray<FHCTalentRank> Expected = {FHCTalentRank{11, 2}, FHCTalentRank{21, 1}};
    EXPECT_EQ(Talents->GetRanks(), Expected);
    // Two ranks of node 11 at 10 health each; node 21 adds no stats.
    EXPECT_FLOAT_EQ(Talents->GetStatModifiers().add[0], 20.0f);
}

TEST_F(FTalentComponentTest, AClientFollowsTheRanksItReceivesAndKeepsThemWhenARankListIsRefused)
{
    const FTransform At(FRotator::ZeroRotator, FVector(0.0, 0.0, 120.0));
    // Spawning is deferred so that the role can be set before the character begins play; set
    // afterwards, the component would have started up as on a server.
    AHCPlayerCharacter* Remote = TestWorld.World->SpawnActorDeferred<AHCPlayerCharacter>(
        AHCPlayerCharacter::StaticClass(), At, nullptr, nullptr, ESpawnActorCollisionHandlingMethod::AlwaysSpawn);
    Remote->SetRole(ROLE_AutonomousProxy);
    Remote->FinishSpawning(At);
    UHCTalentComponent* Talents = Remote->GetTalents();
    ASSERT_EQ(Talents->GetTree().nodes.size(), 4u) << "clients load their tree too";
    int32 Announced = 0;
    Talents->OnTalentsChanged.AddLambda([&Announced]() { ++Announced; });

    EXPECT_TRUE(Talents->Spend(11)) << "the client's prediction";
    EXPECT_EQ(Talents->GetRank(11), 0) << "only the server changes the ranks";

    TArray<FLifetimeProperty> Properties;
    Talents->GetLifetimeReplicatedProps(Properties);
    // The rank list is the one property the component replicates, so index 0 below is that list.
    ASSERT_EQ(Properties.Num(), 1);
    const TArray<FHCTalentRank> Granted = {FHCTalentRank{11, 2}};
    ASSERT_TRUE(Properties[0].ApplyReceivedValue(*Talents, &Granted));
    EXPECT_EQ(Talents->GetRank(11), 2);
    EXPECT_EQ(Talents->PointsLeft(), 2);
    // One event, from the received list: the predicted spend before it announced nothing.
    EXPECT_EQ(Announced, 1);

    // The four real nodes add up to 2 + 1 + 1 + 1 = 5 points against a budget of 4, and -5 is no
    // node of the tree. Node 12 staying at 0 below shows that the list is refused as a whole, not
    // taken up to the limit.
    const TArray<FHCTalentRank> OverBudget = {FHCTalentRank{11, 2}, FHCTalentRank{12, 1}, FHCTalentRank{13, 1},
                                              FHCTalentRank{21, 1}, FHCTalentRank{-5, 7}};
    // True means the value was delivered; the component turns it down afterwards.
    ASSERT_TRUE(Properties[0].ApplyReceivedValue(*Talents, &OverBudget));
    EXPECT_EQ(Talents->GetRank(11), 2) << "a refused list leaves the ranks as they were";
    EXPECT_EQ(Talents->GetRank(12), 0);
    // The event fires for a refused list too, so a listener cannot take it as proof that the ranks
    // changed.
    EXPECT_EQ(Announced, 2);
}

TEST_F(FTalentComponentTest, AScreenOfATreeWithoutNodesIsEmptyAndItsCursorStays)
{
    UHCTalentComponent* Talents = SpawnPlayer()->GetTalents();
    ASSERT_FALSE(Talents->LoadTalentTree(FName("missing")));
    const FHCTalentScreen Screen = BuildTalentScreen(*Talents, 11);
    EXPECT_TRUE(Screen.Nodes.IsEmpty());
    EXPECT_EQ(Screen.BranchNames[0], FString("?"));
    // With no nodes to move to, the step returns the id it was given, even though 11 is not in
    // this tree.
    EXPECT_EQ(Screen.StepTalentCursor(11, 1, 1), 11);
}
