// The code-effect library, the asset registry and the weapons' effect and view-model tables take their folder from
// the project once per process: the game tests make them from the project's own folder before any test runs, so
// that a test which points the project folder elsewhere first cannot leave them empty or pointing at a folder that
// is gone for the rest.
#include "HCCodeFx.h"
#include "HCViewModelData.h"
#include "HCWeaponFx.h"
#include "Render/AssetRegistry.h"

#include <gtest/gtest.h>

namespace
{
class FProjectDataEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        LoadCodeEffects();
        FAssetRegistry::Get();
        LoadViewModelData("rifle");
        FString Muzzle, Tracer, Impact;
        UHCWeaponFx::LoadWeaponFxData(FName("rifle"), Muzzle, Tracer, Impact);
    }
};

const ::testing::Environment* const ProjectDataEnvironment =
    ::testing::AddGlobalTestEnvironment(new FProjectDataEnvironment);
}
