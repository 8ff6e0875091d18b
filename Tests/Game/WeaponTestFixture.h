// A test world with an armed shooter, shared by the weapon component's tests.
#pragma once

#include "Core/Log.h"
#include "Core/Vector.h"
#include "HCPlayerCharacter.h"
#include "HCScenarioWeapons.h"
#include "HCShotResult.h"
#include "HCTestWorld.h"
#include "HCWeaponComponent.h"
#include "World/NetQuantize.h"
#include "World/RemoteCall.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

// Error lines of the log while it lives.
class FErrorLogCapture : public FOutputDevice
{
public:
    FErrorLogCapture() { FLogRouter::Get().AddOutputDevice(this); }
    ~FErrorLogCapture() override { FLogRouter::Get().RemoveOutputDevice(this); }
    FErrorLogCapture(const FErrorLogCapture&) = delete;
    FErrorLogCapture& operator=(const FErrorLogCapture&) = delete;

    void Serialize(const char* Text, ELogVerbosity::Type Verbosity, const char* /*Category*/) override
    {
        if (Verbosity == ELogVerbosity::Error)
        {
            Errors.emplace_back(Text);
        }
    }
    std::vector<std::string> Errors;
};

using FServerFireArguments = std::tuple<FVector_NetQuantize, FVector_NetQuantizeNormal, bool, float>;

class FWeaponTestWorld : public ::testing::Test
{
protected:
    FHCTestWorld TestWorld = MakeTestWorld();
    // Every result of the weapons passed to RecordShotsOf, in order.
    std::vector<FHCShotResult> Shots;

    // A squad player (team 1) at At holding Definition, applied.
    AHCPlayerCharacter* SpawnShooter(const FHCWeaponDefinition& Definition = MakeSteadyRifle(),
                                     const FVector& At = FVector(0.0, 0.0, 90.0))
    {
        AHCPlayerCharacter* Shooter = TestWorld.SpawnTestPlayer(At);
        ArmWithDefinition(Shooter, Definition);
        return Shooter;
    }

    void RecordShotsOf(UHCWeaponComponent* Weapon)
    {
        Weapon->OnShot.AddLambda([this](const FHCShotResult& Result) { Shots.push_back(Result); });
    }

    // A ServerFire as the network layer hands it over: validation first, then the implementation. False when
    // the validation refused it.
    static bool ArriveServerFire(UHCWeaponComponent& Weapon, const FVector& Origin, const FVector& Direction,
                                 float ClientServerTime)
    {
        const FRemoteFunction* ServerFire = FRemoteFunctionRegistry::Get().FindByName("UHCWeaponComponent.ServerFire");
        EXPECT_NE(ServerFire, nullptr);
        const FServerFireArguments Arguments{Origin, Direction, false, ClientServerTime};
        return ServerFire != nullptr && ServerFire->Invoke(Weapon, &Arguments);
    }
};
