// The headless surface: EGL's surfaceless platform with an OpenGL 3.3 core context and no window at all.
#include "Render/RenderSurface.h"

#include <epoxy/egl.h>

namespace
{
// Gives the program a current OpenGL 3.3 core context with no window or drawing surface behind it,
// wrapped as an IRenderSurface. CreateHeadlessSurface goes through EGL in a fixed order
// (extension, display, API and config, context, make current), and the first step that fails
// writes OutError and returns null. On success the object owns the context and destroys it at the
// end. The size is just the number the caller passed in, since no window stands behind it.
class FHeadlessSurface final : public IRenderSurface
{
public:
    FHeadlessSurface(EGLDisplay InDisplay, EGLContext InContext, FIntPoint InSize)
        : Display(InDisplay), Context(InContext), Size(InSize)
    {
    }
    ~FHeadlessSurface() override
    {
        // The context is released first because EGL puts off destroying one that is still current
        // on a thread.
        eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(Display, Context);
    }
    FHeadlessSurface(const FHeadlessSurface&) = delete;
    FHeadlessSurface& operator=(const FHeadlessSurface&) = delete;

    FIntPoint GetDrawableSize() const override { return Size; }
    void Present(uint32, FIntPoint) override {}
    const char* Describe() const override { return "headless (EGL surfaceless)"; }

private:
    EGLDisplay Display;
    EGLContext Context;
    FIntPoint Size;
};
}

TUniquePtr<IRenderSurface> CreateHeadlessSurface(FIntPoint Size, FString& OutError)
{
    // Asked of EGL_NO_DISPLAY because this is a client extension, known before any display exists.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
    {
        OutError = "EGL has no surfaceless platform here";
        return nullptr;
    }
    EGLDisplay Display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint Major = 0;
    EGLint Minor = 0;
    if (Display == EGL_NO_DISPLAY || eglInitialize(Display, &Major, &Minor) != EGL_TRUE)
    {
        OutError = "the surfaceless EGL display does not start";
        return nullptr;
    }
    // The surface type of 0 matters: left out, EGL defaults to asking for window support.
    const EGLint ConfigAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig Config = nullptr;
    EGLint NumConfigs = 0;
    // The bound API decides what eglCreateContext makes, and the default is OpenGL ES.
    // eglChooseConfig also succeeds with no match, hence the count test.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE ||
        eglChooseConfig(Display, ConfigAttributes, &Config, 1, &NumConfigs) != EGL_TRUE || NumConfigs < 1)
    {
        OutError = "EGL offers no OpenGL configuration without a surface";
        return nullptr;
    }
    const EGLint ContextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    EGLContext Context = eglCreateContext(Display, Config, EGL_NO_CONTEXT, ContextAttributes);
    if (Context == EGL_NO_CONTEXT)
    {
        OutError = "EGL gives no OpenGL 3.3 core context";
        return nullptr;
    }
    // No object owns the context yet, so a failure here has to destroy it by hand.
    if (eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, Context) != EGL_TRUE)
    {
        eglDestroyContext(Display, Context);
        OutError = "the OpenGL context cannot be made current without a surface";
        return nullptr;
    }
    return MakeUnique<FHeadlessSurface>(Display, Context, Size);
}
