// The lights a map places: the sun (ADirectionalLight) and the ambient light (ASkyLight).
#pragma once

#include "Core/Color.h"
#include "World/Actor.h"

// Light travels along the actor's forward vector; lit materials take Intensity × LightColor from it, scaled by how
// squarely a surface faces it. A world's renderer uses its first directional light.
class ADirectionalLight : public AActor
{
    GENERATED_BODY(ADirectionalLight, AActor)

public:
    ADirectionalLight();

    float Intensity = 2.5f;
    FLinearColor LightColor = FLinearColor(1.0f, 0.96f, 0.9f, 1.0f);
};

// Light from every side: lit materials take Intensity × LightColor from it wherever they face. A world's renderer
// uses its first sky light.
class ASkyLight : public AActor
{
    GENERATED_BODY(ASkyLight, AActor)

public:
    ASkyLight();

    float Intensity = 0.35f;
    FLinearColor LightColor = FLinearColor(0.75f, 0.82f, 1.0f, 1.0f);
};
