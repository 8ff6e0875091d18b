// The HUD drawn through the renderer's canvas, headless, at two resolutions: its widgets land where the 1080-pixel
// layout puts them, scaled to the canvas, and the frames are kept as PNGs under Saved/ to be looked at.
#include "Core/Paths.h"
#include "HCBoss.h"
#include "HCHud.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"
#include "HCVitalsComponent.h"
#include "Render/GLRenderer.h"
#include "Render/PngImage.h"
#include "Render/RecordingCanvas.h"
#include "Render/RenderSurface.h"
#include "Render/TrueTypeFont.h"
#include "World/Engine.h"
#include "World/PlayerController.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// Records the HUD's drawing into a canvas, replays that canvas through the OpenGL renderer and
// samples single pixels of the image read back. The world is stepped only before the loop, so both
// sizes show the same game state and differ in scale alone. Sample points are written in layout
// units and multiplied by the canvas height over 1080.
struct FPixel
{
    uint8 R, G, B;
};

// Pixels lie row by row with four bytes each, and fractions of a coordinate are cut off: (10.7,
// 2.0) in an image 1920 wide gives (2 * 1920 + 10) * 4 = 15400. The fourth byte is ignored. The
// point must lie inside the image, as nothing here checks it.
FPixel PixelAt(const FRgbaImage& Image, float X, float Y)
{
    const int32 Index = (static_cast<int32>(Y) * Image.Width + static_cast<int32>(X)) * 4;
    return FPixel{Image.Pixels[Index], Image.Pixels[Index + 1], Image.Pixels[Index + 2]};
}
}

TEST(HudDraw, WidgetsScaleWithTheCanvasAtEveryResolution)
{
    FString Error;
    TUniquePtr<IRenderSurface> Surface = CreateHeadlessSurface(FIntPoint(1920, 1080), Error);
    // Only a missing surface skips the test; once there is one, a renderer or font that fails to
    // load is a failure.
    if (!Surface)
    {
        GTEST_SKIP() << "no headless OpenGL here: " << Error.ToStdString();
    }
    FGLRenderer Renderer;
    ASSERT_TRUE(Renderer.Initialize(Error)) << Error.ToStdString();
    UTrueTypeFont* Medium = nullptr;
    UTrueTypeFont* Large = nullptr;
    ASSERT_TRUE(UTrueTypeFont::MakeEngineFonts(Medium, Large, Error)) << Error.ToStdString();
    GEngine->SetEngineFonts(Medium, Large);

    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Character =
        TestWorld.World->SpawnActor<AHCPlayerCharacter>(FVector(0.0, 0.0, 120.0), FRotator::ZeroRotator);
    APlayerController* Controller = TestWorld.World->SpawnActor<APlayerController>();
    Controller->Possess(Character);
    AHCBoss* Boss = TestWorld.World->SpawnActor<AHCBoss>(FVector(2000.0, 0.0, 320.0), FRotator::ZeroRotator);
    // With a maximum of 1000, the 500 damage below leaves the bar half full, which the two boss
    // samples rely on.
    Boss->SetBossMaxHealth(1000.0f);
    AHCHud* Hud = TestWorld.World->SpawnActor<AHCHud>(FVector::ZeroVector, FRotator::ZeroRotator);
    Hud->SetOwner(Controller);
    TestWorld.Step(5);
    Boss->GetVitals()->ApplyDamage(500.0f, nullptr);
    // The callout lasts 3 s and the notice 8 s, so both are still showing after the 30 frames,
    // half a second, that follow.
    Hud->AddCallout(TEXT("Fight!"), 3.0f);
    Hud->AddNotice(TEXT("Loot: Foundry Carbine"), FColor(243, 156, 18), 0, 8.0f);
    TestWorld.Step(30);

    URecordingCanvas* Canvas = NewObject<URecordingCanvas>(GEngine);
    for (const FIntPoint Size : {FIntPoint(1920, 1080), FIntPoint(1280, 720)})
    {
        Canvas->Begin(Size.X, Size.Y);
        // The HUD holds the canvas only for the length of this one draw call.
        Hud->Canvas = Canvas;
        Hud->DrawHUD();
        Hud->Canvas = nullptr;
        Renderer.BeginFrame(Size, FLinearColor::Black);
        Renderer.DrawCanvas(*Canvas);
        FRgbaImage Image;
        ASSERT_TRUE(Renderer.ReadPixels(Image));
        ASSERT_EQ(Image.Width, Size.X);

        const float U = static_cast<float>(Size.Y) / 1080.0f;
        const float W = static_cast<float>(Size.X);
        const float H = static_cast<float>(Size.Y);
        // The shield bar is full and blue; the boss bar is filled half way and bright, then dark.
        const FPixel Shield = PixelAt(Image, 100.0f * U, H - 150.0f * U + 11.0f * U);
        EXPECT_GT(Shield.B, 200) << Size.X;
        EXPECT_LT(Shield.R, Shield.B) << Size.X;
        // The bar is 900 units wide and centred. At 1280x720 U is 2/3, so it starts at 340 and its
        // middle is 640; the samples fall at about 473, in the filled half, and 807, in the empty
        // one.
        const float BossLeft = (W - 900.0f * U) * 0.5f;
        const FPixel BossFilled = PixelAt(Image, BossLeft + 200.0f * U, 78.0f * U);
        const FPixel BossEmpty = PixelAt(Image, BossLeft + 700.0f * U, 78.0f * U);
        EXPECT_GT(BossFilled.R, 200) << Size.X;
        EXPECT_LT(BossEmpty.R, 40) << Size.X;
        // The crosshair's right arm.
        EXPECT_GT(PixelAt(Image, W * 0.5f + 7.0f * U, H * 0.5f).G, 150) << Size.X;

        TArray<uint8> Png;
        ASSERT_TRUE(EncodePng(Image, Png, Error));
        const FString File = FString::Printf("%sHudDraw_%dx%d.png", *FPaths::ProjectSavedDir(), Size.X, Size.Y);
        // Binary mode keeps the PNG bytes as they are; text mode would alter newline bytes on some
        // platforms.
        std::ofstream(File.ToStdString(), std::ios::binary)
            .write(reinterpret_cast<const char*>(Png.GetData()), static_cast<std::streamsize>(Png.Num()));
    }
    // The engine object outlives this test, so the fonts are taken out again before other tests
    // run in the same process.
    GEngine->SetEngineFonts(nullptr, nullptr);
}
