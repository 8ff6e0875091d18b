// AStaticMeshActor: a placed mesh of a map (floor, wall, cover): a static mesh component that blocks everything.
#pragma once

#include "Object/ObjectPtr.h"
#include "World/Actor.h"

class UStaticMeshComponent;

class AStaticMeshActor : public AActor
{
    GENERATED_BODY(AStaticMeshActor, AActor)

public:
    AStaticMeshActor();

    UStaticMeshComponent* GetStaticMeshComponent() const { return StaticMeshComponent.Get(); }

private:
    TObjectPtr<UStaticMeshComponent> StaticMeshComponent;
};
