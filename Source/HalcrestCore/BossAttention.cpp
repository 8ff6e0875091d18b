// Boss attention: scoring, best candidate and the held target with its switch margin.
#include "HalcrestCore/BossAttention.h"

#include <cstddef>

namespace HalcrestCore
{
// Adds up independent weights. With the defaults, flag_a at 3000 cm gives 100 + 0.5 * 30 = 115,
// and a value of 1 adds 0.8 * 20 = 16 more. PickAttentionTarget compares these sums directly, so
// switch_margin is in the same units as the weights.
float AttentionScore(const AttentionConfig& Config, const AttentionCandidate& Candidate)
{
    if (!Candidate.alive || Candidate.distance_cm > Config.max_range_cm)
    {
        return 0.0f;
    }
    float Score = 0.0f;
    if (Candidate.flag_a)
    {
        Score += Config.flag_a_weight;
    }
    if (Candidate.flag_b)
    {
        Score += Config.flag_b_weight;
    }
    // Falls from the full near_weight at distance 0 to nothing at max_range_cm.
    Score += (1.0f - Candidate.distance_cm / Config.max_range_cm) * Config.near_weight;
    // A negative value skips the bonus. The pair of tests also means the division runs only with a
    // positive low_ref.
    if (Candidate.value >= 0.0f && Candidate.value < Config.low_ref)
    {
        Score += (1.0f - Candidate.value / Config.low_ref) * Config.low_weight;
    }
    return Score;
}

int32_t BestAttentionTarget(const AttentionConfig& Config, const std::vector<AttentionCandidate>& Candidates)
{
    int32_t Best = -1;
    float BestScore = 0.0f;
    for (size_t Index = 0; Index < Candidates.size(); ++Index)
    {
        const float Score = AttentionScore(Config, Candidates[Index]);
        // Skips NaN as well as 0, so a candidate at exactly the maximum range with no other bonus
        // is not chosen.
        if (!(Score > 0.0f))
        {
            continue;
        }
        // Best < 0 comes first because Candidates[Best] is not readable until something is chosen.
        // The unsigned casts place negative ids after the others in a tie.
        const bool bBetter = Best < 0 || Score > BestScore ||
                             (Score == BestScore && static_cast<uint32_t>(Candidates[Index].id) <
                                                        static_cast<uint32_t>(Candidates[Best].id));
        if (bBetter)
        {
            Best = static_cast<int32_t>(Index);
            BestScore = Score;
        }
    }
    return Best;
}

int32_t PickAttentionTarget(const AttentionConfig& Config, AttentionState& State,
                            const std::vector<AttentionCandidate>& Candidates, float Dt)
{
    // Added before the decision, so the current step already counts towards min_hold_s.
    State.held_s += Dt;
    const int32_t Best = BestAttentionTarget(Config, Candidates);

    if (State.target_id >= 0)
    {
        for (size_t Index = 0; Index < Candidates.size(); ++Index)
        {
            const AttentionCandidate& Candidate = Candidates[Index];
            // A held target that has died or left the range matches nothing here. The loop then
            // runs out and the target is replaced at once, with neither margin nor hold time.
            if (Candidate.id != State.target_id || !Candidate.alive || Candidate.distance_cm > Config.max_range_cm)
            {
                continue;
            }
            const int32_t Current = static_cast<int32_t>(Index);
            // With the default margin of 15, a held target scoring 60 is kept against 74 and lost
            // to 75, and only after 2 s of holding. A held target stays even at score 0 when no
            // rival qualifies.
            const bool bSwitch = Best >= 0 && Best != Current &&
                                 AttentionScore(Config, Candidates[Best]) >=
                                     AttentionScore(Config, Candidate) + Config.switch_margin &&
                                 State.held_s >= Config.min_hold_s;
            if (bSwitch)
            {
                State.target_id = Candidates[Best].id;
                State.held_s = 0.0f;
                return Best;
            }
            return Current;
        }
    }

    // Reached when nothing is held or the held target was lost. With no candidate the id returns
    // to -1, so the next call takes the best one immediately.
    State.target_id = Best >= 0 ? Candidates[Best].id : -1;
    State.held_s = 0.0f;
    return Best;
}
}
