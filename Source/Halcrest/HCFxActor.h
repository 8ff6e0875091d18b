// AHCFxActor: one spawned code effect, its particles simulated each frame and drawn as instances of one quad.
#pragma once

#include "Core/Array.h"
#include "Core/Transform.h"
#include "HCCodeFx.h"
#include "Object/ObjectPtr.h"
#include "World/Actor.h"

class UInstancedStaticMeshComponent;

// Each particle is one instance of the plane mesh with four custom floats (red, green, blue, alpha). The actor
// destroys itself on the first tick on which no particle is alive or waiting to be born.
UCLASS()
class AHCFxActor : public AActor
{
    GENERATED_BODY(AHCFxActor, AActor)

public:
    AHCFxActor();

    // Builds the particles and their instances; called once, right after the spawn.
    void InitCodeFx(const CodeFxEffect& Effect, const FTransform& Spawn, int32 Seed, float SpaceScale,
                    float TimeScale);

    void Tick(float DeltaSeconds) override;
    void EndPlay(EEndPlayReason::Type EndPlayReason) override;

    UInstancedStaticMeshComponent* GetMesh() const { return Mesh.Get(); }
    const TArray<CodeFxLayer>& GetLayers() const { return Layers; }
    const TArray<CodeFxParticle>& GetParticles() const { return Particles; }

private:
    // Where the quads face: local player 0's camera, else a point 150 cm above the actor.
    FVector GetViewPoint() const;
    // A ring particle's offset direction and rotation never change: worked out once, after the particles exist.
    void CacheRingPoses();
    // Advances one particle by Dt and writes its instance transform and its four colour floats; true while it is
    // live. Origin is the actor's location, which rings centre on.
    bool StepParticle(int32 Index, float Dt, const FVector& ViewPoint, const FVector& Origin, float* Colour,
                      FTransform& OutTransform);

    UPROPERTY(Instanced)
    TObjectPtr<UInstancedStaticMeshComponent> Mesh;
    TArray<CodeFxLayer> Layers;
    TArray<CodeFxParticle> Particles;
    FVector Direction = FVector(0.0, 0.0, 1.0);
    // Per particle, filled for ring particles only.
    TArray<FVector> RingOffsets;
    TArray<FQuat> RingRotations;
    // The instance transforms of the frame being stepped, kept to spare an allocation per frame.
    TArray<FTransform> FrameTransforms;
    // How many particles this actor added to the program-wide count.
    int32 LiveShare = 0;
};
