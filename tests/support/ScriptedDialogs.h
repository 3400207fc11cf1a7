#pragma once

#include "widgets/AsyncDialogs.h"

#include <optional>
#include <vector>

namespace olv
{
// Records every request of the kit's dialog seam, with its texts and items, and
// answers it when the test says so. Installs itself for its lifetime.
class ScriptedDialogs : public AsyncDialogs::Implementation
{
public:
    enum class Kind
    {
        Menu,
        Question,
        Alert,
        OpenFile,
        SaveFile,
        OpenedFile,
        OpenedURL
    };

    struct Item
    {
        int id = 0;
        juce::String text;
        bool ticked = false;
        bool enabled = true;
        bool separator = false;
        bool sectionHeader = false;
    };

    struct Request
    {
        Kind kind {};
        AsyncDialogs::RequestId id = 0;
        juce::String title, message, okText, cancelText;
        AsyncDialogs::MenuRequest menu; // the menu as requested
        std::vector<Item> items; // its items in order, sub-menus flattened
        AsyncDialogs::FileRequest file;
        juce::File openedFile;
        // Copy-constructed: juce::URL's assignment copies an empty data block from
        // null, which stops the undefined-behaviour sanitizer.
        std::optional<juce::URL> openedURL;
        bool dismissed = false;
        bool answered = false;

        AsyncDialogs::MenuDone menuDone;
        AsyncDialogs::QuestionDone questionDone;
        AsyncDialogs::AlertDone alertDone;
        AsyncDialogs::FileDone fileDone;

        bool pending() const { return ! dismissed && ! answered; }
        // The texts of the menu's selectable items.
        juce::StringArray itemTexts() const;
        const Item* findItem (const juce::String& text) const;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    const std::vector<Request>& requests() const { return log; }
    Request& request (int index) { return log.at ((size_t) index); }
    // The latest request of a kind, pending or not; null when there is none.
    Request* last (Kind);
    int numPending() const;
    int count (Kind) const;

    // Answer the oldest pending request of the kind; false when none is pending.
    bool answerMenu (int result);
    bool answerMenuItem (const juce::String& itemText);
    bool answerQuestion (bool ok);
    bool answerAlert();
    bool answerFile (const juce::File&);

    // Answers request index whatever its state, as a late answer from the
    // desktop would come.
    void answerLate (int index, int menuResult = 0, bool ok = true, const juce::File& file = {});

    // AsyncDialogs::Implementation
    void showMenu (AsyncDialogs::RequestId, AsyncDialogs::MenuRequest, AsyncDialogs::MenuDone) override;
    void askOkCancel (AsyncDialogs::RequestId, const juce::String& title, const juce::String& message,
                      const juce::String& okText, const juce::String& cancelText, AsyncDialogs::QuestionDone) override;
    void showAlert (AsyncDialogs::RequestId, const juce::String& title, const juce::String& message,
                    const juce::String& buttonText, AsyncDialogs::AlertDone) override;
    void chooseFileToOpen (AsyncDialogs::RequestId, AsyncDialogs::FileRequest, AsyncDialogs::FileDone) override;
    void chooseFileToSave (AsyncDialogs::RequestId, AsyncDialogs::FileRequest, AsyncDialogs::FileDone) override;
    void openFile (const juce::File&) override;
    void openURL (const juce::URL&) override;
    void dismiss (AsyncDialogs::RequestId) override;

private:
    Request* oldestPending (Kind);

    std::vector<Request> log;
};
} // namespace olv
