#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace olv
{
// The one way the kit asks the user anything: pop-up menus, OK/Cancel questions,
// alerts, file choosers, and opening a file or URL with the desktop. Everything
// is asynchronous and answered on the message thread. Requests go through a
// Scope that the requester owns; when the scope dies, what it opened is
// dismissed and a later answer runs nothing. A menu asked for while a mouse
// button is down shows once every button is up: the press that opened a menu
// never chooses in it. Tests replace the implementation.
class AsyncDialogs
{
public:
    // The kit's menu look: black background, the value colour for text, dark
    // red behind the highlighted item. A widget with its own menu look changes them.
    struct MenuLook
    {
        juce::Colour background { juce::Colours::black };
        juce::Colour text { juce::Colour (0xFFFFD79D) };
        juce::Colour highlightedBackground { juce::Colours::darkred };
    };

    struct MenuRequest
    {
        juce::PopupMenu menu;
        juce::Component* target = nullptr; // shown at this component; null: at targetArea
        juce::Rectangle<int> targetArea; // on the screen; empty: at the mouse
        int itemThatMustBeVisible = 0; // 0: none
        int standardItemHeight = 0; // 0: the look's own
        MenuLook look;
    };

    struct FileRequest
    {
        juce::String title;
        juce::File initial;
        juce::String patterns; // for example "*.olvp"; empty: every file
    };

    using RequestId = juce::uint64;
    using MenuDone = std::function<void (int result)>; // 0: dismissed without a choice
    using QuestionDone = std::function<void (bool ok)>;
    using AlertDone = std::function<void()>;
    using FileDone = std::function<void (const juce::File&)>; // an empty File: cancelled

    // What shows the requests. Each callback is called at most once, on the
    // message thread, and never after dismiss() of its request or after the
    // implementation is gone (replaced): it then closes what it still shows.
    class Implementation
    {
    public:
        virtual ~Implementation() = default;
        virtual void showMenu (RequestId, MenuRequest, MenuDone) = 0;
        virtual void askOkCancel (RequestId, const juce::String& title, const juce::String& message,
                                  const juce::String& okText, const juce::String& cancelText, QuestionDone) = 0;
        virtual void showAlert (RequestId, const juce::String& title, const juce::String& message,
                                const juce::String& buttonText, AlertDone) = 0;
        virtual void chooseFileToOpen (RequestId, FileRequest, FileDone) = 0;
        virtual void chooseFileToSave (RequestId, FileRequest, FileDone) = 0;
        virtual void openFile (const juce::File&) = 0;
        virtual void openURL (const juce::URL&) = 0;
        // Closes what the request shows, if anything is still shown.
        virtual void dismiss (RequestId) = 0;
    };

    // The requester's handle. Not copyable; message thread only.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

        void showMenu (MenuRequest, MenuDone);
        void askOkCancel (const juce::String& title, const juce::String& message, QuestionDone,
                          const juce::String& okText = "OK", const juce::String& cancelText = "Cancel");
        void showAlert (const juce::String& title, const juce::String& message, AlertDone = {},
                        const juce::String& buttonText = "OK");
        void chooseFileToOpen (FileRequest, FileDone);
        void chooseFileToSave (FileRequest, FileDone);
        void openFile (const juce::File&);
        void openURL (const juce::URL&);

        // Dismisses everything still open; their answers run nothing.
        void dismissAll();
        int numOpen() const { return (int) open.size(); }

    private:
        struct Guard;
        // A request and the implementation that shows it: a later
        // replacement of the implementation is never asked to dismiss it.
        struct Open
        {
            RequestId id;
            std::weak_ptr<Implementation> shownBy;
        };
        RequestId begin();
        template <typename Callback>
        Callback guarded (RequestId, Callback);

        std::shared_ptr<Guard> guard;
        std::vector<Open> open;
    };

    // Replaces the process-wide implementation; null restores the default
    // (made at the next request). The one replaced closes what it shows, and
    // its answers run nothing.
    static void setImplementation (std::unique_ptr<Implementation>);
    static Implementation& implementation();

    // The default: JUCE's asynchronous menus, alert windows, choosers and launchers.
    static std::unique_ptr<Implementation> createDefault();
};
} // namespace olv
