/*
 * Checks when widgets get an OpenGL context of their own, and that such a context renders and
 * closes in order. Attachment is one switch shared by the tests of the process, so those that
 * change it put the earlier value back, two through AttachmentOn and the last by hand. Widgets
 * read the switch while they are constructed, so it has to be set before they are made. The window
 * tests then show the widget on the desktop, pump messages until its context is live, and destroy
 * the widget before the window.
 */
#include "tests/support/MessageLoop.h"
#include "widgets/FFTDisplay.h"
#include "widgets/GLRendererQuery.h"
#include "widgets/KitOpenGL.h"
#include "widgets/MyJuceSlider2D.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace olv
{
namespace
{
// The tests paint in software; these turn attachment on for their own scope.
struct AttachmentOn
{
    // Initialised before the constructor's body runs, so it holds the setting as it was before
    // this scope turned attachment on.
    const bool before = KitOpenGL::isAttachmentEnabled();
    AttachmentOn() { KitOpenGL::setAttachmentEnabled (true); }
    ~AttachmentOn() { KitOpenGL::setAttachmentEnabled (before); }
};

// A pad that, as a subclass may, attaches its context again with a renderer of its own.
struct RenderedPad : MyJuceSlider2D, juce::OpenGLRenderer
{
    bool attachedAtConstruction = false;
    bool attachedWithRenderer = false;
    // Atomic because JUCE calls renderOpenGL on the context's render thread while the test reads
    // the count on the message thread.
    std::atomic<int> renders { 0 };
    std::atomic<bool>* closed = nullptr; // set when the context closes, on its thread

    RenderedPad()
        : MyJuceSlider2D ("gl pad")
    {
        // The base constructor has run by now, so this records whether it attached the context by
        // itself. The detach must come before the second attachment, since JUCE accepts a new
        // renderer only while the context is not attached.
        attachedAtConstruction = getOpenGLContext().getTargetComponent() == this;
        getOpenGLContext().detach();
        attachedWithRenderer = KitOpenGL::attachContext (getOpenGLContext(), *this, this);
    }
    ~RenderedPad() override { getOpenGLContext().detach(); } // before the renderer goes

    bool hasContext() { return getOpenGLContext().getTargetComponent() == this; }

    void newOpenGLContextCreated() override {}
    void renderOpenGL() override { ++renders; }
    void openGLContextClosing() override
    {
        if (closed != nullptr)
            closed->store (true);
    }
};
} // namespace

TEST (KitOpenGL, WithAttachmentOffNoContextIsAttachedAndThePadPaintsInSoftware)
{
    ASSERT_FALSE (KitOpenGL::isAttachmentEnabled()); // the test executables' setting
    RenderedPad pad;
    EXPECT_FALSE (pad.attachedAtConstruction);
    EXPECT_FALSE (pad.attachedWithRenderer);
    EXPECT_FALSE (pad.hasContext());

    pad.setBounds (0, 0, 240, 219);
    // Both values at one half put the ball in the middle of the 240 by 219 pad, which is pixel
    // (120, 109) in whole numbers.
    pad.setXValue (0.5f);
    pad.setYValue (0.5f);
    const auto image = pad.createComponentSnapshot (pad.getLocalBounds());
    EXPECT_GT (image.getPixelAt (120, 109).getBrightness(), 0.5f); // the ball
    // The snapshot went through paint, so the renderer was never called.
    EXPECT_EQ (pad.renders.load(), 0);
}

TEST (KitOpenGL, APadInAWindowRendersThroughARealContextAndIsDestroyedCleanly)
{
    // Declared first, so the setting is restored after the pad and the window are gone.
    AttachmentOn on;
    juce::Component window;
    window.setSize (240, 219);
    auto pad = std::make_unique<RenderedPad>();
    EXPECT_TRUE (pad->attachedAtConstruction);
    ASSERT_TRUE (pad->attachedWithRenderer);
    pad->setBounds (0, 0, 240, 219);
    window.addAndMakeVisible (*pad);
    // JUCE makes the native context once the component shows in a window with a peer, so rendering
    // starts some time after this and has to be waited for.
    window.addToDesktop (0);
    window.setVisible (true);

    EXPECT_TRUE (pumpMessagesUntil ([&] { return pad->renders.load() > 0; }, 20000));

    // Declared after the pad and so destroyed before it at the end of the scope; the explicit
    // reset below makes the context close while the flag still exists.
    std::atomic<bool> closed { false };
    pad->closed = &closed;
    pad.reset(); // detaches: the render thread stops before the pad goes
    EXPECT_TRUE (closed.load());
    EXPECT_EQ (window.getNumChildComponents(), 0);
    window.removeFromDesktop();
}

TEST (KitOpenGL, TheSpectrumDisplayRendersThroughItsContextUnlessAttachmentIsOff)
{
    {
        FFTDisplay software;
        EXPECT_EQ (software.getOpenGLContext().getTargetComponent(), nullptr) << "tests paint in software";
    }

    AttachmentOn on;
    juce::Component window;
    window.setSize (200, 100);
    auto display = std::make_unique<FFTDisplay>();
    EXPECT_EQ (display->getOpenGLContext().getTargetComponent(), display.get());
    display->setBounds (0, 0, 200, 100);
    window.addAndMakeVisible (*display);
    window.addToDesktop (0);
    window.setVisible (true);
    // The target component is known as soon as the context is attached to it, but isAttached turns
    // true only when the native context exists, which takes a visible window and pumped messages.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return display->getOpenGLContext().isAttached(); }, 20000));
    display.reset(); // detaches before the display goes
    EXPECT_EQ (window.getNumChildComponents(), 0);
    window.removeFromDesktop();
}

TEST (KitOpenGL, SoftwareRasterisersAreToldFromGpus)
{
    struct Case
    {
        const char* renderer;
        bool software;
    };
    // The zink entry names llvmpipe inside another driver's name, so a match at the start alone
    // would miss it. The AMD entry mentions LLVM but is a GPU, so that word alone cannot decide.
    for (const Case c : { Case { "llvmpipe (LLVM 15.0.6, 256 bits)", true }, Case { "softpipe", true },
                          Case { "Software Rasterizer", true }, Case { "Mesa X11 swrast", true },
                          Case { "Google SwiftShader", true }, Case { "zink (llvmpipe (LLVM 15.0.6, 256 bits))", true },
                          Case { "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false },
                          Case { "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false },
                          Case { "NVIDIA GeForce RTX 3060/PCIe/SSE2", false },
                          Case { "virgl (Intel(R) Iris(R) Xe)", false }, Case { "", false } })
        EXPECT_EQ (GLRendererQuery::isSoftwareRasteriser (c.renderer), c.software) << c.renderer;
}

// Xvfb has no direct rendering: Mesa renders there with llvmpipe, and by default
// the kit attaches no context.
TEST (KitOpenGL, ByDefaultNoContextIsAttachedWhereTheRendererIsSoftware)
{
    const auto renderer = GLRendererQuery::rendererOfAContext();
    EXPECT_TRUE (GLRendererQuery::isSoftwareRasteriser (renderer)) << renderer;
    const auto decided = GLRendererQuery::query();
    EXPECT_FALSE (decided.hardware);
    EXPECT_TRUE (decided.description.isNotEmpty());

    const bool before = KitOpenGL::isAttachmentEnabled();
    KitOpenGL::useRendererDecision();
    // The first check ties the switch to the decision, whatever it is; the second says which way
    // it falls here.
    EXPECT_EQ (KitOpenGL::isAttachmentEnabled(), GLRendererQuery::current().hardware);
    EXPECT_FALSE (KitOpenGL::isAttachmentEnabled()) << GLRendererQuery::current().description;
    {
        FFTDisplay display;
        EXPECT_EQ (display.getOpenGLContext().getTargetComponent(), nullptr);
        // The pad attaches once in its base and once in its own constructor, so having no context
        // shows that both were refused.
        RenderedPad pad;
        EXPECT_FALSE (pad.hasContext());
    }
    KitOpenGL::setAttachmentEnabled (before);
}
} // namespace olv
