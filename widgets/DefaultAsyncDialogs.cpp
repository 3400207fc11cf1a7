#include "widgets/AsyncDialogs.h"

#include <functional>
#include <map>
#include <memory>

namespace olv
{
namespace
{
// JUCE 7's asynchronous calls only: no modal loop runs anywhere in the kit.
// The callbacks handed to JUCE hold the open requests weakly: an answer that
// comes after its request was dismissed, or after this implementation was
// replaced, finds nothing and runs nothing.
class DefaultAsyncDialogs : public AsyncDialogs::Implementation
{
public:
    ~DefaultAsyncDialogs() override
    {
        // Out of the table first, so that nothing closed here answers.
        auto requests = std::move (open->requests);
        open->requests.clear();
        bool menus = false;
        for (auto& entry : requests)
        {
            menus = menus || entry.second.menu;
            close (entry.second);
        }
        if (menus)
            juce::PopupMenu::dismissAllActiveMenus();
    }

    void showMenu (AsyncDialogs::RequestId id, AsyncDialogs::MenuRequest request, AsyncDialogs::MenuDone done) override
    {
        // JUCE's menus take a release over them as a choice, and a menu opened by
        // a press would take that press's own release: it shows once the buttons are up.
        if (buttonsDown())
        {
            juce::Component::SafePointer<juce::Component> target (request.target);
            const bool hadTarget = request.target != nullptr;
            open->requests[id].waitForRelease = std::make_shared<ReleaseWait> (
                [this, id, target, hadTarget, request = std::move (request), done = std::move (done)]() mutable
                {
                    if (hadTarget && target == nullptr)
                    {
                        if (take (weakOpen(), id))
                            done (0);
                        return;
                    }
                    present (id, std::move (request), std::move (done));
                });
            return;
        }
        present (id, std::move (request), std::move (done));
    }

    void askOkCancel (AsyncDialogs::RequestId id, const juce::String& title, const juce::String& message,
                      const juce::String& okText, const juce::String& cancelText,
                      AsyncDialogs::QuestionDone done) override
    {
        auto* window = new juce::AlertWindow (title, message, juce::MessageBoxIconType::QuestionIcon);
        window->addButton (okText, 1, juce::KeyPress (juce::KeyPress::returnKey));
        window->addButton (cancelText, 0, juce::KeyPress (juce::KeyPress::escapeKey));
        enter (id, window, [done = std::move (done)] (int result) { done (result == 1); });
    }

    void showAlert (AsyncDialogs::RequestId id, const juce::String& title, const juce::String& message,
                    const juce::String& buttonText, AsyncDialogs::AlertDone done) override
    {
        auto* window = new juce::AlertWindow (title, message, juce::MessageBoxIconType::WarningIcon);
        window->addButton (buttonText, 1, juce::KeyPress (juce::KeyPress::returnKey));
        enter (id, window, [done = std::move (done)] (int) { done(); });
    }

    void chooseFileToOpen (AsyncDialogs::RequestId id, AsyncDialogs::FileRequest request,
                           AsyncDialogs::FileDone done) override
    {
        choose (id, request, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                std::move (done));
    }

    void chooseFileToSave (AsyncDialogs::RequestId id, AsyncDialogs::FileRequest request,
                           AsyncDialogs::FileDone done) override
    {
        choose (id, request,
                juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                    juce::FileBrowserComponent::warnAboutOverwriting,
                std::move (done));
    }

    void openFile (const juce::File& file) override { file.startAsProcess(); }
    void openURL (const juce::URL& url) override { url.launchInDefaultBrowser(); }

    void dismiss (AsyncDialogs::RequestId id) override
    {
        const auto it = open->requests.find (id);
        if (it == open->requests.end())
            return;
        auto request = std::move (it->second);
        open->requests.erase (it);
        close (request);
        // JUCE closes menus all together; another open menu answers 0.
        if (request.menu)
            juce::PopupMenu::dismissAllActiveMenus();
    }

private:
    static bool buttonsDown() { return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); }

    // Runs its action once every button is up: at the release JUCE dispatches,
    // or at the next tick for one it does not (outside its windows).
    struct ReleaseWait : juce::Timer, juce::MouseListener, std::enable_shared_from_this<ReleaseWait>
    {
        explicit ReleaseWait (std::function<void()> action)
            : whenUp (std::move (action))
        {
            juce::Desktop::getInstance().addGlobalMouseListener (this);
            startTimer (10);
        }
        ~ReleaseWait() override { juce::Desktop::getInstance().removeGlobalMouseListener (this); }
        void mouseUp (const juce::MouseEvent&) override { runIfUp(); }
        void timerCallback() override { runIfUp(); }
        void runIfUp()
        {
            if (whenUp == nullptr || buttonsDown())
                return;
            // The action may end the request that owns this.
            auto keep = shared_from_this();
            stopTimer();
            juce::Desktop::getInstance().removeGlobalMouseListener (this);
            auto action = std::move (whenUp);
            whenUp = nullptr;
            action();
        }
        std::function<void()> whenUp;
    };

    void present (AsyncDialogs::RequestId id, AsyncDialogs::MenuRequest request, AsyncDialogs::MenuDone done)
    {
        // The menu keeps only a weak reference to its look: the callback holds
        // it until JUCE drops the callback, after the menu window is gone.
        auto look = std::make_shared<juce::LookAndFeel_V2>();
        look->setColour (juce::PopupMenu::backgroundColourId, request.look.background);
        look->setColour (juce::PopupMenu::textColourId, request.look.text);
        look->setColour (juce::PopupMenu::highlightedBackgroundColourId, request.look.highlightedBackground);
        request.menu.setLookAndFeel (look.get());

        auto options = juce::PopupMenu::Options().withMinimumWidth (0).withMaximumNumColumns (4);
        if (request.itemThatMustBeVisible != 0)
            options = options.withItemThatMustBeVisible (request.itemThatMustBeVisible);
        if (request.standardItemHeight > 0)
            options = options.withStandardItemHeight (request.standardItemHeight);
        if (request.target != nullptr)
            options = options.withTargetComponent (request.target).withDeletionCheck (*request.target);
        else if (! request.targetArea.isEmpty())
            options = options.withTargetScreenArea (request.targetArea);
        else
            options = options.withMousePosition();

        open->requests[id].menu = true;
        request.menu.showMenuAsync (options,
                                    [requests = weakOpen(), id, look, done = std::move (done)] (int result)
                                    {
                                        if (take (requests, id))
                                            done (result);
                                    });
    }

    struct Request
    {
        bool menu = false; // shown
        std::shared_ptr<ReleaseWait> waitForRelease; // a menu not shown yet
        juce::Component::SafePointer<juce::AlertWindow> window;
        std::unique_ptr<juce::FileChooser> chooser;
    };

    struct Requests
    {
        std::map<AsyncDialogs::RequestId, Request> requests;
    };

    std::weak_ptr<Requests> weakOpen() const { return open; }

    // True when the request was still open; it is not any more.
    static bool take (const std::weak_ptr<Requests>& weak, AsyncDialogs::RequestId id)
    {
        auto requests = weak.lock();
        if (requests == nullptr)
            return false;
        const auto it = requests->requests.find (id);
        if (it == requests->requests.end())
            return false;
        // A chooser may not be deleted inside its own callback.
        if (auto chooser = std::shared_ptr<juce::FileChooser> (std::move (it->second.chooser)))
            juce::MessageManager::callAsync ([chooser] {});
        requests->requests.erase (it);
        return true;
    }

    // Closing a window makes JUCE call its callback later, which then finds
    // the request gone. Deleting a chooser closes its dialog and drops its callback.
    static void close (Request& request)
    {
        if (request.window != nullptr)
            request.window->exitModalState (0);
        request.chooser.reset();
    }

    void enter (AsyncDialogs::RequestId id, juce::AlertWindow* window, std::function<void (int)> done)
    {
        open->requests[id].window = window;
        window->enterModalState (true,
                                 juce::ModalCallbackFunction::create (
                                     [requests = weakOpen(), id, done = std::move (done)] (int result)
                                     {
                                         if (take (requests, id))
                                             done (result);
                                     }),
                                 true);
    }

    void choose (AsyncDialogs::RequestId id, const AsyncDialogs::FileRequest& request, int flags,
                 AsyncDialogs::FileDone done)
    {
        auto& chooser = open->requests[id].chooser;
        chooser = std::make_unique<juce::FileChooser> (request.title, request.initial, request.patterns);
        chooser->launchAsync (flags,
                              [requests = weakOpen(), id, done = std::move (done)] (const juce::FileChooser& fc)
                              {
                                  const auto result = fc.getResult();
                                  if (take (requests, id))
                                      done (result);
                              });
    }

    std::shared_ptr<Requests> open = std::make_shared<Requests>();
};
} // namespace

std::unique_ptr<AsyncDialogs::Implementation> AsyncDialogs::createDefault()
{
    return std::make_unique<DefaultAsyncDialogs>();
}
} // namespace olv
