// The project's generated content: every asset the game loads by path is there, of its class, with the
// properties the game relies on (the hand socket, the rifle's muzzle ahead of the grip, the effect material).
#include "RenderWarnings.h"

#include "Object/Casts.h"
#include "Render/AnimSequence.h"
#include "Render/Material.h"
#include "Render/ObjectLoading.h"
#include "Render/SkeletalMesh.h"
#include "Render/StaticMesh.h"
#include "Render/Texture2D.h"

#include <gtest/gtest.h>

TEST(RenderProjectContent, EveryAssetTheGameLoadsIsThereAsItsClass)
{
    FRenderWarnings Warnings;
    const char* const Root = "/Game/Characters/Mannequins/";
    struct FCase
    {
        FString Path;
        UClass* Class;
    };
    // M_HCFx is listed twice, once with the object name after the dot and once as the bare package
    // path, because both spellings have to load.
    TArray<FCase> Cases = {
        {FString(Root) + "Meshes/SKM_Manny_Simple.SKM_Manny_Simple", USkeletalMesh::StaticClass()},
        {FString(Root) + "Materials/Manny/MI_Manny_01_New.MI_Manny_01_New", UMaterialInterface::StaticClass()},
        {FString(Root) + "Materials/Manny/MI_Manny_02_New.MI_Manny_02_New", UMaterialInterface::StaticClass()},
        {"/Game/Weapons/WPN_Rifle.WPN_Rifle", UStaticMesh::StaticClass()},
        {"/Game/Weapons/WPN_SMG.WPN_SMG", UStaticMesh::StaticClass()},
        {"/Game/Weapons/WPN_Cannon.WPN_Cannon", UStaticMesh::StaticClass()},
        {"/Game/FX/M_HCFx.M_HCFx", UMaterialInterface::StaticClass()},
        {"/Game/FX/M_HCFx", UMaterialInterface::StaticClass()},
        {"/Game/Room/Materials/M_HCGlow.M_HCGlow", UMaterialInterface::StaticClass()},
        {"/Game/Room/Materials/MI_trim_girder_s0.MI_trim_girder_s0", UMaterialInterface::StaticClass()},
        {"/Game/UI/Icons/T_ammunition_magazine_128.T_ammunition_magazine_128", UTexture2D::StaticClass()},
        {"/Game/UI/Icons/T_reload_128.T_reload_128", UTexture2D::StaticClass()},
    };
    // These are paths below the Anims folder, without the object name, which is added further
    // down.
    const char* const Clips[] = {"Death/MM_Death_Front_01", "Rifle/HitReact/MM_HitReact_Front_Lgt_01",
                                 "Rifle/MM_Rifle_Reload", "Rifle/Jump/MM_Rifle_Jump_Fall_Loop",
                                 "Rifle/MF_Rifle_Idle_ADS"};
    TArray<FString> ClipPaths;
    for (const char* Clip : Clips)
    {
        ClipPaths.Add(Clip);
    }
    // Two gaits in eight directions make sixteen clips, which with the five above gives 21. The
    // gait appears both as folder and in the name, as in Rifle/Jog/MF_Rifle_Jog_Fwd.
    for (const char* Gait : {"Jog", "Walk"})
    {
        for (const char* Direction : {"Fwd", "Fwd_Right", "Right", "Bwd_Right", "Bwd", "Bwd_Left", "Left", "Fwd_Left"})
        {
            ClipPaths.Add(FString::Printf("Rifle/%s/MF_Rifle_%s_%s", Gait, Gait, Direction));
        }
    }
    for (const FString& Clip : ClipPaths)
    {
        // The name is what follows the last slash, so the search runs from the end.
        // Rifle/MM_Rifle_Reload has its slash at 5 and gives MM_Rifle_Reload from 6 on; a search
        // from the start would leave Jump/ in front of the falling clip's name.
        const FString Name = Clip.Mid(Clip.Find("/", ESearchCase::CaseSensitive, ESearchDir::FromEnd) + 1);
        // The name is repeated after a dot to make a full object path, ending for example in
        // Anims/Rifle/MM_Rifle_Reload.MM_Rifle_Reload.
        Cases.Add({FString(Root) + "Anims/" + Clip + "." + Name, UAnimSequence::StaticClass()});
    }
    for (const FCase& Case : Cases)
    {
        // The wanted class goes into the load, so an asset that exists under the path but is of
        // another class does not count as found.
        UObject* Asset = StaticLoadObject(Case.Class, nullptr, *Case.Path);
        EXPECT_NE(Asset, nullptr) << *Case.Path;
        // The cast gives null for meshes, materials and textures, so just the clips go on to the
        // checks inside.
        if (UAnimSequence* Sequence = Cast<UAnimSequence>(Asset))
        {
            EXPECT_GT(Sequence->GetPlayLength(), 0.0f) << *Case.Path;
            // A clip without tracks would load without complaint and leave the character standing
            // in its bind pose.
            EXPECT_FALSE(Sequence->GetClip().Tracks.IsEmpty()) << *Case.Path;
        }
    }
    // Checked after the whole list, so a warning from any of the loads above fails the test, even
    // if the load itself gave an object.
    EXPECT_EQ(Warnings.Lines.Num(), 0) << (Warnings.Lines.IsEmpty() ? "" : *Warnings.Lines[0]);
}

TEST(RenderProjectContent, MannequinRifleAndEffectMaterialKeepTheirPromises)
{
    const USkeletalMesh* Manny = LoadObject<USkeletalMesh>(
        nullptr, "/Game/Characters/Mannequins/Meshes/SKM_Manny_Simple.SKM_Manny_Simple");
    ASSERT_NE(Manny, nullptr);
    EXPECT_NE(Manny->GetRefSkeleton().FindSocket(FName("hand_r")), nullptr);
    EXPECT_GE(Manny->GetMaterials().Num(), 1);
    // With the feet at height 0, the top of the box is the height itself, and 181 to 183 is
    // accepted.
    EXPECT_NEAR(Manny->GetBounds().GetBox().Max.Z, 182.0, 1.0) << "a person's height, feet at the origin";

    // The muzzle the character visual computes: bounds origin + extent along X lies ahead of the grip.
    const UStaticMesh* Rifle = LoadObject<UStaticMesh>(nullptr, "/Game/Weapons/WPN_Rifle.WPN_Rifle");
    ASSERT_NE(Rifle, nullptr);
    const FBoxSphereBounds Bounds = Rifle->GetBounds();
    // The origin of the bounds is the middle of the box and the extent is half its size, so their
    // sum is the far end along X. A middle at 10 with a half length of 15 gives 25 and passes.
    EXPECT_GT(Bounds.Origin.X + Bounds.BoxExtent.X, 20.0);
    EXPECT_GT(Bounds.Origin.Y, -33.0);
    EXPECT_LT(Bounds.Origin.Z, 43.0);

    const UMaterialInterface* Fx = LoadObject<UMaterialInterface>(nullptr, "/Game/FX/M_HCFx.M_HCFx");
    ASSERT_NE(Fx, nullptr);
    EXPECT_TRUE(Fx->GetShading().bColorFromCustomData);
    // Any blend mode but the opaque one will do, so the material may change from one kind of
    // blending to another.
    EXPECT_NE(Fx->GetShading().BlendMode, BLEND_Opaque);
    EXPECT_TRUE(Fx->GetShading().bUnlit);
}
