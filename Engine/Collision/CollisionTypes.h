// Collision channels, responses and enabled states, and the per-channel response table of a body or a query.
#pragma once

#include "Core/CoreTypes.h"

#include <array>

// What a body is (its object type) and what a query traces on (its trace channel) share one numbering.
enum ECollisionChannel : uint8
{
    ECC_WorldStatic,
    ECC_WorldDynamic,
    ECC_Pawn,
    ECC_Visibility,
    ECC_Camera,
    ECC_PhysicsBody,
    ECC_GameTraceChannel1,
    ECC_GameTraceChannel2,
    ECC_GameTraceChannel3,
    ECC_GameTraceChannel4,
    ECC_MAX
};

// Ordered from weakest to strongest: a body and a query meet with the weaker of their two responses.
enum ECollisionResponse : uint8
{
    ECR_Ignore,
    ECR_Overlap,
    ECR_Block,
    ECR_MAX
};

namespace ECollisionEnabled
{
enum Type : uint8
{
    NoCollision,
    QueryOnly,
    PhysicsOnly,
    QueryAndPhysics
};
}

// True when traces, sweeps and overlaps see a body in this state.
constexpr bool CollisionEnabledHasQuery(ECollisionEnabled::Type State)
{
    return State == ECollisionEnabled::QueryOnly || State == ECollisionEnabled::QueryAndPhysics;
}

constexpr bool CollisionEnabledHasPhysics(ECollisionEnabled::Type State)
{
    return State == ECollisionEnabled::PhysicsOnly || State == ECollisionEnabled::QueryAndPhysics;
}

// One response per channel; a fresh container blocks every channel.
struct FCollisionResponseContainer
{
    constexpr FCollisionResponseContainer() { SetAllChannels(ECR_Block); }
    explicit constexpr FCollisionResponseContainer(ECollisionResponse Response) { SetAllChannels(Response); }

    constexpr void SetResponse(ECollisionChannel Channel, ECollisionResponse Response)
    {
        if (Channel < ECC_MAX && Response < ECR_MAX)
        {
            Responses[Channel] = Response;
        }
    }
    constexpr void SetAllChannels(ECollisionResponse Response)
    {
        for (ECollisionResponse& Entry : Responses)
        {
            Entry = Response < ECR_MAX ? Response : ECR_Ignore;
        }
    }
    // Ignore for a channel outside the table.
    constexpr ECollisionResponse GetResponse(ECollisionChannel Channel) const
    {
        return Channel < ECC_MAX ? Responses[Channel] : ECR_Ignore;
    }

    constexpr bool operator==(const FCollisionResponseContainer& Other) const = default;

private:
    std::array<ECollisionResponse, ECC_MAX> Responses{};
};
