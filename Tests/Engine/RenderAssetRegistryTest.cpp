// The asset registry: object paths to content files, loading once, quiet and warning look-ups, refused files, and
// the path rules of StaticLoadObject over built-in and content assets.
#include "RenderWarnings.h"
#include "ScratchFolder.h"

#include "Object/Object.h"
#include "Render/AssetRegistry.h"
#include "Render/Material.h"
#include "Render/ObjectLoading.h"
#include "Render/StaticMesh.h"

#include <gtest/gtest.h>

namespace
{
// A test file kind: a material whose bytes must be "ok"; anything else is refused as "not ok".
UObject* LoadTestAsset(const FAssetFile& File, const TArray<uint8>& Bytes, UPackage* Package, FString& OutError)
{
    // The length is tested first, so an empty or one-byte file is refused before Bytes[0] or
    // Bytes[1] is read.
    if (Bytes.Num() != 2 || Bytes[0] != 'o' || Bytes[1] != 'k')
    {
        // The registry puts this text after the file's name in its warning; the T_bad rows below
        // look for both parts together.
        OutError = "its bytes are not ok";
        return nullptr;
    }
    // The object takes the file's asset name inside the given package, which is what makes its
    // path name read /Game/UI/Icons/T_a.T_a.
    return NewObject<UMaterial>(Package, File.AssetName, RF_Public);
}
HC_REGISTER_ASSET_LOADER(RegistryTest, ".hcregtest", &LoadTestAsset);

// Each test gets its own folder with two good files, one whose bytes are refused and one of a kind
// that has no loader.
class RenderAssetRegistry : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here also keeps the test body from running, so no registry is ever built
        // over a folder that could not be made.
        ASSERT_TRUE(Folder.IsValid());
        Folder.Write("UI/Icons/T_a.hcregtest", "ok");
        Folder.Write("UI/Icons/T_bad.hcregtest", "no");
        Folder.Write("UI/Icons/T_other.unknownkind", "ok");
        // The nested folders and the upper-case extension check that the index goes down more than
        // one level and matches extensions without regard to case.
        Folder.Write("Deep/er/still/M_deep.HCREGTEST", "ok");
    }

    FScratchFolder Folder;
};
}

// One registry serves all rows in order, so later rows also see what earlier ones left behind:
// loaded assets and files already refused.
TEST_F(RenderAssetRegistry, LooksUpPathsToFilesWithTheirWarnings)
{
    FAssetRegistry Registry(Folder.GetPath());
    struct FCase
    {
        const char* Path;
        FAssetRegistry::EMissing Missing;
        const char* Loads; // the asset's name, or null
        const char* Warning; // a part of the one warning, or null for none
    };
    // The first three rows spell one asset in three ways. The two T_bad rows depend on their
    // order: the refusal is reported even for a quiet look-up, and the second, warning look-up
    // then adds no line, because a refused file is reported once.
    const FCase Cases[] = {
        {"/Game/UI/Icons/T_a.T_a", FAssetRegistry::EMissing::Warn, "T_a", nullptr},
        {"/Game/UI/Icons/T_a", FAssetRegistry::EMissing::Warn, "T_a", nullptr},
        {"/game/ui/icons/t_A.T_a", FAssetRegistry::EMissing::Warn, "T_a", nullptr},
        {"/Game/Deep/er/still/M_deep.M_deep", FAssetRegistry::EMissing::Warn, "M_deep", nullptr},
        {"/Game/UI/Icons/T_a.T_b", FAssetRegistry::EMissing::Warn, nullptr, "not found"},
        {"/Game/UI/Icons/T_missing.T_missing", FAssetRegistry::EMissing::Warn, nullptr, "not found"},
        {"/Game/UI/Icons/T_missing.T_missing", FAssetRegistry::EMissing::Quiet, nullptr, nullptr},
        {"/Game/UI/Icons/T_other.T_other", FAssetRegistry::EMissing::Warn, nullptr, "not found"},
        {"/Game/UI/Icons/T_bad.T_bad", FAssetRegistry::EMissing::Quiet, nullptr, "T_bad.hcregtest: its bytes are not ok"},
        {"/Game/UI/Icons/T_bad.T_bad", FAssetRegistry::EMissing::Warn, nullptr, nullptr},
        {"/Game/UI/Icons/.T_a", FAssetRegistry::EMissing::Warn, nullptr, "not found"},
        {"/Engine/UI/Icons/T_a.T_a", FAssetRegistry::EMissing::Warn, nullptr, "not found"},
        {"/Game/Icons/T_a.T_a", FAssetRegistry::EMissing::Warn, nullptr, "not found"},
    };
    UObject* First = nullptr;
    for (const FCase& Case : Cases)
    {
        // A new collector for each row keeps the count below to the lines of this one look-up.
        FRenderWarnings Warnings;
        UObject* Asset = Registry.LoadAsset(Case.Path, Case.Missing);
        EXPECT_EQ(Asset != nullptr, Case.Loads != nullptr) << Case.Path;
        if (Asset != nullptr && Case.Loads != nullptr)
        {
            EXPECT_EQ(Asset->GetName(), FString(Case.Loads)) << Case.Path;
            EXPECT_TRUE(Asset->IsRooted()) << Case.Path;
            if (FString(Case.Loads) == "T_a")
            {
                // The first T_a row sets the pointer, and the other spellings must return that
                // same object, not a second copy.
                First = First != nullptr ? First : Asset;
                EXPECT_EQ(Asset, First) << Case.Path << " loads the asset once";
            }
        }
        // This has to be fatal, since Lines[0] is read next when a warning is expected.
        ASSERT_EQ(Warnings.Lines.Num(), Case.Warning != nullptr ? 1 : 0) << Case.Path;
        if (Case.Warning != nullptr)
        {
            EXPECT_TRUE(Warnings.Lines[0].Contains(Case.Warning)) << *Warnings.Lines[0];
        }
    }
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(First->GetPathName(), FString("/Game/UI/Icons/T_a.T_a"));
}

TEST_F(RenderAssetRegistry, IndexesOnlyTheFilesOfKindsWithALoader)
{
    FAssetRegistry Registry(Folder.GetPath());
    const TArray<FAssetFile> Files = Registry.GetAllFiles();
    // SetUp writes four files, and T_other.unknownkind is left out. The list is ordered by package
    // name, so Deep comes before UI and T_a before T_bad.
    ASSERT_EQ(Files.Num(), 3);
    EXPECT_EQ(Files[0].PackageName, FString("/Game/Deep/er/still/M_deep"));
    // The file on disk ends in .HCREGTEST; the index holds the extension in lower case.
    EXPECT_EQ(Files[0].Extension, FString(".hcregtest"));
    EXPECT_EQ(Files[1].PackageName, FString("/Game/UI/Icons/T_a"));
    EXPECT_EQ(Files[2].PackageName, FString("/Game/UI/Icons/T_bad"));
}

TEST_F(RenderAssetRegistry, TwoFilesOfOnePackageKeepTheFirstAndWarn)
{
    FRenderWarnings Warnings;
    // The second kind has to be registered before the registry is built, or its file would be
    // passed over as unknown and there would be no clash to warn about.
    FAssetRegistry::RegisterLoader(".hcregtest2", &LoadTestAsset);
    // The loader refuses the bytes "no", so a non-null asset below proves that the .hcregtest file
    // was the one kept.
    Folder.Write("UI/Icons/T_a.hcregtest2", "no");
    FAssetRegistry Registry(Folder.GetPath());
    EXPECT_NE(Registry.LoadAsset("/Game/UI/Icons/T_a.T_a"), nullptr);
    ASSERT_EQ(Warnings.Lines.Num(), 1);
    EXPECT_TRUE(Warnings.Lines[0].Contains("T_a.hcregtest2 is ignored")) << *Warnings.Lines[0];
}

TEST(RenderAssetRegistryProject, MissingContentFolderWarnsOnceAndLoadsNothing)
{
    FRenderWarnings Warnings;
    FAssetRegistry Registry("/nonexistent-halcrest-content/");
    // Both look-ups are quiet about missing assets, so the single line counted below can only be
    // the one about the folder.
    EXPECT_EQ(Registry.LoadAsset("/Game/A/B.B", FAssetRegistry::EMissing::Quiet), nullptr);
    EXPECT_EQ(Registry.LoadAsset("/Game/A/C.C", FAssetRegistry::EMissing::Quiet), nullptr);
    ASSERT_EQ(Warnings.Lines.Num(), 1);
    EXPECT_TRUE(Warnings.Lines[0].Contains("does not exist")) << *Warnings.Lines[0];
}

TEST(RenderObjectLoading, PackageFormsAndQuietFlags)
{
    struct FCase
    {
        const char* Path;
        uint32 Flags;
        bool bLoads;
        int32 Warnings;
    };
    // A package path without an object name means the object named like the package, so Plane
    // equals Plane.Plane while Plane.Cube is not found. LOAD_NoWarn alone silences a missing
    // asset, but a path refused for its ".." warns even with both flags.
    const FCase Cases[] = {
        {"/Engine/BasicShapes/Plane", LOAD_None, true, 0},
        {"/Engine/BasicShapes/Plane.Plane", LOAD_None, true, 0},
        {"/Engine/BasicShapes/Plane.Cube", LOAD_None, false, 1},
        {"/Game/Audio/Weapons/nothing_here.nothing_here", LOAD_Quiet | LOAD_NoWarn, false, 0},
        {"/Game/Audio/Weapons/nothing_here.nothing_here", LOAD_NoWarn, false, 0},
        {"/Game/Audio/Weapons/nothing_here.nothing_here", LOAD_None, false, 1},
        {"/Game/../Audio/x.x", LOAD_Quiet | LOAD_NoWarn, false, 1},
    };
    FAssetRegistry::Get().GetAllFiles(); // the project's index is made (and its own warnings given) first
    for (const FCase& Case : Cases)
    {
        FRenderWarnings Warnings;
        UObject* Asset = StaticLoadObject(UObject::StaticClass(), nullptr, Case.Path, nullptr, Case.Flags);
        EXPECT_EQ(Asset != nullptr, Case.bLoads) << Case.Path;
        EXPECT_EQ(Warnings.Lines.Num(), Case.Warnings) << Case.Path;
    }
    // Both spellings must give the same object, not two equal meshes.
    EXPECT_EQ(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Plane"),
              LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Plane.Plane"));
}
