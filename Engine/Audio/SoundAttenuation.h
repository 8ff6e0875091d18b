// USoundAttenuation: how a sound at a location fades with distance and whether it is placed in space.
#pragma once

#include "Object/Object.h"

struct FSoundAttenuationSettings
{
    // Fade with distance: full volume within InnerRadius, falling linearly to silence FalloffDistance further.
    bool bAttenuate = true;
    // Place the sound in space (louder in the ear it is nearer); without it the sound is flat.
    bool bSpatialize = true;
    float InnerRadius = 400.0f;
    float FalloffDistance = 3600.0f;
};

class USoundAttenuation : public UObject
{
    GENERATED_BODY(USoundAttenuation, UObject)

public:
    FSoundAttenuationSettings Attenuation;
};
