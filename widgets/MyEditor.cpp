#include "widgets/MyEditor.h"

#include "framework/MyEffect.h"
#include "framework/NumericHelpers.h"
#include "framework/StoredEditorSize.h"
#include "widgets/EditorTooltips.h"
#include "widgets/KitProgramFileDialogs.h"
#include "widgets/X11TreeQuery.h"

#include <algorithm>
#include <vector>

namespace olv
{
namespace
{
// The looks of the open editors, oldest first (message thread): closing the newest
// hands the default look back to the one before, not to JUCE's.
std::vector<juce::LookAndFeel*>& openEditorLooks()
{
    static std::vector<juce::LookAndFeel*> looks;
    return looks;
}
} // namespace

MyEditor::MyEditor (MyEffect* e)
    : juce::AudioProcessorEditor (e)
    , effect (e)
{
    // Wherever an editor of the kit exists, the framework asks through the kit.
    KitProgramFileDialogs::install();
    X11TreeQuery::install();
    lookAndFeel = std::make_unique<juce::LookAndFeel_V3>();
    openEditorLooks().push_back (lookAndFeel.get());
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    effect->addChangeListener (this);
    // Inside the editor, not a desktop window of its own: a host that closes the
    // editor by hiding its window hides the tip with it, and a tip shows only
    // for this editor's controls, not for another open editor's; and only while
    // the pointer rests on one of them in a shown window (EditorTooltipWindow);
    // none polls the pointer while it rests (EditorTooltips).
    tooltips = std::make_unique<EditorTooltips> (*this, 5000);
    uiScale = juce::Desktop::getInstance().getGlobalScaleFactor();
    effect->initAllParameterChanged (true);
    if (effect->wrapperType == juce::AudioProcessor::wrapperType_VST)
        hostWindowHolder = std::make_unique<X11HostWindowHolder> (*this);
}

MyEditor::~MyEditor()
{
    hostWindowHolder.reset();
    effect->removeChangeListener (this);
    auto& looks = openEditorLooks();
    looks.erase (std::remove (looks.begin(), looks.end(), lookAndFeel.get()), looks.end());
    // JUCE asserts when the default look dies while it is the default. With a
    // later editor open, its look is the default and stays so.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == lookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel (looks.empty() ? nullptr : looks.back());
    lookAndFeel.reset();
    tooltips.reset();
    resizer.reset();
}

void MyEditor::IncrParametre (long) {}
void MyEditor::DecrParametre (long) {}
int MyEditor::SetControlHighliteInfo (long, short, short)
{
    return 0;
}
void MyEditor::timerCallback() {}

void MyEditor::setParameter (long index, juce::String text)
{
    if (index < 0 || index >= effect->getMyNumParameters())
        return;

    const float value = effect->getIndexedParameterValueFromText ((int) index, text);
    effect->setParameterNotifyingHost ((int) index, Clip (0.0f, 1.0f, value));
}

int MyEditor::getUIWidth()
{
    return 0;
}
int MyEditor::getUIHeight()
{
    return 0;
}

void MyEditor::setSize (int width, int height)
{
    if (width == 0 || height == 0)
        return;

    juce::AudioProcessorEditor::setSize (width, height);
}

void MyEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateParametersFromFilter();
}

juce::ComponentBoundsConstrainer* MyEditor::getConstrainer()
{
    return nullptr;
}

void MyEditor::applyStoredSize()
{
    const auto stored = effect->getEditorSize();
    if (stored.width <= 0)
        return;
    const auto size = StoredEditorSize::resolve (stored.width, stored.height, (int) baseWidth, (int) baseHeight);
    setSize (size.width, size.height);
}

void MyEditor::incrScale()
{
    if (uiScale < 4.0f)
    {
        uiScale += 0.1f;
        applyScale();
    }
}

void MyEditor::decrScale()
{
    if (uiScale > 1.0f)
    {
        uiScale += -0.1f;
        applyScale();
    }
}

void MyEditor::applyScale()
{
    // Read first: a new desktop scale lays out a window on screen again, and the
    // editor's layout stores the size it is given.
    const auto size = effect->getEditorSize();
    juce::Desktop::getInstance().setGlobalScaleFactor (uiScale);
    setSize ((int) ((float) size.width * uiScale), (int) ((float) size.height * uiScale));
}

void MyEditor::createResizer (int size)
{
    resizer = std::make_unique<juce::ResizableCornerComponent> (this, &constrainer);
    addAndMakeVisible (*resizer);
    resizer->setBounds (getWidth() - size, getHeight() - size, size, size);
    setResizable (true, false);
    juce::AudioProcessorEditor::setConstrainer (&constrainer);
}

short MyEditor::highlightIndexOf (juce::Colour c)
{
    return c == juce::Colours::blue ? 1 : c == juce::Colours::green ? 2 : c == juce::Colours::yellow ? 3 : 0;
}

void MyEditor::embedPanel (juce::Component& panel, juce::Component& ratioContent, int resizerSize)
{
    addAndMakeVisible (panel);
    if (! effect->IsAS())
        createResizer (resizerSize);

    constrainer.setMinimumSize (panel.getWidth(), panel.getHeight());
    constrainer.setRatioComponent (&ratioContent, &panel);
    baseWidth = panel.getWidth();
    baseHeight = panel.getHeight();

    const auto stored = effect->getEditorSize();
    const auto size = StoredEditorSize::resolve (stored.width, stored.height, (int) baseWidth, (int) baseHeight);
    effect->setEditorSize (size.width, size.height);
    setSize (size.width, size.height);
}

void MyEditor::layOutPanel (juce::Component& panel, int resizerSize)
{
    const int width = getWidth(), height = getHeight();
    panel.setBounds (0, 0, width, height);
    if (resizer != nullptr)
        resizer->setBounds (width - resizerSize, height - resizerSize, resizerSize, resizerSize);
    if (width > 0 && height > 0)
        effect->setEditorSize ((int64_t) ((float) width / uiScale), (int64_t) ((float) height / uiScale));
}
} // namespace olv
