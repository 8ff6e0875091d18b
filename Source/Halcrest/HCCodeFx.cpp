// The code-effect library: reading the data file once per process, look-ups, spawning, and the live count.
#include "HCCodeFx.h"

#include "Core/Log.h"
#include "Core/Paths.h"
#include "HCDataFile.h"
#include "HCFxActor.h"
#include "World/ActorSpawnParameters.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// Reads named effects from a JSON file, keeps them for the life of the process and spawns actors
// that play them. SpawnCodeEffect looks the name up through FindCodeEffect, whose first call loads
// the file, and hands the layers to a new AHCFxActor. Malformed values fall back to defaults, so
// one bad field does not lose the effect. The live particle count is separate state, moved only
// through AddLiveCodeFxParticles.
int32 LiveCodeFxParticles = 0;

// The object a value holds; any other value reads as an object without members.
const FJsonObject& AsObjectOrEmpty(const TSharedPtr<FJsonValue>& Value)
{
    // Static, so the returned reference stays valid after the call.
    static const FJsonObject Empty;
    const TSharedPtr<FJsonObject>* Object = nullptr;
    if (Value && Value->TryGetObject(Object) && Object != nullptr && *Object)
    {
        return **Object;
    }
    return Empty;
}

// The first Count numbers of an array field, when it holds at least that many numbers.
bool ReadNumbers(const FJsonObject& Object, const FString& Key, int32 Count, double* OutValues)
{
    const TArray<TSharedPtr<FJsonValue>>* Elements = nullptr;
    // Longer arrays pass and their extra elements are ignored; shorter ones fail as a whole.
    if (!Object.TryGetArrayField(Key, Elements) || Elements == nullptr || Elements->Num() < Count)
    {
        return false;
    }
    for (int32 Index = 0; Index < Count; ++Index)
    {
        double Number = 0.0;
        if (!(*Elements)[Index] || !(*Elements)[Index]->TryGetNumber(Number))
        {
            // Earlier elements may already be written to OutValues here, so callers must use them
            // only when the result is true.
            return false;
        }
        OutValues[Index] = std::isfinite(Number) ? Number : 0.0;
    }
    return true;
}

// Reads into a local pair first, so a failed read leaves both outputs, and with them the layer's
// defaults, untouched. The order is not checked: a size of [5, 2] shrinks from 5 to 2.
bool ReadRange(const FJsonObject& Object, const FString& Key, double& OutMin, double& OutMax)
{
    double Values[2] = {0.0, 0.0};
    if (!ReadNumbers(Object, Key, 2, Values))
    {
        return false;
    }
    OutMin = Values[0];
    OutMax = Values[1];
    return true;
}

// Any text other than "streak" or "ring", in whatever case, means a quad.
uint8 ParseShape(const FString& Shape)
{
    if (Shape.Equals(FString("streak"), ESearchCase::IgnoreCase))
    {
        return CodeFxShapeStreak;
    }
    if (Shape.Equals(FString("ring"), ESearchCase::IgnoreCase))
    {
        return CodeFxShapeRing;
    }
    return CodeFxShapeQuad;
}

bool ReadFlag(const FJsonObject& Object, const FString& Key, bool Default)
{
    bool Value = false;
    return Object.TryGetBoolField(Key, Value) ? Value : Default;
}
}

CodeFxLayer ReadCodeFxLayer(const FJsonObject& Object)
{
    CodeFxLayer Layer;
    Layer.shape = ParseShape(ReadDataString(Object, "shape"));
    // The cap limits how many particles the data can ask of one layer.
    Layer.count = std::min(ReadDataInt(Object, "count", 1), MaxCodeFxLayerCount);
    Layer.life = ReadDataFloat(Object, "life", 0.0f);
    Layer.delay = ReadDataFloat(Object, "delay", 0.0f);
    ReadRange(Object, "speed", Layer.speed_min, Layer.speed_max);
    Layer.cone_deg = ReadDataFloat(Object, "cone_deg", 0.0f);
    ReadRange(Object, "size", Layer.size_start, Layer.size_end);
    Layer.aspect = ReadDataFloat(Object, "aspect", 1.0f);
    ReadRange(Object, "radius", Layer.radius_start, Layer.radius_end);
    double Color[3] = {1.0, 1.0, 1.0};
    // The layer's colour is written only once three numbers were read; [1, 0.5] leaves the layer's
    // own default in place.
    if (ReadNumbers(Object, "color", 3, Color))
    {
        for (int32 Channel = 0; Channel < 3; ++Channel)
        {
            Layer.color[Channel] = DataNumberToFloat(Color[Channel]);
        }
    }
    Layer.intensity = ReadDataFloat(Object, "intensity", 1.0f);
    Layer.gravity = ReadDataFloat(Object, "gravity", 0.0f);
    Layer.drag = ReadDataFloat(Object, "drag", 0.0f);
    Layer.fade_hold = ReadDataString(Object, "fade").Equals(FString("hold"), ESearchCase::IgnoreCase);
    Layer.count_scales = ReadFlag(Object, "count_scales", false);
    return Layer;
}

FHCCodeFxLibrary ReadCodeEffects(const FJsonObject& Root)
{
    FHCCodeFxLibrary Library;
    const TSharedPtr<FJsonObject> Effects = ReadDataObject(Root, "effects");
    if (!Effects)
    {
        return Library;
    }
    for (const auto& Member : Effects->Values)
    {
        CodeFxEffect Layers;
        const TArray<TSharedPtr<FJsonValue>>* Elements = nullptr;
        // An effect without a "layers" array is still added, with no layers, so a look-up by its
        // name succeeds.
        if (AsObjectOrEmpty(Member.Value).TryGetArrayField("layers", Elements) && Elements != nullptr)
        {
            for (const TSharedPtr<FJsonValue>& Element : *Elements)
            {
                // An element that is not an object becomes a layer of defaults instead of being
                // skipped, so layers keep their positions from the file.
                Layers.Add(ReadCodeFxLayer(AsObjectOrEmpty(Element)));
            }
        }
        Library.Add(FName(Member.Key), Layers);
    }
    return Library;
}

const FHCCodeFxLibrary& LoadCodeEffects()
{
    static FHCCodeFxLibrary Library;
    static bool bLoaded = false;
    if (!bLoaded)
    {
        // Set before the attempt, so a missing or unreadable file is tried once and the library
        // then stays empty.
        bLoaded = true;
        if (const TSharedPtr<FJsonObject> Root = LoadDataFileObject(FPaths::ProjectDir() + "Data/effects/code_fx.json"))
        {
            Library = ReadCodeEffects(*Root);
        }
        UE_LOG(LogTemp, Display, TEXT("HC_FX code effects loaded: %d"), Library.Num());
    }
    return Library;
}

// The pointer leads into the static library, which is filled once and not changed afterwards, so
// it can be kept. Null means the name is unknown.
const CodeFxEffect* FindCodeEffect(FName Name)
{
    return LoadCodeEffects().Find(Name);
}

AHCFxActor* SpawnCodeEffect(UWorld* World, FName Name, FVector Location, FRotator Rotation, int32 Seed,
                            float SpaceScale, float TimeScale)
{
    const CodeFxEffect* Effect = FindCodeEffect(Name);
    if (World == nullptr || Effect == nullptr)
    {
        return nullptr;
    }
    FActorSpawnParameters Parameters;
    // An effect placed inside a wall or a pawn must still appear, so overlap does not cancel the
    // spawn.
    Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    AHCFxActor* Actor = World->SpawnActor<AHCFxActor>(Location, Rotation, Parameters);
    if (Actor == nullptr)
    {
        return nullptr;
    }
    // The new actor has no layers until this call. The scales travel as separate arguments, and
    // the transform itself keeps unit scale.
    Actor->InitCodeFx(*Effect, FTransform(Rotation.Quaternion(), Location), Seed, SpaceScale, TimeScale);
    return Actor;
}

int32 GetLiveCodeFxParticles()
{
    return LiveCodeFxParticles;
}

// A negative Delta takes particles off. The sum is not clamped, so whatever is added must later be
// taken off in the same amount for the count to return to 0.
void AddLiveCodeFxParticles(int32 Delta)
{
    LiveCodeFxParticles += Delta;
}
