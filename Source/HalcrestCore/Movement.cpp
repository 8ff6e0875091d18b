// Sprint and slide rules over a MovementTuning.
#include "HalcrestCore/Movement.h"

#include <algorithm>

namespace HalcrestCore
{
namespace
{
// A sprinter not quite at top speed may still slide.
constexpr float SlideSpeedFractionOfSprint = 0.9f;
}

float MaxSpeedForMode(SpeedMode Mode, const MovementTuning& Tuning)
{
    switch (Mode)
    {
    case SpeedMode::Sprint:
        return Tuning.sprint_speed;
    case SpeedMode::Crouch:
        return Tuning.crouch_speed;
    default:
        return Tuning.walk_speed;
    }
}

bool SprintDirectionOk(float ForwardDot, const MovementTuning& Tuning)
{
    // The limit itself passes: the default of 0.5 allows up to 60 degrees off the facing
    // direction.
    return ForwardDot >= Tuning.sprint_min_forward_dot;
}

bool CanStartSlide(bool bOnGround, bool bFastEnough, float Speed, float SinceSlideS, const MovementTuning& Tuning)
{
    // At the default sprint speed of 700 this asks for about 630 cm/s.
    return bOnGround && bFastEnough && SinceSlideS >= Tuning.slide_cooldown
        && Speed >= SlideSpeedFractionOfSprint * Tuning.sprint_speed;
}

bool ShouldEndSlide(float Speed, bool bOnGround, const MovementTuning& Tuning)
{
    // Negating the whole condition makes a speed that is not a number end the slide too.
    return !(bOnGround && Speed >= Tuning.slide_end_speed);
}

float DecaySlideSpeed(float Speed, float DtS, const MovementTuning& Tuning)
{
    // With the default deceleration, 850 cm/s falls to 798 after 0.1 s.
    return std::max(0.0f, Speed - Tuning.slide_decel * DtS);
}
}
