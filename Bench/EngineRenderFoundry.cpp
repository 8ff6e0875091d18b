// Cost of drawing: one 1280×720 frame of Foundry on this machine's OpenGL (llvmpipe without a GPU) with six
// mannequins playing clips with their rifles, a boss of a cylinder body and glowing rims, a row of code-effect
// quads, and a HUD of bars, icons and text; the draw calls per frame are reported beside the time. The first
// frame is also written to Saved/Benchmarks/render_foundry.png, to look at what was measured.
#include "Core/Paths.h"
#include "Object/Casts.h"
#include "Render/AnimSequence.h"
#include "Render/GLRenderer.h"
#include "Render/InstancedStaticMeshComponent.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/ObjectLoading.h"
#include "Render/RecordingCanvas.h"
#include "Render/RenderSurface.h"
#include "Render/Screenshot.h"
#include "Render/SkeletalMesh.h"
#include "Render/SkeletalMeshComponent.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"
#include "Render/Texture2D.h"
#include "Render/TrueTypeFont.h"
#include "World/Engine.h"
#include "World/ViewProjection.h"
#include "World/World.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

// Draws one fixed scene over and over and times the whole of each draw, the world first and the
// HUD on top of it. The two actor classes only build component trees; SetUpFigures gives them
// their meshes, materials and poses once the map is loaded. BM_RenderFoundryFrame then records the
// HUD anew in each iteration, hands the recording to the renderer and waits for OpenGL to finish.
// The measured loop does not tick the world, so poses and transforms stay as the setup left them
// and the frames can be compared.
class ABenchFigure : public AActor
{
    GENERATED_BODY(ABenchFigure, AActor)

public:
    ABenchFigure()
    {
        Body = CreateDefaultSubobject<USkeletalMeshComponent>(FName("Body"));
        SetRootComponent(Body.Get());
        Weapon = CreateDefaultSubobject<UStaticMeshComponent>(FName("Weapon"));
        // Attached at the hand rather than the root, so the rifle's place comes from the animated
        // pose and not from the actor's origin.
        Weapon->SetupAttachment(Body.Get(), FName("hand_r"));
    }
    TObjectPtr<USkeletalMeshComponent> Body;
    TObjectPtr<UStaticMeshComponent> Weapon;
};

// The rims and the quads hang from Core and inherit its transform, so the scale SetUpFigures gives
// Core also multiplies their relative offsets and sizes.
class ABenchBoss : public AActor
{
    GENERATED_BODY(ABenchBoss, AActor)

public:
    ABenchBoss()
    {
        Core = CreateDefaultSubobject<UStaticMeshComponent>(FName("Core"));
        SetRootComponent(Core.Get());
        for (int32 Rim = 0; Rim < 3; ++Rim)
        {
            // The index keeps the subobject names apart: Rim0, Rim1 and Rim2.
            UStaticMeshComponent* Ring = CreateDefaultSubobject<UStaticMeshComponent>(FName(FString::Printf("Rim%d", Rim)));
            Ring->SetupAttachment(Core.Get());
            Rims.Add(Ring);
        }
        Quads = CreateDefaultSubobject<UInstancedStaticMeshComponent>(FName("Quads"));
        Quads->SetupAttachment(Core.Get());
    }
    TObjectPtr<UStaticMeshComponent> Core;
    TArray<TObjectPtr<UStaticMeshComponent>> Rims;
    TObjectPtr<UInstancedStaticMeshComponent> Quads;
};

namespace
{
const FIntPoint FrameSize(1280, 720);

void SetUpFigures(UWorld& World)
{
    USkeletalMesh* Manny =
        LoadObject<USkeletalMesh>(nullptr, "/Game/Characters/Mannequins/Meshes/SKM_Manny_Simple.SKM_Manny_Simple");
    UAnimSequence* Jog = LoadObject<UAnimSequence>(
        nullptr, "/Game/Characters/Mannequins/Anims/Rifle/Jog/MF_Rifle_Jog_Fwd.MF_Rifle_Jog_Fwd");
    UStaticMesh* Rifle = LoadObject<UStaticMesh>(nullptr, "/Game/Weapons/WPN_Rifle.WPN_Rifle");
    UMaterialInterface* Team2 = LoadObject<UMaterialInterface>(
        nullptr, "/Game/Characters/Mannequins/Materials/Manny/MI_Manny_02_New.MI_Manny_02_New");
    for (int32 Index = 0; Index < 6; ++Index)
    {
        // The division by 2 is done in floating point, so Y rises by 150 for each figure instead
        // of pairing them up. X cycles through 500, 750 and 1000; index 5 stands at X 1000, Y 300,
        // with a yaw of 10 degrees.
        const FVector At(500.0 + 250.0 * (Index % 3), -450.0 + 300.0 * Index / 2, 0.0);
        ABenchFigure* Figure = World.SpawnActor<ABenchFigure>(At, FRotator(0.0, -90.0 + 20.0 * Index, 0.0));
        Figure->Body->SetSkeletalMesh(Manny);
        Figure->Body->PlayAnimation(Jog, true);
        // Moves each clip on by a different time, from 0 to 0.5 s, so that the six hold different
        // poses. It has to follow PlayAnimation, which gives the component the clip to advance.
        Figure->Body->TickPose(0.1f * Index);
        // Figures 1, 3 and 5 override slot 0; the others keep the material that comes with the
        // mesh.
        if (Index % 2 == 1)
        {
            Figure->Body->SetMaterial(0, Team2);
        }
        Figure->Weapon->SetStaticMesh(Rifle);
    }
    ABenchBoss* Boss = World.SpawnActor<ABenchBoss>(FVector(2400.0, 0.0, 250.0), FRotator::ZeroRotator);
    Boss->Core->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cylinder"));
    Boss->Core->SetWorldScale3D(FVector(5.0, 5.0, 5.0));
    Boss->Core->SetMaterial(0, LoadObject<UMaterialInterface>(
                                   nullptr, "/Game/Room/Materials/MI_trim_girder_s0.MI_trim_girder_s0"));
    UMaterialInterface* Glow = LoadObject<UMaterialInterface>(nullptr, "/Game/Room/Materials/M_HCGlow.M_HCGlow");
    for (int32 Rim = 0; Rim < Boss->Rims.Num(); ++Rim)
    {
        UStaticMeshComponent* Ring = Boss->Rims[Rim].Get();
        Ring->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cylinder"));
        // In Core's space, which is scaled by 5: offsets of -30, 0 and 30 become -150, 0 and 150
        // in the world, and the 1.15 below becomes 5.75, a little wider than the body.
        Ring->SetRelativeLocation(FVector(0.0, 0.0, -30.0 + 30.0 * Rim));
        Ring->SetRelativeScale3D(FVector(1.15, 1.15, 0.06));
        // One instance for each ring, so the parameters set below belong to that ring and leave
        // the shared Glow material alone.
        UMaterialInstanceDynamic* Rims = Ring->CreateDynamicMaterialInstance(0, Glow);
        Rims->SetVectorParameterValue(FName("Colour"), FLinearColor(0.75f, 0.13f, 0.025f, 1.0f));
        Rims->SetScalarParameterValue(FName("Intensity"), 3.5f);
    }
    UInstancedStaticMeshComponent* Quads = Boss->Quads.Get();
    Quads->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Plane"));
    Quads->SetMaterial(0, LoadObject<UMaterialInterface>(nullptr, "/Game/FX/M_HCFx.M_HCFx"));
    // Has to come before the loop, which writes floats 0 to 3 of each instance.
    Quads->SetNumCustomDataFloats(4);
    for (int32 Quad = 0; Quad < 64; ++Quad)
    {
        // The last argument says the transform is in world space, so Core's scale and height do
        // not shift the row. It runs from X 1400 down to 770 for quad 63.
        const int32 Index = Quads->AddInstance(
            FTransform(FRotator(0.0, 0.0, 0.0), FVector(1400.0 - 10.0 * Quad, 0.0, 2.0), FVector(0.1, 2.0, 1.0)), true);
        const float Colour[4] = {1.0f, 0.4f, 0.1f, 0.6f};
        for (int32 Float = 0; Float < 4; ++Float)
        {
            // The flag that marks the render state dirty is set for the last float only, once for
            // each instance instead of four times.
            Quads->SetCustomDataValue(Index, Float, Colour[Float], Float == 3);
        }
    }
}

// Records the HUD without drawing it; the renderer replays the canvas afterwards. Begin starts a
// new recording, so the same canvas serves each frame.
void DrawBenchHud(URecordingCanvas& Canvas, UFont* Medium, UFont* Large)
{
    Canvas.Begin(FrameSize.X, FrameSize.Y);
    // Positions and sizes are laid out for a height of 1080 and scaled to the frame: at 720 the
    // factor is 2/3, so the 520 by 120 panel covers about 347 by 80 pixels.
    const float U = FrameSize.Y / 1080.0f;
    Canvas.DrawRect(FLinearColor(0.0f, 0.0f, 0.0f, 0.6f), 40 * U, 900 * U, 520 * U, 120 * U);
    Canvas.DrawRect(FLinearColor(0.8f, 0.1f, 0.1f, 1.0f), 60 * U, 920 * U, 400 * U, 24 * U);
    Canvas.DrawRect(FLinearColor(0.1f, 0.5f, 0.9f, 1.0f), 60 * U, 950 * U, 300 * U, 16 * U);
    // The negative width makes the bar grow leftwards from 460 to 300, its right end level with
    // that of the 400-wide bar above.
    Canvas.DrawRect(FLinearColor(0.9f, 0.8f, 0.2f, 1.0f), 460 * U, 980 * U, -160 * U, 12 * U);
    Canvas.DrawRect(FLinearColor(0.0f, 0.0f, 0.0f, 0.6f), 460 * U, 40 * U, 1000 * U, 60 * U);
    Canvas.DrawRect(FLinearColor(0.75f, 0.1f, 0.05f, 1.0f), 470 * U, 50 * U, 726 * U, 40 * U);
    Canvas.DrawText("THE FOUNDRY WARDEN  72%", FLinearColor::White, 480 * U, 104 * U, Medium, 1.44f * U * 1.5f);
    Canvas.DrawText("30", FLinearColor::White, 1700 * U, 940 * U, Large, 3.84f * U * 0.5f);
    Canvas.DrawText("RELOADING", FLinearColor(1.0f, 0.8f, 0.3f, 1.0f), 1500 * U, 1010 * U, Medium, 1.6f * U);
    const char* const Icons[] = {"GuardDome", "ShoulderCharge", "RallyPulse", "ammunition_magazine"};
    for (int32 Slot = 0; Slot < 4; ++Slot)
    {
        const FString Path = FString::Printf("/Game/UI/Icons/T_%s_128.T_%s_128", Icons[Slot], Icons[Slot]);
        // Looked up by path in each frame, so the cost of the lookup is part of the measured time.
        UTexture2D* Icon = LoadObject<UTexture2D>(nullptr, *Path);
        const float X = (760 + 90 * Slot) * U;
        Canvas.DrawRect(FLinearColor(0.0f, 0.0f, 0.0f, 0.6f), X, 960 * U, 76 * U, 76 * U);
        // The inset of 6 centres the 64-wide icon in its 76-wide tile. Slot 1 is tinted grey, the
        // rest are drawn untinted.
        Canvas.DrawTexture(Icon, X + 6 * U, 966 * U, 64 * U, 64 * U, 0, 0, 1, 1,
                           Slot == 1 ? FLinearColor(0.4f, 0.4f, 0.4f, 1.0f) : FLinearColor::White, BLEND_Translucent,
                           0.0f, FVector2D(0, 0));
    }
    // The crosshair is in plain pixels, not scaled by U: two lines of 24 crossing at (640, 360).
    Canvas.DrawLine(FVector2D(FrameSize.X / 2 - 12, FrameSize.Y / 2), FVector2D(FrameSize.X / 2 + 12, FrameSize.Y / 2),
                    FLinearColor::White, 2.0f);
    Canvas.DrawLine(FVector2D(FrameSize.X / 2, FrameSize.Y / 2 - 12), FVector2D(FrameSize.X / 2, FrameSize.Y / 2 + 12),
                    FLinearColor::White, 2.0f);
}

void BM_RenderFoundryFrame(benchmark::State& State)
{
    FString Error;
    TUniquePtr<IRenderSurface> Surface = CreateHeadlessSurface(FrameSize, Error);
    FGLRenderer Renderer;
    // The renderer is initialised only if the surface exists, because its OpenGL calls need a
    // context. Either failure leaves its reason in Error.
    if (Surface == nullptr || !Renderer.Initialize(Error))
    {
        State.SkipWithError(*Error);
        return;
    }
    UTrueTypeFont* Medium = nullptr;
    UTrueTypeFont* Large = nullptr;
    if (!UTrueTypeFont::MakeEngineFonts(Medium, Large, Error))
    {
        State.SkipWithError(*Error);
        return;
    }
    FWorldContext& Context = GEngine->StartGameInstance();
    FURL URL;
    if (!FURL::Parse("Foundry", URL, Error) || !GEngine->LoadMap(Context, URL, Error))
    {
        State.SkipWithError(*Error);
        return;
    }
    UWorld& World = *Context.World();
    SetUpFigures(World);
    URecordingCanvas* Canvas = NewObject<URecordingCanvas>();
    FMinimalViewInfo View;
    View.Location = FVector(-200.0, 0.0, 240.0);
    View.Rotation = FRotator(-8.0, 0.0, 0.0);
    const FViewProjection Projection(View, FrameSize);
    bool bFirst = true;
    for (auto _ : State)
    {
        Renderer.BeginFrame(FrameSize, FLinearColor(0.32f, 0.42f, 0.58f, 1.0f));
        Renderer.DrawWorld(World, Projection, nullptr);
        DrawBenchHud(*Canvas, Medium, Large);
        Renderer.DrawCanvas(*Canvas);
        // Blocks until the submitted commands are done; without it an iteration could end with
        // drawing still queued and time little more than the submission.
        glFinish();
        // Runs after the canvas is drawn so that the picture includes the HUD. The flag is local,
        // so each call the library makes to this function writes the file again.
        if (bFirst)
        {
            FRgbaImage Image;
            Renderer.ReadPixels(Image);
            FScreenshotRequest::WriteScreenshot({FPaths::ProjectSavedDir() + "Benchmarks/render_foundry.png", true},
                                                Image);
            bFirst = false;
        }
    }
    // Plain counters, read once after the last frame; the library does not divide them by time or
    // iterations.
    State.counters["draw_calls"] = Renderer.GetStats().DrawCalls;
    State.counters["triangles"] = Renderer.GetStats().Triangles;
    State.counters["culled"] = Renderer.GetStats().PrimitivesCulled;
    // The library may call this function several times while it looks for an iteration count, and
    // each call starts a game instance of its own.
    GEngine->ShutdownWorlds();
}
BENCHMARK(BM_RenderFoundryFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}
