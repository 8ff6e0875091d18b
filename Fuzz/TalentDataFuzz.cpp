// The talent file reader: any text gives a tree with one effect per node while every kind is known, that both
// checks judge, and whose state, when they pass, survives spending, refunding and collecting on every node.
#include "FuzzSupport.h"

#include "HCDataFile.h"
#include "HCTalentData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const TSharedPtr<FJsonObject> Root = ParseDataObject(FuzzInputText(Data, Size));
    if (!Root)
    {
        return 0;
    }
    const FHCTalentData Talents = ReadTalentData(*Root);
    FUZZ_REQUIRE(Talents.Effects.size() <= Talents.Tree.nodes.size());
    if (!Talents.UnknownKinds.IsEmpty())
    {
        return 0;
    }
    FUZZ_REQUIRE(Talents.Effects.size() == Talents.Tree.nodes.size());
    if (!HalcrestCore::ValidateTalentTree(Talents.Tree).empty() ||
        !HalcrestCore::ValidateTalentEffects(Talents.Effects, Talents.Tree).empty())
    {
        return 0;
    }
    HalcrestCore::TalentState State(Talents.Tree);
    for (const HalcrestCore::TalentNode& Node : Talents.Tree.nodes)
    {
        State.RankUp(Node.id);
    }
    FUZZ_REQUIRE(State.PointsSpent() <= Talents.Tree.point_budget);
    HalcrestCore::CollectAbilityModifiers(Talents.Effects, State);
    HalcrestCore::SumStatModifiers(Talents.Effects, State);
    for (const HalcrestCore::TalentNode& Node : Talents.Tree.nodes)
    {
        State.Refund(Node.id);
    }
    return 0;
}
