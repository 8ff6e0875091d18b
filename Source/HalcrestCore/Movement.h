// Sprint and slide rules: top speed per mode, the sprint direction test, slide start, end and decay.
#pragma once

#include <cstdint>

namespace HalcrestCore
{
// Same fields, order and defaults as the game's movement tuning.
struct MovementTuning
{
    float walk_speed = 450;              // cm/s
    float sprint_speed = 700;            // cm/s
    float crouch_speed = 220;            // cm/s
    float slide_start_speed = 850;       // cm/s
    float slide_decel = 520;             // cm/s per second while sliding
    float slide_end_speed = 300;         // cm/s; below it a slide ends
    float slide_cooldown = 0.8f;         // s after a slide before the next may start
    float sprint_min_forward_dot = 0.5f; // least cosine between facing and acceleration that still sprints
};

// Any value other than sprint and crouch moves at walking speed.
enum class SpeedMode : int32_t
{
    Walk = 0,
    Sprint = 1,
    Crouch = 2,
};

float MaxSpeedForMode(SpeedMode Mode, const MovementTuning& Tuning);

bool SprintDirectionOk(float ForwardDot, const MovementTuning& Tuning);

// The movement component passes whether the body is on the ground and whether it is fast enough
// (the same speed test this function makes again).
bool CanStartSlide(bool bOnGround, bool bFastEnough, float Speed, float SinceSlideS, const MovementTuning& Tuning);

// A slide goes on only on the ground and at slide_end_speed or faster.
bool ShouldEndSlide(float Speed, bool bOnGround, const MovementTuning& Tuning);

// The slide's speed after DtS of deceleration, never below 0.
float DecaySlideSpeed(float Speed, float DtS, const MovementTuning& Tuning);
}
