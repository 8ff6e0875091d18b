// AHCFxActor: one spawned code effect, its particles worked out from launch and age, drawn as instances of a quad.
#pragma once

#include "Core/Array.h"
#include "Core/Transform.h"
#include "HCCodeFx.h"
#include "Object/ObjectPtr.h"
#include "World/Actor.h"

class UInstancedStaticMeshComponent;

// Each particle is one instance of the plane mesh with four custom floats (red, green, blue, alpha). A particle's
// state follows in closed form from its launch and its age, so a tick only ages the effect: the instances' transforms
// and floats are worked out from that age when they are next read. The actor destroys itself on the first tick on
// which no particle is alive or waiting to be born.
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
    int32 GetParticleCount() const { return Launches.Num(); }
    // The particle as it stands now, at the effect's age; rings centre on the actor's location.
    CodeFxParticle GetParticle(int32 Index) const { return GetParticleAt(Index, GetActorLocation()); }

private:
    // Where the quads face: local player 0's camera, else a point 150 cm above ActorLocation.
    FVector GetViewPoint(const FVector& ActorLocation) const;
    // A ring particle's offset direction and rotation never change: worked out once, after the particles exist.
    void CacheRingPoses();
    // True while a particle of the layer is live or waiting to be born.
    bool IsLayerPlaying(const CodeFxLayer& Layer) const;
    // The particle at the effect's age, rings centred on RingOrigin.
    CodeFxParticle GetParticleAt(int32 Index, const FVector& RingOrigin) const;
    // A particle's instance transform, its quad facing ViewPoint, and its four colour floats.
    FTransform GetParticleTransform(int32 Index, const CodeFxParticle& Particle, const FVector& ViewPoint) const;
    void GetParticleColour(const CodeFxParticle& Particle, float* Colour) const;
    // The mesh's pending writer: the instance transforms and floats at the last tick, which only their readers
    // need, so they are worked out when the mesh's instances are next read.
    void WriteInstances();

    UPROPERTY(Instanced)
    TObjectPtr<UInstancedStaticMeshComponent> Mesh;
    TArray<CodeFxLayer> Layers;
    // Every particle as it was launched: at the spawn point with its first velocity, its age minus its delay.
    TArray<CodeFxParticle> Launches;
    // Seconds since the spawn, the sum of the ticks' times.
    float Age = 0.0f;
    FVector Direction = FVector(0.0, 0.0, 1.0);
    // Per particle, filled for ring particles only.
    TArray<FVector> RingOffsets;
    TArray<FQuat> RingRotations;
    // The instance transforms of the last tick, kept to spare an allocation per frame.
    TArray<FTransform> FrameTransforms;
    // Where the last tick's quads face, and the mesh's transform then, which its instances are relative to and
    // whose location its rings centre on.
    FVector FrameViewPoint = FVector::ZeroVector;
    FTransform FrameMeshTransform;
    // How many particles this actor added to the program-wide count.
    int32 LiveShare = 0;
};
