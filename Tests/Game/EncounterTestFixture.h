// A test world with a hand-started encounter director and helpers for its squad, shared by the encounter tests.
#pragma once

#include "HCBoss.h"
#include "HCDummyTarget.h"
#include "HCEncounterDirector.h"
#include "HCEncounterScenarioActors.h"
#include "HCScenarioActors.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"
#include "World/World.h"

#include <gtest/gtest.h>

class FEncounterTestWorld : public ::testing::Test
{
protected:
    FHCTestWorld TestWorld = MakeTestWorld();

    // A director whose boss will stand on BossPoint, started on the shipped encounter file.
    AHCEncounterDirector* StartDirector(const FVector& BossPoint = FVector::ZeroVector)
    {
        AHCEncounterDirector* Director = SpawnHandStartedDirector(TestWorld, BossPoint);
        EXPECT_TRUE(Director->StartEncounter());
        return Director;
    }

    // A squad dummy that survives everything the encounter does in a test.
    AHCDummyTarget* SpawnMember(const FVector& At) { return SpawnSquadDummy(TestWorld, At, 100000.0f); }

    static void Kill(AActor* Actor)
    {
        Actor->FindComponentByClass<UHCVitalsComponent>()->ApplyDamage(1.0e9f, nullptr);
    }

    // One frame of Seconds, where the 1/60 s step would take too long to get there.
    void StepSeconds(float Seconds) { TestWorld.World->Tick(LEVELTICK_All, Seconds); }
};
