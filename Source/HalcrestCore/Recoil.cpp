// Recoil pattern, view-kick recovery and spread of one weapon.
#include "HalcrestCore/Recoil.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace HalcrestCore
{
namespace
{
// Moves Value towards Target by Step without passing it.
float MoveTowards(float Value, float Target, float Step)
{
    // The max and min stop the move at Target, so 0.3 moved towards 0 by 0.5 ends at 0 and not at
    // -0.2.
    return Value > Target ? std::max(Value - Step, Target) : std::min(Value + Step, Target);
}
}

// The base spread is read from the member, not from the moved-from parameter. This relies on
// tuning being declared before spread_deg, because members are initialised in declaration order.
RecoilState::RecoilState(RecoilTuning&& Tuning)
    : tuning(std::move(Tuning))
    , spread_deg(tuning.spread_base_deg)
{
}

RecoilKick RecoilState::OnShot(bool bAds, float NowS)
{
    // The fired flag keeps the first shot from being timed against the initial last_shot_s of 0. A
    // pause of exactly reset_after_s still continues the pattern.
    if (!fired || NowS - last_shot_s > tuning.reset_after_s)
    {
        shot_index = 0;
    }

    RecoilKick Kick;
    if (!tuning.kicks.empty())
    {
        const size_t LastEntry = tuning.kicks.size() - 1;
        // Shots beyond the pattern repeat its last entry: with three kicks the entries used are 0,
        // 1, 2, 2, 2.
        Kick = tuning.kicks[std::min(static_cast<size_t>(shot_index), LastEntry)];
    }

    const float Scale = bAds ? tuning.ads_multiplier : 1.0f;
    Kick.yaw_deg *= Scale;
    Kick.pitch_deg *= Scale;
    offset_yaw_deg += Kick.yaw_deg;
    offset_pitch_deg += Kick.pitch_deg;
    // With the default tuning a first shot widens 0.5 to 0.7, or to 0.62 when aiming.
    spread_deg = std::min(spread_deg + Scale * tuning.spread_per_shot_deg, tuning.spread_max_deg);

    ++shot_index;
    last_shot_s = NowS;
    fired = true;
    return Kick;
}

float RecoilState::Recover(float DtS)
{
    // A negative step becomes 0, and so does one that is not a number, since fmax returns its
    // other argument then.
    const float Dt = std::fmax(DtS, 0.0f);
    const float Step = Dt * tuning.recovery_deg_per_s;
    offset_yaw_deg = MoveTowards(offset_yaw_deg, 0, Step);
    offset_pitch_deg = MoveTowards(offset_pitch_deg, 0, Step);
    spread_deg = MoveTowards(spread_deg, tuning.spread_base_deg, Dt * tuning.spread_recovery_deg_per_s);
    return spread_deg;
}

void RecoilState::Reset()
{
    offset_yaw_deg = 0;
    offset_pitch_deg = 0;
    shot_index = 0;
    last_shot_s = 0;
    fired = false;
    spread_deg = tuning.spread_base_deg;
}

RecoilKick RecoilState::ViewOffset() const
{
    return {offset_yaw_deg, offset_pitch_deg};
}

int32_t RecoilState::ShotIndex() const
{
    return shot_index;
}

float RecoilState::Spread() const
{
    return spread_deg;
}
}
