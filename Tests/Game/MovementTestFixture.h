// A test world with a test player and its movement component, shared by the movement tests.
#pragma once

#include "HCMovementComponent.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"

#include <gtest/gtest.h>

// A test player settled on the floor at the origin, facing +X.
class FMovementTestWorld : public ::testing::Test
{
protected:
    // One frame of the test world's step, in seconds.
    static constexpr float Frame = 1.0f / 60.0f;

    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = TestWorld.SpawnTestPlayer(FVector(0.0, 0.0, 90.0));
    UHCMovementComponent* Movement = Player->GetHCMovement();
};
