// The game renderer: choosing the surface, then per frame the view, the HUD and the screenshot requests.
#include "Render/GameRenderer.h"

#include "Console/GameConsole.h"
#include "Object/Object.h"
#include "Render/GLRenderer.h"
#include "Render/RecordingCanvas.h"
#include "Render/RenderLog.h"
#include "Render/RenderSurface.h"
#include "Render/Screenshot.h"
#include "Render/TrueTypeFont.h"
#include "World/Engine.h"
#include "World/GameInstance.h"
#include "World/HUD.h"
#include "World/LocalPlayer.h"
#include "World/PlayerCameraManager.h"
#include "World/PlayerController.h"
#include "World/ViewProjection.h"
#include "World/World.h"

#include <cstdlib>

namespace
{
// The colour BeginFrame is given for the new frame, before the world is drawn over it.
const FLinearColor SkyColor(0.32f, 0.42f, 0.58f, 1.0f);

// X11 sessions set DISPLAY and Wayland ones WAYLAND_DISPLAY; either is enough for the constructor
// to try a window unasked.
bool HasDisplay()
{
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

// The open console: a dark band across the top with its answers and, below them, the line being typed.
void DrawConsole(const FGameConsole& Console, UCanvas& Canvas)
{
    // One row is reserved for the typed line on top of MaxShownLines answers, so the band keeps
    // its height however many answers there are. If MaxShownLines were 8, it would be 12 * 2 + 24
    // * 9 = 240 high.
    constexpr float LineHeight = 24.0f;
    constexpr float Margin = 12.0f;
    const TArray<FString>& Shown = Console.GetShownLines();
    const float Height = Margin * 2.0f + LineHeight * static_cast<float>(FGameConsole::MaxShownLines + 1);
    Canvas.DrawRect(FLinearColor(0.02f, 0.03f, 0.05f, 0.82f), 0.0f, 0.0f, static_cast<float>(Canvas.SizeX), Height);
    UFont* Font = GEngine->GetMediumFont();
    // Answers are pushed down against the typed line, which so stays in one place. With room for 8
    // and 3 shown, Y starts at 12 + 24 * 5 = 132, the answers take 132, 156 and 180, and the
    // prompt lands at 204. This relies on Shown holding at most MaxShownLines entries.
    float Y = Margin + LineHeight * static_cast<float>(FGameConsole::MaxShownLines - Shown.Num());
    for (const FString& Text : Shown)
    {
        Canvas.DrawText(Text, FLinearColor(0.78f, 0.82f, 0.88f, 1.0f), Margin, Y, Font, 1.0f);
        Y += LineHeight;
    }
    Canvas.DrawText(TEXT("> ") + Console.GetLine() + TEXT("_"), FLinearColor(1.0f, 0.86f, 0.45f, 1.0f), Margin, Y,
                    Font, 1.0f);
}

// Serves the requests whose bShowUI equals bWithUI. RenderFrame calls it twice, before and after
// the canvas is drawn, so each request is met in exactly one of the two passes.
void ServeScreenshots(const TArray<FScreenshotRequest::FPending>& Requests, bool bWithUI, const FGLRenderer& Renderer)
{
    FRgbaImage Image;
    bool bRead = false;
    for (const FScreenshotRequest::FPending& Request : Requests)
    {
        if (Request.bShowUI == bWithUI)
        {
            // Pixels are read back when the first matching request turns up, and one successful
            // read serves the others of the pass; a frame without requests costs no read.
            bRead = bRead || Renderer.ReadPixels(Image);
            FScreenshotRequest::WriteScreenshot(Request, Image);
        }
    }
}
}

FGameRenderer::FGameRenderer(FWorldContext& InContext, const FGameRenderOptions& Options,
                             const FGameConsole* InConsole)
    : Context(InContext), Console(InConsole)
{
    FString WindowError;
    FString HeadlessError;
    // Asking for a window forces the attempt even where HasDisplay finds nothing; bHeadless
    // overrides both.
    const bool bTryWindow = !Options.bHeadless && (Options.bWindowed || HasDisplay());
    if (bTryWindow)
    {
        Surface = CreateWindowSurface(Options.Size, Options.bFullscreen, WindowError);
    }
    // Reached when no window was tried as well as when one failed to open.
    if (Surface == nullptr)
    {
        Surface = CreateHeadlessSurface(Options.Size, HeadlessError);
    }
    FString Error;
    if (Surface != nullptr)
    {
        // The renderer comes after the surface because OpenGL calls need a context. If it fails to
        // initialise it is dropped again, and a null Renderer is what IsDrawing and RenderFrame go
        // by.
        Renderer = MakeUnique<FGLRenderer>();
        if (!Renderer->Initialize(Error))
        {
            Renderer.reset();
        }
    }
    UTrueTypeFont* Medium = nullptr;
    UTrueTypeFont* Large = nullptr;
    FString FontError;
    if (Renderer != nullptr && UTrueTypeFont::MakeEngineFonts(Medium, Large, FontError))
    {
        GEngine->SetEngineFonts(Medium, Large);
    }
    else if (Renderer != nullptr)
    {
        UE_LOG(LogRender, Warning, "The HUD draws no text: %s", *FontError);
    }
    if (Renderer == nullptr)
    {
        UE_LOG(LogRender, Warning, "Nothing is drawn: %s%s%s", bTryWindow ? *("no window (" + WindowError + "), ") : "",
               HeadlessError.IsEmpty() ? "" : *("no headless context (" + HeadlessError + ")"), *Error);
    }
    else
    {
        UE_LOG(LogRender, Display, "Drawing through %s at %dx%d", Surface->Describe(), Surface->GetDrawableSize().X,
               Surface->GetDrawableSize().Y);
    }
    Canvas = NewObject<URecordingCanvas>(GetTransientPackage(), FName("GameCanvas"));
    // Rooting keeps the garbage collector from taking the canvas between frames; the destructor
    // undoes it.
    Canvas->AddToRoot();
    // AddRaw binds a bare pointer that does not keep this object alive, so the destructor has to
    // remove the handle. GEngine must therefore still exist at that point.
    PhaseHandle = GEngine->OnFramePhase(EEngineFramePhase::Render).AddRaw(this, &FGameRenderer::RenderFrame);
}

FGameRenderer::~FGameRenderer()
{
    GEngine->OnFramePhase(EEngineFramePhase::Render).Remove(PhaseHandle);
    if (URecordingCanvas* Own = Canvas.Get())
    {
        Own->RemoveFromRoot();
    }
    // The renderer goes first: OpenGL objects can be released only while the context that holds
    // them exists.
    Renderer.reset();
    Surface.reset();
}

void FGameRenderer::RenderFrame(float /*DeltaSeconds*/)
{
    // Requests are taken before the early return below, so that they are answered with a warning
    // there and do not pile up while nothing is drawn.
    const TArray<FScreenshotRequest::FPending> Requests = FScreenshotRequest::TakePending();
    UWorld* World = Context.World();
    if (Renderer == nullptr || World == nullptr)
    {
        for (const FScreenshotRequest::FPending& Request : Requests)
        {
            UE_LOG(LogRender, Warning, "The screenshot %s was not taken: nothing is drawn", *Request.Filename);
        }
        return;
    }
    // Asked anew each frame, so that view, canvas and player follow a change in the surface's
    // size.
    const FIntPoint Size = Surface->GetDrawableSize();
    UGameInstance* GameInstance = Context.OwningGameInstance.Get();
    ULocalPlayer* Player = GameInstance != nullptr && GameInstance->GetNumLocalPlayers() > 0
                               ? GameInstance->GetLocalPlayers()[0].Get()
                               : nullptr;
    APlayerController* Controller = Player != nullptr ? Player->PlayerController.Get() : nullptr;
    const APlayerCameraManager* Camera = Controller != nullptr ? Controller->PlayerCameraManager.Get() : nullptr;
    // This fixed view stands until there is a camera, for instance before the first local player
    // has a controller.
    FMinimalViewInfo View;
    View.Location = FVector(-600.0, 0.0, 400.0);
    View.Rotation = FRotator(-20.0, 0.0, 0.0);
    if (Camera != nullptr)
    {
        View = Camera->GetCameraCacheView();
    }
    if (Player != nullptr)
    {
        // Set before the HUD draws, so that code run from DrawHUD finds this frame's size on the
        // player.
        Player->ViewportSize = Size;
    }
    const AActor* Viewer = Camera != nullptr ? Camera->GetViewTarget() : nullptr;

    Renderer->BeginFrame(Size, SkyColor);
    Renderer->DrawWorld(*World, FViewProjection(View, Size), Viewer);
    // The frame holds the world but not yet the canvas, which is what requests without UI want.
    // Moving this below DrawCanvas would put the HUD into their pictures.
    ServeScreenshots(Requests, false, *Renderer);
    URecordingCanvas& Own = *Canvas.Get();
    // The HUD and the console record into one canvas, which DrawCanvas then draws in a single go;
    // the console is recorded last and so lies on top.
    Own.Begin(Size.X, Size.Y);
    if (AHUD* HUD = Controller != nullptr ? Controller->GetHUD() : nullptr)
    {
        // The HUD holds the canvas just for the length of DrawHUD; clearing it keeps the HUD from
        // drawing outside a recording.
        HUD->Canvas = &Own;
        HUD->DrawHUD();
        HUD->Canvas = nullptr;
    }
    if (Console != nullptr && Console->IsOpen())
    {
        DrawConsole(*Console, Own);
    }
    Renderer->DrawCanvas(Own);
    ServeScreenshots(Requests, true, *Renderer);
    Surface->Present(Renderer->GetFramebuffer(), Renderer->GetFrameSize());
}
