// Code effects: the named particle effects of Data/effects/code_fx.json, spawning them, and the live particle count.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Json.h"
#include "Core/Map.h"
#include "Core/Name.h"
#include "Core/Rotator.h"
#include "Core/Vector.h"

class AHCFxActor;
class UWorld;

// One layer of an effect: particles of one shape ("quad" 0, "streak" 1, "ring" 2) with their motion and looks.
struct CodeFxLayer
{
    uint8 shape = 0;
    int32 count = 1;
    float life = 0.0f;
    float delay = 0.0f;
    double speed_min = 0.0;
    double speed_max = 0.0;
    float cone_deg = 0.0f;
    double size_start = 10.0;
    double size_end = 0.0;
    float aspect = 1.0f;
    double radius_start = 0.0;
    double radius_end = 0.0;
    float color[3] = {1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    float gravity = 0.0f;
    float drag = 0.0f;
    bool fade_hold = false;
    bool count_scales = false;
};

using CodeFxEffect = TArray<CodeFxLayer>;

// One particle of a spawned effect, as launched or as it stands at an age; it lives while 0 <= age < its layer's life.
struct CodeFxParticle
{
    FVector position = FVector::ZeroVector;
    FVector velocity = FVector::ZeroVector;
    FVector axis_a = FVector::ZeroVector;
    FVector axis_b = FVector::ZeroVector;
    float angle = 0.0f;
    int32 layer = 0;
    float age = 0.0f;
};

using FHCCodeFxLibrary = TMap<FName, CodeFxEffect>;

inline constexpr uint8 CodeFxShapeQuad = 0;
inline constexpr uint8 CodeFxShapeStreak = 1;
inline constexpr uint8 CodeFxShapeRing = 2;
// Counts that follow the spawn's scale stop here.
inline constexpr int32 MaxScaledCodeFxCount = 600;
// Counts read from the file stop here, so a mistyped count cannot exhaust memory.
inline constexpr int32 MaxCodeFxLayerCount = 10000;

// The effects of a code_fx.json top object, by name; a later equal name replaces an earlier one.
FHCCodeFxLibrary ReadCodeEffects(const FJsonObject& Root);
// One layer from its object, with the keys' defaults.
CodeFxLayer ReadCodeFxLayer(const FJsonObject& Layer);

// The process's library: read on the first call (once, even when the file is missing), the same ever after.
const FHCCodeFxLibrary& LoadCodeEffects();
// The named effect (names ignore letter case), or null.
const CodeFxEffect* FindCodeEffect(FName Name);
// Spawns the named effect as an actor that ends itself; null without a world or for an unknown name. Seed fixes
// every random draw; SpaceScale scales sizes, radii and scaled counts, TimeScale lives and delays.
AHCFxActor* SpawnCodeEffect(UWorld* World, FName Name, FVector Location, FRotator Rotation, int32 Seed,
                            float SpaceScale, float TimeScale);

// Particles of every initialised effect actor that has not ended play (waiting, alive or dead).
int32 GetLiveCodeFxParticles();
// The effect actors' share of that count.
void AddLiveCodeFxParticles(int32 Delta);
