// Whom the boss attacks: candidate scores and a target that is held until a rival clearly beats it.
#pragma once

#include <cstdint>
#include <vector>

namespace HalcrestCore
{
struct AttentionConfig
{
    float flag_a_weight = 100.0f;
    float flag_b_weight = 40.0f;
    float near_weight = 30.0f;
    float low_weight = 20.0f;
    float low_ref = 5.0f;
    float max_range_cm = 6000.0f;
    float switch_margin = 15.0f;
    float min_hold_s = 2.0f;
};

struct AttentionCandidate
{
    int32_t id = 0;
    float distance_cm = 0.0f;
    bool flag_a = false;
    bool flag_b = false;
    // Negative means no value.
    float value = -1.0f;
    bool alive = false;
};

// The boss's current target; owned by the caller.
struct AttentionState
{
    int32_t target_id = -1;
    float held_s = 0.0f;
};

float AttentionScore(const AttentionConfig& Config, const AttentionCandidate& Candidate);

// The index of the best candidate scoring above 0 (lower id on equal scores), or -1.
int32_t BestAttentionTarget(const AttentionConfig& Config, const std::vector<AttentionCandidate>& Candidates);

// The index of the candidate to attack after Dt seconds, or -1; updates the state.
int32_t PickAttentionTarget(const AttentionConfig& Config, AttentionState& State,
                            const std::vector<AttentionCandidate>& Candidates, float Dt);
}
