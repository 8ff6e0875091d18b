// The talent component on the bulwark tree: spending, refunds, a respec, and what they do to the kit.
#include "Automation/AutomationTest.h"
#include "HCAbilityComponent.h"
#include "HCAbilityScenarioActors.h"
#include "HCPlayerCharacter.h"
#include "HCTalentComponent.h"
#include "HCTestWorld.h"

// Takes one character's talents through a load, spends, refunds, a respec and a failed load, and
// compares the component's ranks and points with what reaches the ability kit. It is a single
// sequence in which later numbers count on the earlier steps, so a spend added in the middle
// shifts the points, the modifiers and the change count after it. Ability 2 serves as the probe:
// its cooldown is read without talents, with one, and after the respec.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCTalentComponentTest, "Halcrest.Talent.Component",
                                 EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter)

bool FHCTalentComponentTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    const FHCTalentHost Host = SpawnTalentHost(TestWorld);
    UHCTalentComponent* Talents = Host.Talents;
    UHCAbilityComponent* Kit = Host.Character->GetAbilities();

    TestTrue(TEXT("the bulwark tree loads"), Talents->LoadTalentTree(FName("bulwark")));
    TestEqual(TEXT("it has 45 nodes"), static_cast<int32>(Talents->GetTree().nodes.size()), 45);
    TestEqual(TEXT("it is class 1"), Talents->GetTree().class_id, 1);
    TestEqual(TEXT("the budget starts full"), Talents->PointsLeft(), 30);

    // Hooked up after the load and before the first spend, so the load is not in the count.
    int32 Changes = 0;
    Talents->OnTalentsChanged.AddLambda([&Changes]() { ++Changes; });

    TestTrue(TEXT("rally pulse fires before any talent"), Kit->TryUseAbility(2));
    // Kept as the baseline for the talented cooldown and for the one after the respec.
    const float C0 = Kit->GetCooldownRemaining(2);
    TestEqual(TEXT("and runs the plain 20 s"), C0, 20.0f, 0.05);

    TestFalse(TEXT("a row 1 node is refused before the branch has 3 points"), Talents->Spend(104));
    TestEqual(TEXT("its rank stayed 0"), Talents->GetRank(104), 0);
    TestTrue(TEXT("row 0 node 101 takes its first rank"), Talents->Spend(101));
    TestTrue(TEXT("and its second"), Talents->Spend(101));
    TestTrue(TEXT("row 0 node 103 takes one"), Talents->Spend(103));
    TestEqual(TEXT("the branch now holds 3 points"), Talents->PointsLeft(), 27);
    TestEqual(TEXT("two ranks of 101 add 80 max health"),
              Talents->GetStatModifiers().add[static_cast<size_t>(HalcrestCore::TalentStatKind::max_health)], 80.0f,
              0.01);
    TestEqual(TEXT("101 and 103 modify no ability"), static_cast<int32>(Kit->GetModifiers().size()), 0);

    TestTrue(TEXT("row 1 node 106 (Field Drum) is open"), Talents->Spend(106));
    TestEqual(TEXT("four points are spent in total"), Talents->PointsLeft(), 26);
    TestEqual(TEXT("the drum pushes one modifier to the kit"), static_cast<int32>(Kit->GetModifiers().size()), 1);
    // No world step lies between this use and the first, so the ability is expected to be ready
    // again although a 20 s cooldown had just begun.
    TestTrue(TEXT("rally pulse fires with the talent"), Kit->TryUseAbility(2));
    const float C1 = Kit->GetCooldownRemaining(2);
    TestEqual(TEXT("and runs 20 s times 0.92"), C1, 18.4f, 0.05);
    TestTrue(TEXT("which is shorter than the plain cooldown"), C0 > C1);

    TestFalse(TEXT("refunding a prerequisite of a ranked node is refused"), Talents->Refund(103));
    TestEqual(TEXT("103 keeps its rank"), Talents->GetRank(103), 1);
    // This leaves 101, 103 and 106 at one rank each. The branch still totals 3 points, two of them
    // in row 0.
    TestTrue(TEXT("refunding 101 down to rank 1 is allowed"), Talents->Refund(101));
    TestEqual(TEXT("the point comes back"), Talents->PointsLeft(), 27);
    // Two spends on 101, one on 103, one on 106 and the refund of 101 make 5. The refused spend on
    // 104 and the refused refund of 103 add nothing.
    TestEqual(TEXT("only successful changes are announced"), Changes, 5);

    Talents->Respec();
    TestEqual(TEXT("the respec resets every rank"), Talents->GetRank(106), 0);
    TestEqual(TEXT("and returns every point"), Talents->PointsLeft(), 30);
    TestEqual(TEXT("and the kit is back to the plain class numbers"), static_cast<int32>(Kit->GetModifiers().size()),
              0);
    TestTrue(TEXT("rally pulse fires after the respec"), Kit->TryUseAbility(2));
    TestEqual(TEXT("and runs the plain 20 s again"), Kit->GetCooldownRemaining(2), C0, 0.05);
    // Clearing three ranks counts as one change, 5 + 1 = 6.
    TestEqual(TEXT("the respec was announced"), Changes, 6);

    // A failed load does not keep the bulwark tree: the checks below expect no nodes and a refused
    // spend.
    TestFalse(TEXT("a missing class file is refused"), Talents->LoadTalentTree(FName("no_such_class")));
    TestEqual(TEXT("the tree is empty again"), static_cast<int32>(Talents->GetTree().nodes.size()), 0);
    TestEqual(TEXT("no rank survives"), Talents->GetRank(101), 0);
    TestFalse(TEXT("and nothing can be spent"), Talents->Spend(101));

    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}
