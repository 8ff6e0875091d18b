// The OpenGL renderer drawn headless into small frames and checked by pixel: a tiny scene's colours, owner
// visibility, instanced custom colours, canvas rectangles with alpha, text, a texture's tint, and a screenshot
// file that decodes. Skips only where the machine has no EGL device at all.
#include "WorldTestFixture.h"

#include "Core/FileHelper.h"
#include "Render/GLRenderer.h"
#include "Render/InstancedStaticMeshComponent.h"
#include "Render/Material.h"
#include "Render/ObjectLoading.h"
#include "Render/RecordingCanvas.h"
#include "Render/RenderSurface.h"
#include "Render/Screenshot.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshActor.h"
#include "Render/StaticMeshComponent.h"
#include "Render/Texture2D.h"
#include "Render/TrueTypeFont.h"
#include "ScratchFolder.h"
#include "World/ViewProjection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{
// The frame is square, so the view has the same extent across and down and its centre is at pixel
// 32. The pixel positions written out in the tests hold for this size only.
constexpr int32 Size = 64;
// Black encodes to 0 in each colour channel, so a channel above 0 shows that something was drawn
// there.
const FLinearColor Clear(0.0f, 0.0f, 0.0f, 1.0f);

// The 8-bit sRGB value a linear channel is stored as.
int32 Encoded(float Linear)
{
    // The curve is straight near black and a power above it. For example 0.2 gives 124 and 0.5
    // gives 188. Nothing is clamped, so pass values from 0 to 1.
    return static_cast<int32>(std::lround(255.0 * (Linear <= 0.0031308f ? Linear * 12.92
                                                                        : 1.055 * std::pow(Linear, 1.0 / 2.4) - 0.055)));
}

// Googletest builds a new fixture for each test, so surface, renderer and its statistics do not
// carry over from one test to the next. The surface has to exist before the renderer is
// initialised.
class RenderGL : public testing::Test
{
protected:
    void SetUp() override
    {
        FString Error;
        Surface = CreateHeadlessSurface(FIntPoint(Size, Size), Error);
        // The skip returns from SetUp and keeps the test body from running. Once a surface exists,
        // a renderer that does not initialise is a failure, not a skip.
        if (Surface == nullptr)
        {
            GTEST_SKIP() << "no EGL device to render headless with: " << *Error;
        }
        ASSERT_TRUE(Renderer.Initialize(Error)) << *Error;
    }

    // The colour at pixel (X, Y) of the frame.
    FColor PixelAt(int32 X, int32 Y)
    {
        // Reads the whole frame back on every call, which is fine for a few pixels; loops should
        // read once and index the image themselves. Rows count from the top, four bytes to a
        // pixel: (32, 32) starts at byte (32 * 64 + 32) * 4 = 8320. X and Y are not range checked.
        FRgbaImage Image;
        EXPECT_TRUE(Renderer.ReadPixels(Image));
        const uint8* P = &Image.Pixels[(Y * Image.Width + X) * 4];
        return FColor(P[0], P[1], P[2], P[3]);
    }

    static UMaterial* MakeMaterial(const FLinearColor& Color, bool bUnlit, EBlendMode BlendMode = BLEND_Opaque,
                                   bool bCustomData = false)
    {
        UMaterial* Material = NewObject<UMaterial>();
        FMaterialShading Shading;
        Shading.bUnlit = bUnlit;
        Shading.BlendMode = BlendMode;
        Shading.bColorFromCustomData = bCustomData;
        Material->SetShading(Shading);
        Material->SetVectorParameterDefault(FName("Color"), Color);
        return Material;
    }

    // The view from 300 cm behind the origin, looking along +X.
    static FViewProjection FrontView()
    {
        // At 90 degrees half the view's width equals the distance, so at the origin 32 pixels
        // cover 300 cm. A 100 cm length there is about 10.7 pixels.
        FMinimalViewInfo View;
        View.Location = FVector(-300.0, 0.0, 0.0);
        View.FOV = 90.0f;
        return FViewProjection(View, FIntPoint(Size, Size));
    }

    // Declared before the renderer so that it is destroyed after it: members go in reverse order,
    // and the renderer still has its surface while it is torn down.
    TUniquePtr<IRenderSurface> Surface;
    FGLRenderer Renderer;
};

// Allows 2 steps of 255 for rounding in shading, blending and encoding. Alpha is not compared.
void ExpectNear(const FColor& Actual, int32 R, int32 G, int32 B, const char* What)
{
    EXPECT_NEAR(Actual.R, R, 2) << What;
    EXPECT_NEAR(Actual.G, G, 2) << What;
    EXPECT_NEAR(Actual.B, B, 2) << What;
}
}

TEST_F(RenderGL, TinySceneShowsItsUnlitCubeOverTheClearColour)
{
    FWorldTestWorld World;
    AStaticMeshActor* Cube = World.Spawn<AStaticMeshActor>();
    Cube->GetStaticMeshComponent()->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube"));
    // Unlit, so the pixel must be the material's colour itself, only encoded: 1.0 reads 255 and
    // 0.2 reads 124.
    Cube->GetStaticMeshComponent()->SetMaterial(0, MakeMaterial(FLinearColor(1.0f, 0.2f, 0.0f, 1.0f), true));
    Renderer.BeginFrame(FIntPoint(Size, Size), Clear);
    Renderer.DrawWorld(*World.World, FrontView(), nullptr);
    ExpectNear(PixelAt(Size / 2, Size / 2), 255, Encoded(0.2f), 0, "the cube fills the middle");
    ExpectNear(PixelAt(2, 2), 0, 0, 0, "the corner shows the clear colour");
    // The cube's front face spans ±50 cm at 250 cm: tan = 0.2 of the half width, so 6.4 pixels either side.
    ExpectNear(PixelAt(Size / 2 + 5, Size / 2), 255, Encoded(0.2f), 0, "inside its edge");
    // The edge lies at 32 + 6.4 = 38.4. Sampling columns 37 and 40 leaves room on both sides, so
    // the result does not hang on how the edge pixel is covered.
    ExpectNear(PixelAt(Size / 2 + 8, Size / 2), 0, 0, 0, "outside its edge");
    EXPECT_EQ(Renderer.GetStats().PrimitivesDrawn, 1);
    EXPECT_EQ(Renderer.GetStats().DrawCalls, 1);
}

TEST_F(RenderGL, LitFacesTowardTheSunAreBrighterAndCulledPrimitivesAreNotDrawn)
{
    FWorldTestWorld World;
    AStaticMeshActor* Cube = World.Spawn<AStaticMeshActor>();
    Cube->GetStaticMeshComponent()->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube"));
    // Both faces share one grey, so a difference in brightness can come only from the way each
    // face is turned to the light.
    Cube->GetStaticMeshComponent()->SetMaterial(0, MakeMaterial(FLinearColor(0.5f, 0.5f, 0.5f, 1.0f), false));
    AStaticMeshActor* Behind = World.Spawn<AStaticMeshActor>(FVector(-1000, 0, 0));
    Behind->GetStaticMeshComponent()->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube"));
    FMinimalViewInfo View;
    // From here a pitch of -45 looks at the origin, straight through the cube's upper front edge
    // at (-50, 0, 50). That edge falls on the middle row: rows above it show the top face, rows
    // below it the front face.
    View.Location = FVector(-300.0, 0.0, 300.0);
    View.Rotation = FRotator(-45.0, 0.0, 0.0);
    Renderer.BeginFrame(FIntPoint(Size, Size), Clear);
    Renderer.DrawWorld(*World.World, FViewProjection(View, FIntPoint(Size, Size)), nullptr);
    // Without lights the sun shines mostly from above: the top face outshines the front face.
    const FColor Top = PixelAt(Size / 2, Size / 2 - 4);
    const FColor Front = PixelAt(Size / 2, Size / 2 + 3);
    EXPECT_GT(Top.R, Front.R + 10) << int(Top.R) << " against " << int(Front.R);
    EXPECT_GT(Front.R, 0);
    EXPECT_EQ(Renderer.GetStats().PrimitivesDrawn, 1);
    EXPECT_EQ(Renderer.GetStats().PrimitivesCulled, 1) << "the cube behind the camera";
}

TEST_F(RenderGL, OwnerVisibilityFollowsTheViewer)
{
    struct FCase
    {
        bool bOwnerNoSee;
        bool bOnlyOwnerSee;
        bool bViewerIsOwner;
        bool bShows;
    };
    // Neither flag set shows the cube; bOwnerNoSee hides it from its owner alone, and
    // bOnlyOwnerSee from a viewer who is not the owner. Both flags together are not covered.
    const FCase Cases[] = {
        {false, false, true, true}, {true, false, true, false}, {true, false, false, true},
        {false, true, true, true},  {false, true, false, false},
    };
    for (const FCase& Case : Cases)
    {
        // A new world for each case, so the cube of the case before cannot be in view.
        FWorldTestWorld World;
        AStaticMeshActor* Cube = World.Spawn<AStaticMeshActor>();
        AActor* Someone = World.Spawn<AActor>();
        UStaticMeshComponent* Mesh = Cube->GetStaticMeshComponent();
        Mesh->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube"));
        Mesh->SetMaterial(0, MakeMaterial(FLinearColor(0.0f, 1.0f, 0.0f, 1.0f), true));
        Mesh->SetOwnerNoSee(Case.bOwnerNoSee);
        Mesh->SetOnlyOwnerSee(Case.bOnlyOwnerSee);
        Renderer.BeginFrame(FIntPoint(Size, Size), Clear);
        // The viewer counts as owner when it is the actor holding the mesh component. Someone is a
        // separate actor with no tie to the cube.
        Renderer.DrawWorld(*World.World, FrontView(), Case.bViewerIsOwner ? static_cast<AActor*>(Cube) : Someone);
        EXPECT_EQ(PixelAt(Size / 2, Size / 2).G > 200, Case.bShows)
            << Case.bOwnerNoSee << Case.bOnlyOwnerSee << Case.bViewerIsOwner;
    }
}

TEST_F(RenderGL, InstancesTakeTheirColourFromCustomDataAndAlphaZeroHides)
{
    FWorldTestWorld World;
    AStaticMeshActor* Holder = World.Spawn<AStaticMeshActor>();
    UInstancedStaticMeshComponent* Quads = NewObject<UInstancedStaticMeshComponent>(Holder, FName("Quads"));
    Quads->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Plane"));
    // Translucent, since the alpha taken from the custom data can hide an instance only if it is
    // blended.
    Quads->SetMaterial(0, MakeMaterial(FLinearColor::White, true, BLEND_Translucent, true));
    Quads->NumCustomDataFloats = 4;
    Quads->RegisterComponent();
    // Two quads facing the camera (the plane faces +Z; pitch 90 turns it to face -X), above and below the middle.
    const FRotator FacingCamera(90.0, 0.0, 0.0);
    Quads->AddInstance(FTransform(FacingCamera, FVector(0, 0, 50)), true);
    Quads->AddInstance(FTransform(FacingCamera, FVector(0, 0, -50)), true);
    // Four floats per instance, in instance order: opaque blue for the upper quad, then red with
    // alpha 0. If alpha were ignored, the lower quad would show up red.
    const float Colours[] = {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    Quads->PerInstanceSMCustomData = TArray<float>(Colours, 8);
    // The array above was assigned directly, not through a setter, so the change has to be
    // announced by hand.
    Quads->MarkRenderStateDirty();
    Renderer.BeginFrame(FIntPoint(Size, Size), Clear);
    Renderer.DrawWorld(*World.World, FrontView(), nullptr);
    // The quads cover about 10.7 rows on either side of the middle, so row 22 is inside the upper
    // one and row 42 just inside the lower one.
    ExpectNear(PixelAt(Size / 2, Size / 2 - 10), 0, 0, 255, "the upper quad is blue");
    ExpectNear(PixelAt(Size / 2, Size / 2 + 10), 0, 0, 0, "the lower quad's alpha is 0");

    // Sets float 0, the red, of instance 0 from 0 to 1, turning blue into magenta. A renderer that
    // kept the earlier upload would still show blue.
    Quads->SetCustomDataValue(0, 0, 1.0f, true);
    Renderer.BeginFrame(FIntPoint(Size, Size), Clear);
    Renderer.DrawWorld(*World.World, FrontView(), nullptr);
    ExpectNear(PixelAt(Size / 2, Size / 2 - 10), 255, 0, 255, "a new revision uploads the changed float");
}

TEST_F(RenderGL, CanvasRectanglesLinesTextAndTintedTextures)
{
    // The draw calls only record here; pixels appear when DrawCanvas plays the recording into a
    // frame already begun.
    URecordingCanvas* Canvas = NewObject<URecordingCanvas>();
    Canvas->Begin(Size, Size);
    Canvas->DrawRect(FLinearColor(1.0f, 1.0f, 1.0f, 0.5f), 4, 4, 8, 8);
    Canvas->DrawRect(FLinearColor(1.0f, 0.0f, 0.0f, 1.0f), 30, 4, -8, 8); // negative width: 22…30
    Canvas->DrawLine(FVector2D(0, 20), FVector2D(Size, 20), FLinearColor(0.0f, 1.0f, 0.0f, 1.0f), 3.0f);
    UTexture2D* White = NewObject<UTexture2D>();
    // Two by two pixels of four bytes make 16, all 255. With a white texture the tint alone
    // decides the colour.
    ASSERT_TRUE(White->SetPixels(2, 2, TArray<uint8>(std::vector<uint8>(16, 255))));
    Canvas->DrawTexture(White, 40, 4, 8, 8, 0, 0, 1, 1, FLinearColor(0.0f, 0.0f, 1.0f, 1.0f), BLEND_Translucent, 0.0f,
                        FVector2D(0, 0));
    UTrueTypeFont* Font = NewObject<UTrueTypeFont>();
    FString Error;
    // The font comes from a fixed system path. On a machine without it the test fails here, it
    // does not skip.
    ASSERT_TRUE(Font->Bake("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16.0f, Error)) << *Error;
    Canvas->DrawText("HC", FLinearColor::White, 4, 36, Font, 1.0f);
    Renderer.BeginFrame(FIntPoint(Size, Size), Clear);
    Renderer.DrawCanvas(*Canvas);

    // Blending happens on linear values: half white over black is 0.5, stored as 188. Blending the
    // stored values would give about 128.
    ExpectNear(PixelAt(8, 8), Encoded(0.5f), Encoded(0.5f), Encoded(0.5f), "half-transparent white over black");
    ExpectNear(PixelAt(26, 8), 255, 0, 0, "a negative width reaches left");
    ExpectNear(PixelAt(32, 8), 0, 0, 0, "and not right");
    ExpectNear(PixelAt(10, 20), 0, 255, 0, "the line");
    // Centred on 20 and 3 thick, the line ends at about 21.5, so row 23 is clear of it.
    ExpectNear(PixelAt(10, 23), 0, 0, 0, "three pixels thick");
    ExpectNear(PixelAt(44, 8), 0, 0, 255, "the white texture tinted blue");
    int32 Lit = 0;
    FRgbaImage Image;
    ASSERT_TRUE(Renderer.ReadPixels(Image));
    // The box starts where the text was placed, and the other shapes end well above row 36, so any
    // lit pixel in it belongs to the text. Of its 26 * 20 = 520 pixels more than 20 and fewer than
    // 260 may be lit, which leaves glyph shapes free to vary a little.
    for (int32 Y = 36; Y < 56; ++Y)
    {
        for (int32 X = 4; X < 30; ++X)
        {
            Lit += Image.Pixels[(Y * Size + X) * 4] > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(Lit, 20) << "the text left its strokes";
    EXPECT_LT(Lit, 26 * 20 / 2) << "and is not a block";
}

TEST_F(RenderGL, ScreenshotsQueueAndWriteDecodablePictures)
{
    FScratchFolder Folder;
    ASSERT_TRUE(Folder.IsValid());
    // Requests only queue; no file is written until WriteScreenshot. The queue is reached through
    // static calls, so requests left by other code in the process would show up in the count
    // below.
    FScreenshotRequest::RequestScreenshot(Folder.PathOf("a.png"), false, false);
    FScreenshotRequest::RequestScreenshot(Folder.PathOf("b"), true, false);
    FScreenshotRequest::RequestScreenshot(Folder.PathOf("../c.png"), true, false);
    EXPECT_TRUE(FScreenshotRequest::IsScreenshotRequested());
    // Taking the requests also empties the queue, as the next check shows.
    const TArray<FScreenshotRequest::FPending> Pending = FScreenshotRequest::TakePending();
    EXPECT_FALSE(FScreenshotRequest::IsScreenshotRequested());
    ASSERT_EQ(Pending.Num(), 2) << "both kept in order; the one with \"..\" refused";
    EXPECT_FALSE(Pending[0].bShowUI);
    // The name given without an extension had ".png" added when it was queued.
    EXPECT_EQ(Pending[1].Filename, Folder.PathOf("b.png"));

    // Clearing to pure green is enough of a picture: full green is 255 and the others 0 whatever
    // the encoding, so the decoded bytes can be compared exactly.
    Renderer.BeginFrame(FIntPoint(Size, Size), FLinearColor(0.0f, 1.0f, 0.0f, 1.0f));
    FRgbaImage Frame;
    ASSERT_TRUE(Renderer.ReadPixels(Frame));
    ASSERT_TRUE(FScreenshotRequest::WriteScreenshot(Pending[1], Frame));
    TArray<uint8> Bytes;
    ASSERT_TRUE(FFileHelper::LoadFileToArray(Bytes, *Pending[1].Filename));
    FRgbaImage Decoded;
    FString Error;
    ASSERT_TRUE(DecodePng(Bytes.GetData(), Bytes.Num(), Decoded, Error)) << *Error;
    EXPECT_EQ(Decoded.Width, Size);
    EXPECT_EQ(Decoded.Pixels[1], 255);
    EXPECT_EQ(Decoded.Pixels[0], 0);
}
