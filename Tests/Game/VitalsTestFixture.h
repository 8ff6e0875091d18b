// A test world with a dummy target, shared by the vitals and dummy tests.
#pragma once

#include "HCDummyTarget.h"
#include "HCScenarioActors.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"

#include <gtest/gtest.h>

class FVitalsTestWorld : public ::testing::Test
{
protected:
    FHCTestWorld TestWorld = MakeTestWorld();

    AHCDummyTarget* SpawnDummy(const FVector& At = FVector(1000.0, 0.0, 90.0))
    {
        return SpawnTestDummy(TestWorld, At);
    }
};
