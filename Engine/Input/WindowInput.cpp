// The window's event pump and its mouse mode.
#include "Input/WindowInput.h"

#include "Core/PlatformMisc.h"
#include "Input/InputLog.h"
#include "Input/WindowEvents.h"
#include "World/Engine.h"
#include "World/GameplayStatics.h"
#include "World/PlayerController.h"
#include "World/World.h"

#include <SDL2/SDL.h>

FWindowInput::FWindowInput(FWorldContext& InContext) : Context(InContext)
{
    PhaseHandle = GEngine->OnFramePhase(EEngineFramePhase::Input).AddRaw(this, &FWindowInput::PumpEvents);
}

FWindowInput::~FWindowInput()
{
    GEngine->OnFramePhase(EEngineFramePhase::Input).Remove(PhaseHandle);
}

bool FWindowInput::HasWindow()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

void FWindowInput::PumpEvents(float)
{
    if (!HasWindow())
    {
        return;
    }
    APlayerController* Controller = UGameplayStatics::GetPlayerController(Context.World(), 0);
    const FWindowMouseMode Mode = Controller != nullptr
                                      ? GetWindowMouseMode(Controller->GetInputMode(), Controller->bShowMouseCursor)
                                      : FWindowMouseMode();
    SDL_Event Event;
    while (SDL_PollEvent(&Event) != 0)
    {
        const FWindowEventEffect Effect = TranslateWindowEvent(Event);
        if (Effect.bQuitRequested)
        {
            FPlatformMisc::RequestExit(false);
        }
        if (Controller == nullptr)
        {
            continue;
        }
        if (Effect.bFocusLost)
        {
            Controller->FlushPressedKeys();
        }
        if (!Mode.bGameHearsInput)
        {
            continue;
        }
        for (const FWindowKeyEvent& KeyEvent : Effect.KeyEvents)
        {
            Controller->InputKey(KeyEvent.Key, KeyEvent.Event, KeyEvent.Amount, false);
        }
    }
    if (AppliedRelativeMouse != static_cast<int32>(Mode.bRelativeMouse))
    {
        AppliedRelativeMouse = Mode.bRelativeMouse;
        if (SDL_SetRelativeMouseMode(Mode.bRelativeMouse ? SDL_TRUE : SDL_FALSE) != 0)
        {
            UE_LOG(LogInput, Warning, "The window cannot %s the mouse: %hs", Mode.bRelativeMouse ? "capture" : "free",
                   SDL_GetError());
        }
    }
    if (AppliedShowCursor != static_cast<int32>(Mode.bShowCursor))
    {
        AppliedShowCursor = Mode.bShowCursor;
        SDL_ShowCursor(Mode.bShowCursor ? SDL_ENABLE : SDL_DISABLE);
    }
}
