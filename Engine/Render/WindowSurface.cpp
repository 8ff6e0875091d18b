// The window surface: an SDL2 window with an OpenGL 3.3 core context; the frame is copied to it and shown.
#include "Render/RenderSurface.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

namespace
{
// Opens a window with an OpenGL context and shows finished frames in it. CreateWindowSurface
// starts SDL video, then makes the window and then the context, undoing the earlier steps if a
// later one fails. The surface it returns owns both handles, and Present copies a framebuffer into
// the window's back buffer before swapping. Present needs this context to be current on the
// calling thread.
class FWindowSurface final : public IRenderSurface
{
public:
    FWindowSurface(SDL_Window* InWindow, SDL_GLContext InContext) : Window(InWindow), Context(InContext) {}
    ~FWindowSurface() override
    {
        // The context goes first, while the window it was made for still exists.
        SDL_GL_DeleteContext(Context);
        SDL_DestroyWindow(Window);
    }
    // A copy would delete the same window and context a second time.
    FWindowSurface(const FWindowSurface&) = delete;
    FWindowSurface& operator=(const FWindowSurface&) = delete;

    FIntPoint GetDrawableSize() const override
    {
        int Width = 0;
        int Height = 0;
        // Asks for pixels, which on a high-DPI display can outnumber the window's own units.
        SDL_GL_GetDrawableSize(Window, &Width, &Height);
        return FIntPoint(Width, Height);
    }

    void Present(uint32 Framebuffer, FIntPoint Size) override
    {
        const FIntPoint Drawable = GetDrawableSize();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, Framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The frame is stretched when the sizes differ, as when 1280 × 720 fills a drawable of
        // 2560 × 1440; linear filtering smooths that.
        glBlitFramebuffer(0, 0, Size.X, Size.Y, 0, 0, Drawable.X, Drawable.Y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        SDL_GL_SwapWindow(Window);
    }

    const char* Describe() const override { return "an SDL2 window"; }

private:
    SDL_Window* Window;
    SDL_GLContext Context;
};
}

TUniquePtr<IRenderSurface> CreateWindowSurface(FIntPoint Size, bool bFullscreen, FString& OutError)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        OutError = FString::Printf("SDL video does not start: %hs", SDL_GetError());
        return nullptr;
    }
    // SDL reads these attributes while creating the window and context, so they must be set before
    // either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Desktop fullscreen takes the desktop's resolution whatever Size says, which is one reason
    // Present asks for the drawable size each time.
    const Uint32 Flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (bFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_Window* Window =
        SDL_CreateWindow("Halcrest", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Size.X, Size.Y, Flags);
    if (Window == nullptr)
    {
        OutError = FString::Printf("SDL gives no window: %hs", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext Context = SDL_GL_CreateContext(Window);
    if (Context == nullptr)
    {
        // The error text is taken before the clean-up, whose SDL calls could replace it.
        OutError = FString::Printf("the window gives no OpenGL 3.3 core context: %hs", SDL_GetError());
        SDL_DestroyWindow(Window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Swaps do not wait for the display's refresh. The setting applies to the current context, so
    // it comes after the context is made.
    SDL_GL_SetSwapInterval(0);
    return MakeUnique<FWindowSurface>(Window, Context);
}
