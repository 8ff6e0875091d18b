// A gun's feel while it fires: the recoil pattern's view kicks, their recovery, and the spread cone.
#pragma once

#include <cstdint>
#include <vector>

namespace HalcrestCore
{
// One entry of a recoil pattern; a positive pitch raises the view.
struct RecoilKick
{
    float yaw_deg = 0;
    float pitch_deg = 0;
};

struct RecoilTuning
{
    std::vector<RecoilKick> kicks; // first shot first
    float recovery_deg_per_s = 10;
    float reset_after_s = 0.5f; // a longer pause restarts the pattern
    float spread_base_deg = 0.5f;
    float spread_per_shot_deg = 0.2f;
    float spread_max_deg = 3;
    float spread_recovery_deg_per_s = 4;
    float ads_multiplier = 0.6f; // on kick and spread growth while aiming down the sights
};

// The changing recoil state of one weapon, holding its own copy of the tuning.
struct RecoilState
{
    RecoilTuning tuning;
    // The view offset that kicks have built up and recovery has not drained yet.
    float offset_yaw_deg = 0;
    float offset_pitch_deg = 0;
    float spread_deg = 0;
    int32_t shot_index = 0;
    float last_shot_s = 0;
    bool fired = false;

    // Takes the tuning over; the caller's kick pattern is left empty.
    explicit RecoilState(RecoilTuning&& Tuning);

    // Kicks by the next pattern entry (scaled while aiming) and widens the spread; NowS is the caller's clock.
    RecoilKick OnShot(bool bAds, float NowS);

    // Drains the view offset towards 0 and the spread towards its base; returns the new spread.
    float Recover(float DtS);

    // Back to the state of a fresh weapon: no offset, base spread, pattern restarted.
    void Reset();

    // The accumulated offset, yaw and pitch in degrees.
    RecoilKick ViewOffset() const;
    int32_t ShotIndex() const;
    float Spread() const;
};
}
