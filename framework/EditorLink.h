#pragma once

namespace olv
{
// What the processor base asks of its open editor, and all it knows of it: the
// editor base of the kit implements this, so the framework builds without the kit.
// Every call comes on the message thread.
class EditorLink
{
public:
    virtual ~EditorLink() = default;

    // The 50 ms step of the processor's timer.
    virtual void timerCallback() = 0;
    // Shows or hides the highlight of parameter index; the editor's own result.
    virtual int SetControlHighliteInfo (long index, short on, short colour) = 0;
    // The natural size of the editor, which a stored size never goes below.
    virtual int getUIWidth() = 0;
    virtual int getUIHeight() = 0;
    // 0 in either dimension leaves the size as it is.
    virtual void setSize (int width, int height) = 0;
    // A state reader stored an editor size since the last tick; called before
    // that tick's timerCallback.
    virtual void applyStoredSize() = 0;
    // Nuvolet's processor asks its open editor to open the speaker-layout
    // editor; an editor without one ignores it.
    virtual void openLayoutEditor() {}
};
} // namespace olv
