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
    // Advances one particle by Dt and writes its four colour floats; true while it is live or waiting to be born.
    // Origin is the actor's location, which rings centre on.
    bool StepParticle(int32 Index, float Dt, const FVector& Origin, float* Colour);
    // The particle's instance transform as it now stands, its quad facing ViewPoint.
    FTransform GetParticleTransform(int32 Index, const FVector& ViewPoint) const;
    // The mesh's pending writer: the instance transforms of the last step, which only drawing needs, so they are
    // worked out when the mesh's instances are next read.
    void WriteInstances();

    UPROPERTY(Instanced)
    TObjectPtr<UInstancedStaticMeshComponent> Mesh;
    TArray<CodeFxLayer> Layers;
    TArray<CodeFxParticle> Particles;
    FVector Direction = FVector(0.0, 0.0, 1.0);
    // Per particle, filled for ring particles only.
    TArray<FVector> RingOffsets;
    TArray<FQuat> RingRotations;
    // The instance transforms of the last step, kept to spare an allocation per frame.
    TArray<FTransform> FrameTransforms;
    // Where the last step's quads face, and the mesh's transform then, which its instances are relative to.
    FVector FrameViewPoint = FVector::ZeroVector;
    FTransform FrameMeshTransform;
    // How many particles this actor added to the program-wide count.
    int32 LiveShare = 0;
};
