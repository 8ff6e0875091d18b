// A test world over a project of its own, whose default class file each ability test writes before it spawns.
#pragma once

#include "DataTestFixture.h"
#include "HCAbilityComponent.h"
#include "HCAbilityScenarioActors.h"
#include "HCDummyTarget.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"

#include <string>

class FAbilityTestWorld : public ::testing::Test
{
protected:
    // First: the players read their class file from it as they begin play.
    FScopedTestProject Project;
    FHCTestWorld TestWorld = MakeTestWorld();

    // The class file "bulwark" (every character's class until told otherwise) with these ability objects.
    void WriteDefaultClass(const std::string& Abilities) const
    {
        Project.Write("classes/bulwark.json",
                      R"({"class_id": 9, "resource": {"max": 100, "regen_per_s": 0}, "abilities": [)" + Abilities +
                          "]}");
    }

    AHCPlayerCharacter* SpawnPlayer(int32 TeamId = 1, const FVector& At = FVector(0.0, 0.0, 120.0))
    {
        AHCPlayerCharacter* Player = TestWorld.SpawnTestPlayer(At);
        Player->GetVitals()->TeamId = TeamId;
        return Player;
    }

    AHCDummyTarget* SpawnDummy(const FVector& At, int32 TeamId)
    {
        AHCDummyTarget* Dummy = SpawnTeamDummy(TestWorld, At, TeamId);
        TestWorld.Step(2);
        return Dummy;
    }
};
