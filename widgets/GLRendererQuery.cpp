// JUCE's X headers and its table of X functions; kept out of the shared
// precompiled header, which has JUCE's GUI header without them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/GLRendererQuery.h"

#include <dlfcn.h>

namespace olv
{
namespace
{
// GLX and GL as libGL exports them (JUCE links it); looked up by name so that
// no GL header meets JUCE's own.
using FBConfig = struct FBConfigRecord*;
using Context = struct ContextRecord*;
constexpr int drawableType = 0x8010, renderType = 0x8011, windowBit = 1, rgbaBit = 1, rgbaType = 0x8014;
constexpr unsigned int rendererName = 0x1F01;

struct Glx
{
    FBConfig* (*chooseFBConfig) (Display*, int, const int*, int*) = nullptr;
    XVisualInfo* (*visualFromFBConfig) (Display*, FBConfig) = nullptr;
    Context (*createNewContext) (Display*, FBConfig, int, Context, int) = nullptr;
    int (*makeCurrent) (Display*, unsigned long, Context) = nullptr;
    void (*destroyContext) (Display*, Context) = nullptr;
    const unsigned char* (*getString) (unsigned int) = nullptr;

    Glx()
    {
        load (chooseFBConfig, "glXChooseFBConfig");
        load (visualFromFBConfig, "glXGetVisualFromFBConfig");
        load (createNewContext, "glXCreateNewContext");
        load (makeCurrent, "glXMakeCurrent");
        load (destroyContext, "glXDestroyContext");
        load (getString, "glGetString");
    }
    bool complete() const
    {
        return chooseFBConfig && visualFromFBConfig && createNewContext && makeCurrent && destroyContext && getString;
    }

    template <typename Function>
    static void load (Function& f, const char* name)
    {
        f = reinterpret_cast<Function> (dlsym (RTLD_DEFAULT, name));
    }
};

// JUCE's table of X functions holds stubs that answer nothing until its window
// system is made, which a process may not have done yet (no window so far).
bool xFunctionsLoaded()
{
    return juce::XWindowSystem::getInstance()->isX11Available();
}

bool hasExtension (Display* display, const char* name)
{
    int opcode = 0, event = 0, error = 0;
    return juce::X11Symbols::getInstance()->xQueryExtension (display, name, &opcode, &event, &error) != 0;
}

// GL_RENDERER of a context made current on an unmapped window of the display.
juce::String askRenderer (Display* display)
{
    const Glx glx;
    if (! glx.complete())
        return {};
    auto* x = juce::X11Symbols::getInstance();
    const int attributes[] = { drawableType, windowBit, renderType, rgbaBit, 0 };
    int count = 0;
    FBConfig* configs = glx.chooseFBConfig (display, x->xDefaultScreen (display), attributes, &count);
    if (configs == nullptr)
        return {};
    juce::String renderer;
    if (count > 0)
    {
        if (XVisualInfo* visual = glx.visualFromFBConfig (display, configs[0]))
        {
            const auto root = x->xRootWindow (display, visual->screen);
            XSetWindowAttributes settings {};
            settings.colormap = x->xCreateColormap (display, root, visual->visual, AllocNone);
            const auto window = x->xCreateWindow (display, root, 0, 0, 1, 1, 0, visual->depth, InputOutput,
                                                  visual->visual, CWColormap, &settings);
            if (Context context = glx.createNewContext (display, configs[0], rgbaType, nullptr, True))
            {
                if (glx.makeCurrent (display, window, context) != 0)
                {
                    if (const auto* name = glx.getString (rendererName))
                        renderer = juce::String::fromUTF8 (reinterpret_cast<const char*> (name));
                    glx.makeCurrent (display, 0, nullptr);
                }
                glx.destroyContext (display, context);
            }
            x->xDestroyWindow (display, window);
            x->xFreeColormap (display, settings.colormap);
            x->xFree (visual);
        }
    }
    x->xFree (configs);
    return renderer;
}
} // namespace

bool GLRendererQuery::isSoftwareRasteriser (const juce::String& renderer)
{
    for (const char* name : { "llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader" })
        if (renderer.containsIgnoreCase (name))
            return true;
    return false;
}

juce::String GLRendererQuery::rendererOfAContext()
{
    if (! xFunctionsLoaded())
        return {};
    auto* x = juce::X11Symbols::getInstance();
    Display* display = x->xOpenDisplay (nullptr);
    if (display == nullptr)
        return {};
    const auto renderer = askRenderer (display);
    x->xCloseDisplay (display);
    return renderer;
}

GLRendererQuery::Renderer GLRendererQuery::query()
{
    if (! xFunctionsLoaded())
        return { false, "no X library" };
    auto* x = juce::X11Symbols::getInstance();
    Display* display = x->xOpenDisplay (nullptr);
    if (display == nullptr)
        return { false, "no display" };
    Renderer result;
    // Mesa reaches a GPU through DRI2 or DRI3, NVIDIA's driver through NV-GLX.
    if (! (hasExtension (display, "DRI3") || hasExtension (display, "DRI2") || hasExtension (display, "NV-GLX")))
        result = { false, "no direct rendering on this display (no DRI2, DRI3 or NV-GLX)" };
    else
    {
        const auto renderer = askRenderer (display);
        result = { renderer.isNotEmpty() && ! isSoftwareRasteriser (renderer),
                   renderer.isNotEmpty() ? renderer : juce::String ("no OpenGL context") };
    }
    x->xCloseDisplay (display);
    return result;
}

const GLRendererQuery::Renderer& GLRendererQuery::current()
{
    static const Renderer renderer = query();
    return renderer;
}
} // namespace olv
