// The content loaders through a registry of their own: glTF files become static meshes, skeletal meshes and clips,
// PNG files textures, JSON descriptors materials; malformed files warn once, naming the file, and load nothing.
#include "GlbTestFile.h"
#include "RenderWarnings.h"
#include "ScratchFolder.h"

#include "Object/Casts.h"
#include "Render/AnimSequence.h"
#include "Render/AssetRegistry.h"
#include "Render/Material.h"
#include "Render/MaterialDescriptor.h"
#include "Render/PngImage.h"
#include "Render/SkeletalMesh.h"
#include "Render/StaticMesh.h"
#include "Render/Texture2D.h"

#include <gtest/gtest.h>

namespace
{
// Encodes an opaque red pixel followed by a half-transparent blue one. Bytes 4 to 7 of the decoded
// pixels are therefore 0, 0, 255, 128, which the texture checks index directly.
TArray<uint8> TwoByOnePng()
{
    FRgbaImage Image;
    Image.Width = 2;
    Image.Height = 1;
    Image.Pixels = {255, 0, 0, 255, 0, 0, 255, 128};
    TArray<uint8> Bytes;
    FString Error;
    EXPECT_TRUE(EncodePng(Image, Bytes, Error)) << *Error;
    return Bytes;
}

// One triangle without indices or a material. Its corners span 0 to 20, 0 to 30 and 0 to 10, so
// centre and half size both come to (10, 15, 5). The tests expect exactly that, so the loader may
// neither scale nor swap the axes.
FGlbTestFile TriangleFile()
{
    FGlbTestFile File;
    const int Positions = File.AddFloats({0, 0, 0, 20, 0, 0, 0, 30, 10}, "VEC3", 3);
    File.Json["meshes"] = {{{"primitives", {{{"attributes", {{"POSITION", Positions}}}}}}}};
    return File;
}
}

TEST(RenderContentLoaders, EachKindOfFileBecomesItsAsset)
{
    FScratchFolder Folder;
    ASSERT_TRUE(Folder.IsValid());
    Folder.Write("UI/T_two.png", TwoByOnePng());
    Folder.Write("Weapons/WPN_Tri.glb", TriangleFile().Bytes());
    FGlbTestFile Skinned = TriangleFile();
    Skinned.Json["nodes"] = {{{"name", "root"}, {"children", {1}}}, {{"name", "hand_r"}, {"translation", {5, 0, 0}}}};
    // Only node 0 is a joint. Its child hand_r stays outside the skin, and the test expects such a
    // node to turn up as a socket of the skeleton.
    Skinned.Json["skins"] = {{{"joints", {0}}}};
    Folder.Write("Chars/SKM_Tri.glb", Skinned.Bytes());
    FGlbTestFile Clip;
    // Two keys, at 0 and 0.5 seconds; the last one gives the play length checked below.
    const int Times = Clip.AddFloats({0, 0.5f}, "SCALAR", 1);
    const int Values = Clip.AddFloats({0, 0, 0, 0, 0, 10}, "VEC3", 3);
    Clip.Json["nodes"] = {{{"name", "root"}}};
    Clip.Json["animations"] = {{{"name", "MM_Hop"},
                                {"samplers", {{{"input", Times}, {"output", Values}}}},
                                {"channels", {{{"sampler", 0}, {"target", {{"node", 0}, {"path", "translation"}}}}}}}};
    Folder.Write("Anims/MM_Hop.glb", Clip.Bytes());
    // ColorParameter and IntensityParameter name the entries that feed the shaded colour, so the
    // parameters themselves can have free names such as "Colour".
    Folder.Write("FX/M_Glow.json", R"({"Type": "Material", "BlendMode": "Additive", "Unlit": true,
        "ColorParameter": "Colour", "IntensityParameter": "Intensity",
        "VectorParameters": {"Colour": [1, 0.5, 0.25]}, "ScalarParameters": {"Intensity": 2}})");

    FAssetRegistry Registry(Folder.GetPath());
    FRenderWarnings Warnings;
    UTexture2D* Texture = Cast<UTexture2D>(Registry.LoadAsset("/Game/UI/T_two.T_two"));
    ASSERT_NE(Texture, nullptr);
    EXPECT_EQ(Texture->GetSizeX(), 2);
    // Byte 6 is the second pixel's blue. It is still 255 beside an alpha of 128, so colour must
    // not be multiplied by alpha on the way in.
    EXPECT_EQ(Texture->GetPixels()[6], 255);
    EXPECT_EQ(Texture->GetPixels()[7], 128);

    UStaticMesh* Mesh = Cast<UStaticMesh>(Registry.LoadAsset("/Game/Weapons/WPN_Tri.WPN_Tri"));
    ASSERT_NE(Mesh, nullptr);
    EXPECT_EQ(Mesh->GetBounds().Origin, FVector(10, 15, 5));
    EXPECT_EQ(Mesh->GetBounds().BoxExtent, FVector(10, 15, 5));
    ASSERT_EQ(Mesh->GetStaticMaterials().Num(), 1) << "a primitive without a material gets the default slot";
    EXPECT_NE(Mesh->GetMaterial(0), nullptr);

    // This path leaves out the ".SKM_Tri" object name that the other loads spell out; both forms
    // have to resolve.
    USkeletalMesh* Skeletal = Cast<USkeletalMesh>(Registry.LoadAsset("/Game/Chars/SKM_Tri"));
    ASSERT_NE(Skeletal, nullptr);
    ASSERT_NE(Skeletal->GetRefSkeleton().FindSocket(FName("hand_r")), nullptr);
    EXPECT_EQ(Skeletal->GetBounds().BoxExtent, FVector(10, 15, 5));

    UAnimSequence* Sequence = Cast<UAnimSequence>(Registry.LoadAsset("/Game/Anims/MM_Hop.MM_Hop"));
    ASSERT_NE(Sequence, nullptr);
    EXPECT_FLOAT_EQ(Sequence->GetPlayLength(), 0.5f);

    UMaterial* Glow = Cast<UMaterial>(Registry.LoadAsset("/Game/FX/M_Glow.M_Glow"));
    ASSERT_NE(Glow, nullptr);
    EXPECT_EQ(Glow->GetShading().BlendMode, BLEND_Additive);
    EXPECT_TRUE(Glow->GetShading().bUnlit);
    const FLinearColor Shaded = Glow->GetShadedColor();
    // Colour times intensity: red is 1 * 2 = 2 and blue 0.25 * 2 = 0.5. Alpha, not given in the
    // three-number colour, is 1 and is not scaled.
    EXPECT_FLOAT_EQ(Shaded.R, 2.0f);
    EXPECT_FLOAT_EQ(Shaded.B, 0.5f);
    EXPECT_FLOAT_EQ(Shaded.A, 1.0f);
    // The streamed text is evaluated only when the check fails, which means at least one line
    // exists, so index 0 is valid there.
    EXPECT_EQ(Warnings.Lines.Num(), 0) << *Warnings.Lines[0];
}

TEST(RenderContentLoaders, MalformedFilesWarnOnceNamingTheFile)
{
    FScratchFolder Folder;
    ASSERT_TRUE(Folder.IsValid());
    struct FCase
    {
        // Serves twice: as the path written below the scratch folder and as the text the warning
        // has to contain.
        const char* File;
        std::string Bytes;
        const char* Path;
        const char* Reason;
    };
    const TArray<uint8> Png = TwoByOnePng();
    // The length is passed explicitly because PNG data contains zero bytes. Half the file still
    // holds the signature, so this case gets past "not a PNG" and fails later as "not a valid
    // PNG".
    const std::string TruncatedPng(reinterpret_cast<const char*>(Png.GetData()), Png.Num() / 2);
    // Each kind of file fails at a different depth: M_cut does not parse, M_map parses but has
    // another Type, and M_text has the right Type with an unknown blend mode. SM_none has the four
    // magic bytes and no header after them.
    const FCase Cases[] = {
        {"UI/T_empty.png", "", "/Game/UI/T_empty", "not a PNG"},
        {"UI/T_half.png", TruncatedPng, "/Game/UI/T_half", "not a valid PNG"},
        {"UI/M_text.json", "{\"Type\": \"Material\", \"BlendMode\": \"Glowing\"}", "/Game/UI/M_text", "BlendMode"},
        {"UI/M_map.json", "{\"Type\": \"Map\"}", "/Game/UI/M_map", "not a material descriptor"},
        {"UI/M_cut.json", "{\"Type\": \"Mat", "/Game/UI/M_cut", "not a JSON object"},
        {"UI/SM_none.glb", "glTF", "/Game/UI/SM_none", "binary glTF"},
    };
    for (const FCase& Case : Cases)
    {
        Folder.Write(Case.File, Case.Bytes);
    }
    FAssetRegistry Registry(Folder.GetPath());
    for (const FCase& Case : Cases)
    {
        // A new collector for each case, so the count of 1 covers just the two loads below: the
        // second must return null again without another warning.
        FRenderWarnings Warnings;
        EXPECT_EQ(Registry.LoadAsset(Case.Path), nullptr) << Case.File;
        EXPECT_EQ(Registry.LoadAsset(Case.Path), nullptr) << Case.File;
        ASSERT_EQ(Warnings.Lines.Num(), 1) << Case.File;
        EXPECT_TRUE(Warnings.Lines[0].Contains(Case.File)) << *Warnings.Lines[0];
        EXPECT_TRUE(Warnings.Lines[0].Contains(Case.Reason)) << *Warnings.Lines[0];
    }
}

TEST(RenderMaterialDescriptor, MembersOfTheWrongKindAreRefused)
{
    struct FCase
    {
        const char* Text;
        const char* Reason; // null: the descriptor reads
    };
    // The two accepted rows show that the case of Type and BlendMode values does not matter. The
    // refused ones show that nothing is converted: "3" is no number, 1 is no boolean, and an array
    // around a valid object is still refused.
    const FCase Cases[] = {
        {R"({"Type": "material"})", nullptr},
        {R"({"Type": "Material", "BlendMode": "translucent", "ColorFromCustomData": true})", nullptr},
        {R"({"Type": "Material", "VectorParameters": {"Color": [1, 2]}})", "3 or 4"},
        {R"({"Type": "Material", "VectorParameters": {"Color": [1, 2, "3"]}})", "3 or 4"},
        {R"({"Type": "Material", "VectorParameters": [1]})", "not an object"},
        {R"({"Type": "Material", "ScalarParameters": {"Intensity": "high"}})", "finite number"},
        {R"({"Type": "Material", "Unlit": 1})", "true or false"},
        {R"({"Type": "Material", "Texture": 7})", "not a string"},
        {R"([{"Type": "Material"}])", "not a JSON object"},
    };
    for (const FCase& Case : Cases)
    {
        FMaterialDescriptor Descriptor;
        FString Error;
        EXPECT_EQ(ParseMaterialDescriptor(Case.Text, Descriptor, Error), Case.Reason == nullptr) << Case.Text;
        // An accepted descriptor has no reason to compare, and Contains must not be given the
        // null.
        if (Case.Reason != nullptr)
        {
            EXPECT_TRUE(Error.Contains(Case.Reason)) << Case.Text << ": " << *Error;
        }
    }
}
