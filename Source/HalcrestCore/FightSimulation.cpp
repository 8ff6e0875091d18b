// Fight simulation over the encounter model with the boss pulse, and the talent-impact analysis built on it.
#include "HalcrestCore/FightSimulation.h"

#include "HalcrestCore/NumericRules.h"
#include "HalcrestCore/Random.h"

#include <algorithm>

namespace HalcrestCore
{
namespace
{
// The number of fixed steps of a fight, at most MaxFightSteps; a count that is not a number or below 1 gives
// none.
uint64_t FightStepCount(float TimeLimitS, float StepS)
{
    // Also refuses NaN, and keeps the division below from using a zero step.
    if (!(StepS > 0.0f))
    {
        return 0;
    }
    // The added half lifts a quotient such as 599.9999 past 600, so float error does not cost the
    // last step.
    return ClampToCount(TimeLimitS / StepS + 0.5f, MaxFightSteps);
}

// The per-player state of one fight, allocated once per run.
struct FightParty
{
    // The four vectors share the party's order, so one index means the same player in each.
    std::vector<float> Healths;
    std::vector<float> MaxHealths;
    std::vector<bool> Alive;
    std::vector<MechanicTarget> Targets;

    explicit FightParty(const std::vector<SimPlayer>& Party)
    {
        Healths.reserve(Party.size());
        MaxHealths.reserve(Party.size());
        Alive.reserve(Party.size());
        Targets.resize(Party.size());
        for (const SimPlayer& Player : Party)
        {
            // A player entering with no health starts dead, so it neither acts nor counts as a
            // death later. The starting health is also the cap for healing.
            const float Health = std::max(Player.health, 0.0f);
            Healths.push_back(Health);
            MaxHealths.push_back(Health);
            Alive.push_back(Health > 0.0f);
        }
    }

    bool AnyAlive() const
    {
        // False for an empty party, which therefore wipes on the first step unless the boss is
        // already at 0.
        return std::find(Alive.begin(), Alive.end(), true) != Alive.end();
    }

    // Cover is a coin flip per player, the dead included, so later pulses draw alike whoever died.
    uint32_t TakePulse(const PulseDef& Pulse, uint64_t& RandomState)
    {
        for (size_t Index = 0; Index < Targets.size(); ++Index)
        {
            const bool bInCover = NextRandomFloat(RandomState) < 0.5f;
            // Every target gets the same zeros, and so does the pulse below, so apart from the
            // index players differ only in cover and in being alive.
            Targets[Index] = {static_cast<uint32_t>(Index), 0.0f, 0.0f, bInCover, Alive[Index]};
        }
        const std::vector<float> Damage = PulseDamage(Pulse, 0.0f, 0.0f, Targets);
        uint32_t Deaths = 0;
        for (size_t Index = 0; Index < Healths.size(); ++Index)
        {
            // Skipping the dead means each player is counted as a death at most once per fight.
            if (!Alive[Index])
            {
                continue;
            }
            Healths[Index] -= Damage[Index];
            if (Healths[Index] <= 0.0f)
            {
                Healths[Index] = 0.0f;
                Alive[Index] = false;
                ++Deaths;
            }
        }
        return Deaths;
    }
};

std::vector<SimPlayer> UniformParty(const SimPlayer& Base, const StatModifiers& Modifiers, uint32_t PartySize)
{
    return MakeSimParty(Base, std::vector<StatModifiers>(PartySize, Modifiers));
}

float ClearRate(const EncounterSimSetup& Setup, float BossHealth, const SimPlayer& Base,
                const StatModifiers& Modifiers, uint32_t PartySize, uint64_t Seed, uint32_t Runs)
{
    return SimulateEncounter(Setup, BossHealth, UniformParty(Base, Modifiers, PartySize), Seed, Runs).clear_rate;
}

const TalentNode* FirstTreeNode(const TalentTree& Tree, uint32_t Id)
{
    // Returns the first match, or null when the tree lacks the id.
    for (const TalentNode& Node : Tree.nodes)
    {
        if (static_cast<uint32_t>(Node.id) == Id)
        {
            return &Node;
        }
    }
    return nullptr;
}

bool RequiresAnyOf(const TalentNode& Node, const std::set<uint32_t>& Ids)
{
    return std::any_of(Node.requires_ids.begin(), Node.requires_ids.end(),
                       [&Ids](int32_t Required) { return Ids.count(static_cast<uint32_t>(Required)) > 0; });
}

// Whether the node's row would close once every node of the set has lost its ranks.
bool RowClosesWithout(const TalentNode& Node, const std::set<uint32_t>& Ids, const TalentTree& Tree,
                      const TalentState& State)
{
    // Signed 64-bit arithmetic lets the total drop below zero without wrapping. In row 2 with 5
    // points per row, 11 branch points less a removed node of cost 1 and rank 2 leave 9, under the
    // 10 needed, so the row closes.
    int64_t BranchPoints = State.BranchPoints(Node.branch);
    for (uint32_t Id : Ids)
    {
        const TalentNode* Removed = FirstTreeNode(Tree, Id);
        if (Removed != nullptr && Removed->branch == Node.branch)
        {
            BranchPoints -= static_cast<int64_t>(Removed->cost) * State.RankOf(Removed->id);
        }
    }
    return BranchPoints < static_cast<int64_t>(Node.row) * Tree.points_per_row;
}
}

SimPlayer MakeSimPlayer(SimPlayer Base, const StatModifiers& Modifiers)
{
    // Base is a copy, so the caller's player stays as it was. Only health and damage are modified;
    // healing per second passes through unchanged.
    Base.health = Modifiers.Apply(static_cast<int>(TalentStatKind::max_health), Base.health);
    Base.damage_per_s = Modifiers.Apply(static_cast<int>(TalentStatKind::weapon_damage), Base.damage_per_s);
    return Base;
}

std::vector<SimPlayer> MakeSimParty(const SimPlayer& Base, const std::vector<StatModifiers>& Modifiers)
{
    std::vector<SimPlayer> Party;
    Party.reserve(Modifiers.size());
    for (const StatModifiers& Each : Modifiers)
    {
        Party.push_back(MakeSimPlayer(Base, Each));
    }
    return Party;
}

int32_t LowestHealthAlive(const std::vector<float>& Healths, const std::vector<bool>& Alive)
{
    // -1 is returned when nobody is alive.
    int32_t Lowest = -1;
    const size_t Count = std::min(Healths.size(), Alive.size());
    for (size_t Index = 0; Index < Count; ++Index)
    {
        // Compares plain health, not the share of the maximum: 50 of 60 is chosen before 55 of
        // 200. Ties keep the lower index.
        if (Alive[Index] && (Lowest < 0 || Healths[Index] < Healths[static_cast<size_t>(Lowest)]))
        {
            Lowest = static_cast<int32_t>(Index);
        }
    }
    return Lowest;
}

// Plays one fight in fixed steps: living players heal and deal damage, the encounter advances, and
// then its pulse events hurt the party. RandomState is advanced in place by the pulses, so the
// caller can carry it into the next fight.
SimRunResult SimulateEncounterRun(const EncounterSimSetup& Setup, float BossHealth, const std::vector<SimPlayer>& Party,
                                  uint64_t& RandomState)
{
    SimRunResult Result;
    FightParty Fighters(Party);
    float BossRemaining = std::max(BossHealth, 0.0f);
    EncounterState Encounter;
    const float StepS = Setup.step_s;
    const uint64_t Steps = FightStepCount(Setup.time_limit_s, StepS);
    uint64_t EventCount = 0;

    // The event cap is tested between steps, so the last step may go past it. A fight that runs
    // out of steps or events ends neither cleared nor wiped.
    for (uint64_t Step = 0; Step < Steps && !Encounter.finished && EventCount < MaxFightEvents; ++Step)
    {
        // Read before this step's pulses, so a party killed by them is reported as wiped only in
        // the next step, if there is one.
        const bool bPartyDead = !Fighters.AnyAlive();
        float PartyDamagePerS = 0.0f;
        for (size_t Index = 0; Index < Party.size(); ++Index)
        {
            if (Fighters.Alive[Index])
            {
                PartyDamagePerS += Party[Index].damage_per_s;
            }
        }

        for (size_t Index = 0; Index < Party.size(); ++Index)
        {
            if (!Fighters.Alive[Index] || !(Party[Index].heal_per_s > 0.0f))
            {
                continue;
            }
            // Looked up again for each healer, so a second healer may pick someone else after the
            // first heal. The healer itself is alive, so the result is never -1 here.
            const size_t Target = static_cast<size_t>(LowestHealthAlive(Fighters.Healths, Fighters.Alive));
            // Healing above the maximum is lost: 90 of 100 with 30 per second over a 0.5 s step
            // would reach 105 and stops at 100.
            Fighters.Healths[Target] =
                std::min(Fighters.Healths[Target] + Party[Index].heal_per_s * StepS, Fighters.MaxHealths[Target]);
        }

        BossRemaining -= StepS * PartyDamagePerS;
        // A boss with no health to begin with gives 0, which avoids the division and clears the
        // fight on the first step that has a phase.
        const float BossFraction = BossHealth > 0.0f ? std::max(BossRemaining, 0.0f) / BossHealth : 0.0f;

        const std::vector<EncounterEvent> Events =
            AdvanceEncounter(Setup.encounter, Encounter, StepS, BossFraction, bPartyDead);
        EventCount += Events.size();
        // The whole list is worked through even when it ends in Cleared, so a pulse fired in the
        // winning step still costs lives.
        for (const EncounterEvent& Event : Events)
        {
            switch (Event.kind)
            {
            case EncounterEventKind::Cleared:
                Result.cleared = true;
                break;
            case EncounterEventKind::Wiped:
                Result.wiped = true;
                break;
            case EncounterEventKind::Enraged:
                Result.enraged = true;
                break;
            case EncounterEventKind::Mechanic:
                if (Event.value == Setup.pulse_mechanic_id)
                {
                    // Each pulse event draws cover afresh, and several in one step hit one after
                    // another.
                    Result.deaths += Fighters.TakePulse(Setup.pulse, RandomState);
                }
                break;
            case EncounterEventKind::PhaseStarted:
                break;
            }
        }
    }
    // Taken from the encounter's clock, so it stays 0 when the encounter has no phases.
    Result.duration_s = Encounter.elapsed;
    return Result;
}

SimSummary SimulateEncounter(const EncounterSimSetup& Setup, float BossHealth, const std::vector<SimPlayer>& Party,
                             uint64_t Seed, uint32_t Runs)
{
    SimSummary Summary;
    // Leaves the summary at its defaults and avoids dividing by 0 below.
    if (Runs == 0)
    {
        return Summary;
    }
    // One random state runs through all fights, so the same seed and inputs repeat the summary,
    // while a fight with more pulses shifts the draws of those after it.
    uint64_t RandomState = Seed;
    uint32_t Cleared = 0;
    uint32_t Enraged = 0;
    float DurationSum = 0.0f;
    uint64_t DeathSum = 0;
    for (uint32_t Run = 0; Run < Runs; ++Run)
    {
        const SimRunResult Result = SimulateEncounterRun(Setup, BossHealth, Party, RandomState);
        Cleared += Result.cleared ? 1 : 0;
        Enraged += Result.enraged ? 1 : 0;
        DurationSum += Result.duration_s;
        DeathSum += Result.deaths;
    }
    // With 200 runs of which 150 cleared, the clear rate is 150 / 200 = 0.75.
    const float PerRun = 1.0f / static_cast<float>(Runs);
    Summary.clear_rate = static_cast<float>(Cleared) * PerRun;
    Summary.mean_duration_s = PerRun * DurationSum;
    Summary.mean_deaths = PerRun * static_cast<float>(DeathSum);
    Summary.enrage_rate = static_cast<float>(Enraged) * PerRun;
    return Summary;
}

std::set<uint32_t> RefundCascade(uint32_t NodeId, const TalentTree& Tree, const TalentState& State)
{
    // The starting node is always part of the result, even when it has no ranks or is not in the
    // tree.
    std::set<uint32_t> Cascade = {NodeId};
    bool bAdded = !Tree.nodes.empty();
    // Repeats until a pass adds nothing, because a dependent node may be listed before the one it
    // needs. With C needing B and B needing A, listed C, B, A, refunding A adds B in the first
    // pass and C in the second. Each repeat follows at least one new id, so the loop ends.
    while (bAdded)
    {
        bAdded = false;
        for (const TalentNode& Node : Tree.nodes)
        {
            const uint32_t Id = static_cast<uint32_t>(Node.id);
            // Nodes without ranks have nothing to refund.
            if (State.RankOf(Node.id) == 0 || Cascade.count(Id) > 0)
            {
                continue;
            }
            // Both tests see ids added earlier in the same pass, so the branch total shrinks as
            // the set grows.
            if (RequiresAnyOf(Node, Cascade) || RowClosesWithout(Node, Cascade, Tree, State))
            {
                Cascade.insert(Id);
                bAdded = true;
            }
        }
    }
    return Cascade;
}

std::vector<TalentImpactRow> AnalyzeTalentImpact(const TalentTree& Tree, const std::vector<TalentEffect>& Effects,
                                                 const TalentState& State, const SimPlayer& Base,
                                                 const EncounterSimSetup& Setup, float BossHealth, uint32_t PartySize,
                                                 uint64_t Seed, uint32_t Runs, float Threshold)
{
    // The baseline and every trial use the same seed and number of runs, so they start from the
    // same random draws and differ by the talents' effect.
    const float Baseline =
        ClearRate(Setup, BossHealth, Base, SumStatModifiers(Effects, State), PartySize, Seed, Runs);
    const std::vector<TalentAllocation> Allocations = State.Allocations();

    std::vector<TalentImpactRow> Rows;
    Rows.reserve(Allocations.size());
    for (const TalentAllocation& Allocation : Allocations)
    {
        const uint32_t NodeId = static_cast<uint32_t>(Allocation.node_id);
        // The nodes that depend on this one go with it, so the row measures the loss of the whole
        // cascade, not of the single node.
        const std::set<uint32_t> Cascade = RefundCascade(NodeId, Tree, State);
        std::vector<TalentAllocation> Reduced = Allocations;
        for (TalentAllocation& Entry : Reduced)
        {
            if (Cascade.count(static_cast<uint32_t>(Entry.node_id)) > 0)
            {
                // Entries are set to 0 rather than erased, which keeps the order of the list.
                Entry.rank = 0;
            }
        }
        // A refused list leaves the trial with no ranks at all.
        TalentState Trial(Tree);
        Trial.ApplyAllocations(Reduced);
        const float Without =
            ClearRate(Setup, BossHealth, Base, SumStatModifiers(Effects, Trial), PartySize, Seed, Runs);
        // The flag needs a drop strictly above the threshold: 0.80 falling to 0.65 is a drop of
        // 0.15 and passes a threshold of 0.1.
        Rows.push_back({NodeId, Baseline, Without, Baseline - Without > Threshold});
    }
    return Rows;
}
}
