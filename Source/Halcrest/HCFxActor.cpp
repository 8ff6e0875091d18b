// The code-effect actor: particles from the layers and the seed, their state at the effect's age, and the live count.
#include "HCFxActor.h"

#include "Core/Matrix.h"
#include "Core/RandomStream.h"
#include "HCCodeFxFlight.h"
#include "Object/ObjectPtr.h"
#include "Collision/CollisionTypes.h"
#include "Render/InstancedStaticMeshComponent.h"
#include "Render/MaterialInterface.h"
#include "Render/ObjectLoading.h"
#include "Render/StaticMesh.h"
#include "World/GameplayStatics.h"
#include "World/PlayerCameraManager.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// Red, green, blue and opacity, in the order in which GetParticleColour writes them. The mesh's
// custom data and the stride in WriteInstances both use this number, so they have to change
// together.
constexpr int32 CustomFloatsPerParticle = 4;
constexpr double ViewPointRaiseCm = 150.0;
constexpr float DegreesToRadians = 0.017453292f;
constexpr float HoldUntilFraction = 0.85f;
// The inverse of the remaining 0.15 of the life, so the opacity falls from 1 at HoldUntilFraction
// to 0 at the end without a jump.
constexpr float HoldFadeRate = 6.6666665f;
constexpr float TwoPi = 6.2831855f;
constexpr float Pi = 3.1415927f;

// Looked up once per process: a missing material must not log on every spawn.
UStaticMesh* FindQuadMesh()
{
    // The weak pointer does not keep the mesh loaded. If it is gone, null comes back and
    // InitCodeFx leaves the mesh unset.
    static const TWeakObjectPtr<UStaticMesh> Quad =
        LoadObject<UStaticMesh>(nullptr, TEXT("/Engine/BasicShapes/Plane.Plane"));
    return Quad.Get();
}

UMaterialInterface* FindFxMaterial()
{
    static const TWeakObjectPtr<UMaterialInterface> Material =
        LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/FX/M_HCFx.M_HCFx"));
    return Material.Get();
}

// Layer copy scaled by the spawn: radii by s, sizes by the square root of s, lives and delays by TimeScale.
CodeFxLayer ScaleLayer(const CodeFxLayer& Source, float SpaceScale, float TimeScale)
{
    CodeFxLayer Layer = Source;
    // A scale of 4 makes the radii four times as large but only doubles the sizes and, where the
    // layer allows it, the count. Speeds and gravity are not scaled.
    const float Root = std::sqrt(SpaceScale);
    Layer.radius_start *= SpaceScale;
    Layer.radius_end *= SpaceScale;
    Layer.size_start *= Root;
    Layer.size_end *= Root;
    // Rounded to the nearest whole number and never below 1: a count of 10 becomes 20 at scale 4
    // and 5 at scale 0.25. A result that is not finite also gives 1.
    if (Layer.count_scales)
    {
        // Clamped before the conversion, so no scale can overflow it.
        const double Scaled = std::floor(static_cast<double>(Layer.count) * Root + 0.5);
        Layer.count = std::isfinite(Scaled) ? static_cast<int32>(std::clamp(Scaled, 1.0, double(MaxScaledCodeFxCount)))
                                            : 1;
    }
    Layer.life *= TimeScale;
    Layer.delay *= TimeScale;
    return Layer;
}
}

AHCFxActor::AHCFxActor()
{
    Mesh = CreateDefaultSubobject<UInstancedStaticMeshComponent>(FName("Mesh"));
    SetRootComponent(Mesh.Get());
    Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Mesh->SetCastShadow(false);
    Mesh->bAffectDynamicIndirectLighting = false;
    Mesh->bUseAsOccluder = false;
    // Set before InitCodeFx adds the instances, since the colour buffer is laid out with this many
    // floats for each.
    Mesh->NumCustomDataFloats = CustomFloatsPerParticle;
    Mesh->SetMobility(EComponentMobility::Movable);

    PrimaryActorTick.bCanEverTick = true;
    // A late tick group, so actors moved in the earlier groups are already in place when Tick
    // samples the mesh transform.
    PrimaryActorTick.TickGroup = TG_PostUpdateWork;
}

// Turns the layers into launch states that stay fixed from then on; later frames work out each
// particle from its launch state and Age. It takes one call per actor, because each call appends
// instances and raises the live count.
void AHCFxActor::InitCodeFx(const CodeFxEffect& Effect, const FTransform& Spawn, int32 Seed, float SpaceScale,
                            float TimeScale)
{
    Layers.Empty(Effect.Num());
    for (const CodeFxLayer& Layer : Effect)
    {
        Layers.Add(ScaleLayer(Layer, SpaceScale, TimeScale));
    }
    Direction = Spawn.GetRotation().RotateVector(FVector(1.0, 0.0, 0.0));

    if (UStaticMesh* Quad = FindQuadMesh())
    {
        Mesh->SetStaticMesh(Quad);
    }
    if (UMaterialInterface* Material = FindFxMaterial())
    {
        Mesh->SetMaterial(0, Material);
    }

    // A direction close to vertical would be nearly parallel to the Z axis and give a useless
    // cross product, so X takes over. Straight up then yields Right (0, 1, 0) and Up (-1, 0, 0).
    const FVector Reference = std::abs(Direction.Z) > 0.95 ? FVector(1.0, 0.0, 0.0) : FVector(0.0, 0.0, 1.0);
    const FVector Cross = FVector::CrossProduct(Direction, Reference);
    const FVector Right = Cross.SizeSquared() < 1e-8 ? FVector::ZeroVector : Cross.GetSafeNormal(0.0);
    const FVector Up = FVector::CrossProduct(Direction, Right);

    // One stream serves all layers in order, so the same seed and layers repeat the same effect.
    // Adding, dropping or reordering a draw changes every particle after it.
    FRandomStream Stream(Seed);
    const FVector Origin = Spawn.GetLocation();
    int32 ParticleCount = 0;
    for (const CodeFxLayer& Layer : Layers)
    {
        // A negative count spawns nothing in the loop below, so it must not reduce the sum either.
        ParticleCount += std::max(Layer.count, 0);
    }
    Launches.Empty(ParticleCount);
    Age = 0.0f;
    for (int32 LayerIndex = 0; LayerIndex < Layers.Num(); ++LayerIndex)
    {
        const CodeFxLayer& Layer = Layers[LayerIndex];
        const FRandomCone Cone(Direction, Layer.cone_deg * DegreesToRadians);
        for (int32 Index = 0; Index < Layer.count; ++Index)
        {
            CodeFxParticle Particle;
            Particle.position = Origin;
            Particle.layer = LayerIndex;
            Particle.age = -Layer.delay;
            if (Layer.shape == CodeFxShapeRing)
            {
                Particle.axis_a = Right;
                Particle.axis_b = Up;
                // The half step keeps the first particle off the Right axis: four particles stand
                // at 45, 135, 225 and 315 degrees.
                Particle.angle = (TwoPi * static_cast<float>(Index) + Pi) / static_cast<float>(std::max(Layer.count, 1));
            }
            else if (Layer.speed_max > 0.0)
            {
                const FVector Heading = Stream.VRandCone(Cone);
                const double Fraction = Stream.GetFraction();
                // The speed is spread evenly between the two limits: 100 to 300 with a fraction of
                // 0.25 gives 150.
                Particle.velocity = Heading * (Layer.speed_min + Fraction * (Layer.speed_max - Layer.speed_min));
            }
            Launches.Add(Particle);
        }
    }
    // Needs the finished Launches as well as Direction and Layers, so it cannot move further up.
    CacheRingPoses();

    // Hidden until the first tick; the buffer is the one every later write of the instances reuses.
    FrameTransforms.Init(FTransform(FQuat::Identity, FVector::ZeroVector, FVector::ZeroVector), Launches.Num());
    Mesh->AddInstances(FrameTransforms, false);
    // The mesh calls WriteInstances through this delegate; Tick only stores the frame's inputs and
    // marks the instances as pending.
    Mesh->PendingInstanceWriter.BindUObject(this, &AHCFxActor::WriteInstances);
    AddLiveCodeFxParticles(Launches.Num());
    // Remembers exactly what was added to the shared count, so that EndPlay can take the same
    // amount back.
    LiveShare = Launches.Num();
}

FVector AHCFxActor::GetViewPoint(const FVector& ActorLocation) const
{
    if (const APlayerCameraManager* Camera = UGameplayStatics::GetPlayerCameraManager(this, 0))
    {
        return Camera->GetCameraLocation();
    }
    return ActorLocation + FVector(0.0, 0.0, ViewPointRaiseCm);
}

// Keeps the parts of a ring particle's pose that do not change with age: its unit offset from the
// centre and its rotation. The arrays run parallel to Launches, and the entries of other shapes
// are never read.
void AHCFxActor::CacheRingPoses()
{
    RingOffsets.SetNum(Launches.Num());
    RingRotations.SetNum(Launches.Num());
    for (int32 Index = 0; Index < Launches.Num(); ++Index)
    {
        const CodeFxParticle& Particle = Launches[Index];
        if (Layers[Particle.layer].shape != CodeFxShapeRing)
        {
            continue;
        }
        const FVector Offset = Particle.axis_a * std::cos(Particle.angle) + Particle.axis_b * std::sin(Particle.angle);
        RingOffsets[Index] = Offset;
        // The quad lies in the plane of the ring, with its normal along Direction and its long
        // side along the tangent.
        RingRotations[Index] = FRotationMatrix::MakeFromZX(Direction, FVector::CrossProduct(Direction, Offset)).ToQuat();
    }
}

bool AHCFxActor::IsLayerPlaying(const CodeFxLayer& Layer) const
{
    const float ParticleAge = Age - Layer.delay;
    // A layer still waiting for its delay counts as playing, or the effect would be destroyed
    // before the layer appeared. With a delay of 2 and a life of 1 it plays until age 3.
    return ParticleAge < 0.0f || ParticleAge < Layer.life;
}

CodeFxParticle AHCFxActor::GetParticleAt(int32 Index, const FVector& RingOrigin) const
{
    CodeFxParticle Particle = Launches[Index];
    const CodeFxLayer& Layer = Layers[Particle.layer];
    // Computed from the launch state and the current age rather than from the last frame, so a
    // skipped write loses nothing.
    Particle.age = Age - Layer.delay;
    if (Layer.shape == CodeFxShapeRing)
    {
        // A ring particle is born on the ring, which grows over its life.
        const float T = Layer.life > 0.0f ? std::clamp(Particle.age / Layer.life, 0.0f, 1.0f) : 0.0f;
        // The root makes the ring grow fast at first: from 0 to 100 it reaches 50 after a quarter
        // of its life. The centre is the mesh's current place, so a ring follows the actor while
        // flying particles keep their launch origin.
        const double Radius = Layer.radius_start + (Layer.radius_end - Layer.radius_start) * std::sqrt(T);
        Particle.position = RingOrigin + RingOffsets[Index] * Radius;
    }
    else if (Particle.age > 0.0f)
    {
        const FCodeFxFlight Flight =
            GetCodeFxFlight(Particle.position, Particle.velocity, Layer.gravity, Layer.drag, Particle.age);
        Particle.position = Flight.Position;
        Particle.velocity = Flight.Velocity;
    }
    return Particle;
}

FTransform AHCFxActor::GetParticleTransform(int32 Index, const CodeFxParticle& Particle,
                                            const FVector& ViewPoint) const
{
    const CodeFxLayer& Layer = Layers[Particle.layer];
    // Unborn and expired particles keep their instance at zero scale, so indices stay aligned with
    // Launches. A life of zero also ends here, before the division by it.
    if (!(Particle.age >= 0.0f && Particle.age < Layer.life))
    {
        return FTransform(FQuat::Identity, Particle.position, FVector::ZeroVector);
    }
    const float T = Particle.age / Layer.life;
    const double Size = Layer.size_start + (Layer.size_end - Layer.size_start) * T;
    const double Length = Layer.shape == CodeFxShapeQuad ? Size : Size * Layer.aspect;
    FQuat Rotation;
    if (Layer.shape == CodeFxShapeRing)
    {
        Rotation = RingRotations[Index];
    }
    else
    {
        const FVector ToView = ViewPoint - Particle.position;
        const FVector Facing = ToView.SizeSquared() < 1e-8 ? FVector::ZeroVector : ToView.GetSafeNormal(0.0);
        // Without a usable velocity a streak has no direction to stretch along, so it is turned to
        // the viewer like a plain quad.
        const bool bMoving = Particle.velocity.GetAbsMax() > 1e-4;
        Rotation = Layer.shape == CodeFxShapeStreak && bMoving
                       ? FRotationMatrix::MakeFromZX(Facing, Particle.velocity).ToQuat()
                       : FRotationMatrix::MakeFromZ(Facing).ToQuat();
    }
    // The engine's plane is 100 units wide, so a size of 50 cm becomes a scale of 0.5.
    return FTransform(Rotation, Particle.position, FVector(Length * 0.01, Size * 0.01, 1.0));
}

void AHCFxActor::GetParticleColour(const CodeFxParticle& Particle, float* Colour) const
{
    const CodeFxLayer& Layer = Layers[Particle.layer];
    if (!(Particle.age >= 0.0f && Particle.age < Layer.life))
    {
        // Opacity alone hides the particle; the three colour values keep whatever was written
        // last.
        Colour[3] = 0.0f;
        return;
    }
    const float T = Particle.age / Layer.life;
    Colour[0] = Layer.color[0] * Layer.intensity;
    Colour[1] = Layer.color[1] * Layer.intensity;
    Colour[2] = Layer.color[2] * Layer.intensity;
    // At half its life a normal particle is down to 0.25. A held one is still at 1 there and
    // reaches 0.5 at 0.925 of its life.
    Colour[3] = Layer.fade_hold ? (T < HoldUntilFraction ? 1.0f : (1.0f - T) * HoldFadeRate) : (1.0f - T) * (1.0f - T);
}

void AHCFxActor::WriteInstances()
{
    // Relative to where the mesh stood at the tick, as if they had been written then.
    const FRelativeTransformer ToMesh(FrameMeshTransform);
    const FVector RingOrigin = FrameMeshTransform.GetLocation();
    // The loop writes through this raw pointer, so the buffer must hold four floats for each
    // launch. Particle 3 fills floats 12 to 15.
    float* Colours = Mesh->PerInstanceSMCustomData.GetData();
    FrameTransforms.SetNum(Launches.Num());
    for (int32 Index = 0; Index < Launches.Num(); ++Index)
    {
        const CodeFxParticle Particle = GetParticleAt(Index, RingOrigin);
        FrameTransforms[Index] = ToMesh.ToRelative(GetParticleTransform(Index, Particle, FrameViewPoint));
        GetParticleColour(Particle, Colours + Index * CustomFloatsPerParticle);
    }
    // The transforms are already relative to the mesh, so they are not passed as world space. The
    // render state is not marked here because Tick has done it.
    Mesh->BatchUpdateInstancesTransforms(0, FrameTransforms, false, false, true);
}

void AHCFxActor::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    Age += DeltaSeconds;
    bool bAnyPlaying = false;
    for (const CodeFxLayer& Layer : Layers)
    {
        bAnyPlaying |= Layer.count > 0 && IsLayerPlaying(Layer);
    }
    // Also true on the first tick of an effect without particles. Returning at once keeps a
    // destroyed actor from queuing another write.
    if (!bAnyPlaying)
    {
        Destroy();
        return;
    }
    UInstancedStaticMeshComponent* Instances = Mesh.Get();
    // The mesh is the root: its location is the actor's.
    FrameMeshTransform = Instances->GetComponentTransform();
    FrameViewPoint = GetViewPoint(FrameMeshTransform.GetLocation());
    Instances->MarkInstancesPending();
    Instances->MarkRenderStateDirty();
}

void AHCFxActor::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    AddLiveCodeFxParticles(-LiveShare);
    // Cleared so that a repeated call would not take the particles off the shared count twice.
    LiveShare = 0;
    Super::EndPlay(EndPlayReason);
}
