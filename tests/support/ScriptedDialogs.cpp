/*
 * Takes the place of real dialogs: each request that comes in through the seam is appended to log
 * with its callback, and nothing is shown. The test then inspects the entry and calls an answer
 * method, which marks it answered and runs the callback on the spot. Entries are never removed, so
 * an index stays good for the object's lifetime, but a pointer or reference to an entry may dangle
 * once another request is logged. Dismissing only sets a flag.
 */
#include "tests/support/ScriptedDialogs.h"

namespace olv
{
juce::StringArray ScriptedDialogs::Request::itemTexts() const
{
    // Disabled items are listed too; only separators and section headers are left out.
    juce::StringArray texts;
    for (const auto& item : items)
        if (! item.separator && ! item.sectionHeader)
            texts.add (item.text);
    return texts;
}

const ScriptedDialogs::Item* ScriptedDialogs::Request::findItem (const juce::String& text) const
{
    // Takes the first of several items with equal text. The pointer leads into this request's own
    // items, so it lives no longer than they do.
    for (const auto& item : items)
        if (! item.separator && ! item.sectionHeader && item.text == text)
            return &item;
    return nullptr;
}

ScriptedDialogs::ScriptedDialogs()
{
    // The seam owns its implementation; this object stays the test's, so the
    // seam gets a forwarder to it.
    struct Forwarder : AsyncDialogs::Implementation
    {
        // Keeps a reference only, so the forwarder must be out of use before the ScriptedDialogs
        // object goes.
        explicit Forwarder (ScriptedDialogs& s)
            : to (s)
        {
        }
        void showMenu (AsyncDialogs::RequestId i, AsyncDialogs::MenuRequest r, AsyncDialogs::MenuDone d) override
        {
            to.showMenu (i, std::move (r), std::move (d));
        }
        void askOkCancel (AsyncDialogs::RequestId i, const juce::String& t, const juce::String& m,
                          const juce::String& o, const juce::String& c, AsyncDialogs::QuestionDone d) override
        {
            to.askOkCancel (i, t, m, o, c, std::move (d));
        }
        void showAlert (AsyncDialogs::RequestId i, const juce::String& t, const juce::String& m, const juce::String& b,
                        AsyncDialogs::AlertDone d) override
        {
            to.showAlert (i, t, m, b, std::move (d));
        }
        void chooseFileToOpen (AsyncDialogs::RequestId i, AsyncDialogs::FileRequest r,
                               AsyncDialogs::FileDone d) override
        {
            to.chooseFileToOpen (i, std::move (r), std::move (d));
        }
        void chooseFileToSave (AsyncDialogs::RequestId i, AsyncDialogs::FileRequest r,
                               AsyncDialogs::FileDone d) override
        {
            to.chooseFileToSave (i, std::move (r), std::move (d));
        }
        void openFile (const juce::File& f) override { to.openFile (f); }
        void openURL (const juce::URL& u) override { to.openURL (u); }
        void dismiss (AsyncDialogs::RequestId i) override { to.dismiss (i); }
        ScriptedDialogs& to;
    };
    // From here on the seam's requests land in log.
    AsyncDialogs::setImplementation (std::make_unique<Forwarder> (*this));
}

ScriptedDialogs::~ScriptedDialogs()
{
    // Done while log still exists, since a request arriving later would reach a destroyed object
    // through the forwarder's reference.
    AsyncDialogs::setImplementation (nullptr);
}

ScriptedDialogs::Request* ScriptedDialogs::last (Kind kind)
{
    // Newest first, as requests are appended in order of arrival. The result is valid only until
    // the next request, which may move the vector's storage.
    for (auto it = log.rbegin(); it != log.rend(); ++it)
        if (it->kind == kind)
            return &*it;
    return nullptr;
}

int ScriptedDialogs::numPending() const
{
    int n = 0;
    // Opened files and URLs wait for no answer, so they are not counted.
    for (const auto& r : log)
        n += r.pending() && r.kind != Kind::OpenedFile && r.kind != Kind::OpenedURL ? 1 : 0;
    return n;
}

int ScriptedDialogs::count (Kind kind) const
{
    int n = 0;
    for (const auto& r : log)
        n += r.kind == kind ? 1 : 0;
    return n;
}

ScriptedDialogs::Request* ScriptedDialogs::oldestPending (Kind kind)
{
    // From the front, so that several waiting requests of one kind are answered in the order they
    // came.
    for (auto& r : log)
        if (r.kind == kind && r.pending())
            return &r;
    return nullptr;
}

bool ScriptedDialogs::answerMenu (int result)
{
    auto* r = oldestPending (Kind::Menu);
    if (r == nullptr)
        return false;
    // Set before the callback runs, so that an answer given from inside it goes to the next
    // waiting request and not to this one again.
    r->answered = true;
    // Copied out because a new request can reallocate log and destroy the stored function while it
    // is running. For the same reason r must not be used after the call. The other answer methods
    // follow this pattern.
    auto done = r->menuDone; // the callback may make new requests
    if (done)
        done (result);
    return true;
}

bool ScriptedDialogs::answerMenuItem (const juce::String& itemText)
{
    auto* r = oldestPending (Kind::Menu);
    if (r == nullptr)
        return false;
    const auto* item = r->findItem (itemText);
    // Nothing is logged in between, so answerMenu finds the same request again. An unknown text
    // returns false and leaves the menu pending. Whether the item is enabled is not tested.
    return item != nullptr && answerMenu (item->id);
}

bool ScriptedDialogs::answerQuestion (bool ok)
{
    auto* r = oldestPending (Kind::Question);
    if (r == nullptr)
        return false;
    r->answered = true;
    auto done = r->questionDone;
    // A request without a callback still counts as answered, and the method returns true.
    if (done)
        done (ok);
    return true;
}

bool ScriptedDialogs::answerAlert()
{
    auto* r = oldestPending (Kind::Alert);
    if (r == nullptr)
        return false;
    r->answered = true;
    auto done = r->alertDone;
    if (done)
        done();
    return true;
}

bool ScriptedDialogs::answerFile (const juce::File& file)
{
    // Open and save requests share one queue here, which oldestPending cannot search as it takes a
    // single kind. With a save at index 2 and an open at index 5 both waiting, the save gets the
    // file.
    Request* r = nullptr;
    for (auto& candidate : log)
        if ((candidate.kind == Kind::OpenFile || candidate.kind == Kind::SaveFile) && candidate.pending())
        {
            r = &candidate;
            break;
        }
    if (r == nullptr)
        return false;
    r->answered = true;
    auto done = r->fileDone;
    if (done)
        done (file);
    return true;
}

void ScriptedDialogs::answerLate (int index, int menuResult, bool ok, const juce::File& file)
{
    // An index out of range, negative ones included, makes at() throw. Neither dismissed nor
    // answered is looked at, so a callback can run after a dismissal or for a second time.
    auto r = log.at ((size_t) index); // a copy: the callback may add requests
    log.at ((size_t) index).answered = true;
    // Each method that logs a request sets at most the one callback of its kind, so at most one of
    // these four tests holds and the arguments for the other kinds are ignored.
    if (r.menuDone)
        r.menuDone (menuResult);
    if (r.questionDone)
        r.questionDone (ok);
    if (r.alertDone)
        r.alertDone();
    if (r.fileDone)
        r.fileDone (file);
}

void ScriptedDialogs::showMenu (AsyncDialogs::RequestId id, AsyncDialogs::MenuRequest menu, AsyncDialogs::MenuDone done)
{
    Request r;
    r.kind = Kind::Menu;
    r.id = id;
    // The true makes the iterator descend into sub-menus, right after the item that opens each.
    for (juce::PopupMenu::MenuItemIterator it (menu.menu, true); it.next();)
    {
        const auto& m = it.getItem();
        Item item;
        item.id = m.itemID;
        item.text = m.text;
        item.ticked = m.isTicked;
        item.enabled = m.isEnabled;
        item.separator = m.isSeparator;
        item.sectionHeader = m.isSectionHeader;
        // An item that opens a sub-menu cannot be chosen itself, so only its contents are kept: A,
        // then B holding C and D, gives A, C, D.
        if (m.subMenu == nullptr)
            r.items.push_back (item);
    }
    // Moved only now, because the loop above was still reading from it.
    r.menu = std::move (menu);
    r.menuDone = std::move (done);
    log.push_back (std::move (r));
}

void ScriptedDialogs::askOkCancel (AsyncDialogs::RequestId id, const juce::String& title, const juce::String& message,
                                   const juce::String& okText, const juce::String& cancelText,
                                   AsyncDialogs::QuestionDone done)
{
    Request r;
    r.kind = Kind::Question;
    r.id = id;
    r.title = title;
    r.message = message;
    r.okText = okText;
    r.cancelText = cancelText;
    r.questionDone = std::move (done);
    log.push_back (std::move (r));
}

void ScriptedDialogs::showAlert (AsyncDialogs::RequestId id, const juce::String& title, const juce::String& message,
                                 const juce::String& buttonText, AsyncDialogs::AlertDone done)
{
    Request r;
    r.kind = Kind::Alert;
    r.id = id;
    r.title = title;
    r.message = message;
    // The single button's text is kept as okText, and cancelText stays empty.
    r.okText = buttonText;
    r.alertDone = std::move (done);
    log.push_back (std::move (r));
}

void ScriptedDialogs::chooseFileToOpen (AsyncDialogs::RequestId id, AsyncDialogs::FileRequest file,
                                        AsyncDialogs::FileDone done)
{
    Request r;
    r.kind = Kind::OpenFile;
    r.id = id;
    // Copied before the next line moves the request away; the save version keeps the same order.
    r.title = file.title;
    r.file = std::move (file);
    r.fileDone = std::move (done);
    log.push_back (std::move (r));
}

void ScriptedDialogs::chooseFileToSave (AsyncDialogs::RequestId id, AsyncDialogs::FileRequest file,
                                        AsyncDialogs::FileDone done)
{
    Request r;
    r.kind = Kind::SaveFile;
    r.id = id;
    r.title = file.title;
    r.file = std::move (file);
    r.fileDone = std::move (done);
    log.push_back (std::move (r));
}

void ScriptedDialogs::openFile (const juce::File& file)
{
    Request r;
    r.kind = Kind::OpenedFile;
    r.openedFile = file;
    // Logged as already answered, since the caller passes no callback and nothing is left to wait
    // for. The id stays 0.
    r.answered = true;
    log.push_back (std::move (r));
}

void ScriptedDialogs::openURL (const juce::URL& url)
{
    Request r;
    r.kind = Kind::OpenedURL;
    r.openedURL.emplace (url);
    r.answered = true;
    log.push_back (std::move (r));
}

void ScriptedDialogs::dismiss (AsyncDialogs::RequestId id)
{
    // The callback is neither run nor dropped, so answerLate can still call it afterwards. An id
    // that matches no entry changes nothing.
    for (auto& r : log)
        if (r.id == id)
            r.dismissed = true;
}
} // namespace olv
