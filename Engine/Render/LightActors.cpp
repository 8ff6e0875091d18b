// Light actors: a place and a direction of their own.
#include "Render/LightActors.h"

#include "World/SceneComponent.h"

ADirectionalLight::ADirectionalLight()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName("LightComponent")));
}

ASkyLight::ASkyLight()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName("SkyLightComponent")));
}
