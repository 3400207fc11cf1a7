#include "widgets/AsyncDialogs.h"

#include <map>

namespace
{
// JUCE 7's asynchronous calls only: no modal loop runs anywhere in the kit.
class DefaultAsyncDialogs : public AsyncDialogs::Implementation
{
public:
    ~DefaultAsyncDialogs() override
    {
        for (auto& entry : windows)
            if (entry.second != nullptr)
                entry.second->exitModalState (0);
    }

    void showMenu (AsyncDialogs::RequestId id, AsyncDialogs::MenuRequest request, AsyncDialogs::MenuDone done) override
    {
        // The menu holds only a weak reference to its look, so the look stays
        // here until the menu has closed.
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
        else
            options = options.withMousePosition();

        openMenus[id] = look;
        request.menu.showMenuAsync (options,
                                    [this, id, done = std::move (done)] (int result)
                                    {
                                        // The look goes once the menu has finished with it.
                                        juce::MessageManager::callAsync ([look = openMenus[id]] {});
                                        openMenus.erase (id);
                                        done (result);
                                    });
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
        if (openMenus.count (id) != 0)
            juce::PopupMenu::dismissAllActiveMenus();

        if (auto it = windows.find (id); it != windows.end())
        {
            juce::Component::SafePointer<juce::AlertWindow> window = it->second;
            windows.erase (it);
            if (window != nullptr)
                window->exitModalState (0);
        }

        if (auto it = choosers.find (id); it != choosers.end())
        {
            auto chooser = std::move (it->second);
            choosers.erase (it);
            // Deleting the chooser closes its dialog and drops its callback.
            chooser.reset();
        }
    }

private:
    void enter (AsyncDialogs::RequestId id, juce::AlertWindow* window, std::function<void (int)> done)
    {
        windows[id] = window;
        window->enterModalState (true,
                                 juce::ModalCallbackFunction::create (
                                     [this, id, done = std::move (done)] (int result)
                                     {
                                         windows.erase (id);
                                         done (result);
                                     }),
                                 true);
    }

    void choose (AsyncDialogs::RequestId id, const AsyncDialogs::FileRequest& request, int flags,
                 AsyncDialogs::FileDone done)
    {
        auto& chooser = choosers[id];
        chooser = std::make_unique<juce::FileChooser> (request.title, request.initial, request.patterns);
        chooser->launchAsync (flags,
                              [this, id, done = std::move (done)] (const juce::FileChooser& fc)
                              {
                                  const auto result = fc.getResult();
                                  // The chooser may not be deleted inside its own callback.
                                  if (auto it = choosers.find (id); it != choosers.end())
                                  {
                                      std::shared_ptr<juce::FileChooser> finished = std::move (it->second);
                                      choosers.erase (it);
                                      juce::MessageManager::callAsync ([finished] {});
                                  }
                                  done (result);
                              });
    }

    std::map<AsyncDialogs::RequestId, std::shared_ptr<juce::LookAndFeel_V2>> openMenus;
    std::map<AsyncDialogs::RequestId, juce::Component::SafePointer<juce::AlertWindow>> windows;
    std::map<AsyncDialogs::RequestId, std::unique_ptr<juce::FileChooser>> choosers;
};
} // namespace

std::unique_ptr<AsyncDialogs::Implementation> AsyncDialogs::createDefault()
{
    return std::make_unique<DefaultAsyncDialogs>();
}
