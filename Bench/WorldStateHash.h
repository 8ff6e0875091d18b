// A 64-bit fingerprint of a game world's state, bit for bit: what shows that a speed change left the simulation alone.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/String.h"
#include "HCVitalsComponent.h"
#include "Render/InstancedStaticMeshComponent.h"
#include "World/ActorIterator.h"
#include "World/Controller.h"
#include "World/SceneComponent.h"

#include <cstdio>
#include <cstring>

// FNV-1a over the bytes of the values fed to it, so any change of any bit changes the fingerprint.
class FWorldStateHash
{
public:
    template <typename T>
    void Add(const T& Value)
    {
        unsigned char Bytes[sizeof(T)];
        std::memcpy(Bytes, &Value, sizeof(T));
        for (unsigned char Byte : Bytes)
        {
            Hash = (Hash ^ Byte) * 0x100000001B3ull;
        }
    }
    void Add(const FVector& Value)
    {
        Add(Value.X);
        Add(Value.Y);
        Add(Value.Z);
    }
    void Add(const FRotator& Value)
    {
        Add(Value.Pitch);
        Add(Value.Yaw);
        Add(Value.Roll);
    }
    void Add(const FQuat& Value)
    {
        Add(Value.X);
        Add(Value.Y);
        Add(Value.Z);
        Add(Value.W);
    }
    void Add(const FTransform& Value)
    {
        Add(Value.GetTranslation());
        Add(Value.GetRotation());
        Add(Value.GetScale3D());
    }
    void Add(const FString& Value)
    {
        for (const char Character : std::string_view(*Value))
        {
            Add(Character);
        }
    }

    FString ToString() const
    {
        char Text[17];
        std::snprintf(Text, sizeof(Text), "%016llx", static_cast<unsigned long long>(Hash));
        return FString(Text);
    }

private:
    uint64 Hash = 0xCBF29CE484222325ull;
};

// Every live actor in spawn order: its name, velocity and control rotation, the world transform of each of its
// scene components, the health and shield of its vitals, and the transforms and floats of its instances. Actors of
// the Skipped class, when one is given, are left out.
inline FString HashWorldState(const UWorld* World, const UClass* Skipped = nullptr)
{
    FWorldStateHash Hash;
    Hash.Add(World->GetTimeSeconds());
    for (FActorIterator It(World); It; ++It)
    {
        const AActor* Actor = *It;
        if (Skipped != nullptr && Actor->IsA(Skipped))
        {
            continue;
        }
        Hash.Add(Actor->GetName());
        Hash.Add(Actor->GetVelocity());
        if (const AController* Controller = Cast<AController>(Actor))
        {
            Hash.Add(Controller->GetControlRotation());
        }
        for (const TObjectPtr<UActorComponent>& Component : Actor->GetComponents())
        {
            if (const USceneComponent* Scene = Cast<USceneComponent>(Component.Get()))
            {
                Hash.Add(Scene->GetComponentTransform());
            }
            if (const UHCVitalsComponent* Vitals = Cast<UHCVitalsComponent>(Component.Get()))
            {
                Hash.Add(Vitals->GetHealth());
                Hash.Add(Vitals->GetShield());
            }
            if (const UInstancedStaticMeshComponent* Instances = Cast<UInstancedStaticMeshComponent>(Component.Get()))
            {
                for (int32 Index = 0; Index < Instances->GetInstanceCount(); ++Index)
                {
                    FTransform Instance;
                    Instances->GetInstanceTransform(Index, Instance);
                    Hash.Add(Instance);
                }
                for (const float Value : Instances->GetInstanceCustomData())
                {
                    Hash.Add(Value);
                }
            }
        }
    }
    return Hash.ToString();
}
