/*
 * Keeps one shared implementation for the process and passes the scopes' requests to it under
 * fresh ids. A request is first entered in its scope's open list by begin(), then handed on with
 * its callback wrapped by guarded(). The wrapper runs the callback only while the scope lives and
 * the id is still in that list, so removing the entry is what completes or cancels a request.
 * Opening a file or URL has no answer and skips the list.
 */
#include "widgets/AsyncDialogs.h"

#include <algorithm>

namespace olv
{
namespace
{
// Requests keep a weak reference to the implementation that shows them.
std::shared_ptr<AsyncDialogs::Implementation>& current()
{
    static std::shared_ptr<AsyncDialogs::Implementation> implementation;
    return implementation;
}

std::shared_ptr<AsyncDialogs::Implementation> currentOrDefault()
{
    if (current() == nullptr)
        current() = AsyncDialogs::createDefault();
    return current();
}

AsyncDialogs::RequestId nextRequestId()
{
    static AsyncDialogs::RequestId next = 0;
    // Counts up before returning, so the first id is 1; the scopes share this counter, which keeps
    // their ids distinct.
    return ++next;
}
} // namespace

void AsyncDialogs::setImplementation (std::unique_ptr<Implementation> implementation)
{
    // Taken out first: its destructor may run code that makes requests.
    auto replaced = std::move (current());
    current() = std::move (implementation);
    // The successor is already in place, so a request made by the old one's destructor goes to it,
    // or to a new default after null.
    replaced.reset();
}

AsyncDialogs::Implementation& AsyncDialogs::implementation()
{
    return *currentOrDefault();
}

// Shared with every callback of the scope, so an answer after the scope's
// death finds it dead instead of a dangling scope.
struct AsyncDialogs::Scope::Guard
{
    Scope* scope;
};

AsyncDialogs::Scope::Scope()
    : guard (std::make_shared<Guard> (Guard { this }))
{
}

AsyncDialogs::Scope::~Scope()
{
    // Must come before dismissAll(): a callback that runs during the dismissals then finds no
    // scope.
    guard->scope = nullptr;
    dismissAll();
}

void AsyncDialogs::Scope::dismissAll()
{
    // Emptied before the first dismiss(), so an answer arriving from inside it finds no entry, and
    // a request opened meanwhile is left alone by this loop.
    auto requests = std::move (open);
    open.clear();
    for (const auto& request : requests)
        if (auto shownBy = request.shownBy.lock())
            shownBy->dismiss (request.id);
}

AsyncDialogs::RequestId AsyncDialogs::Scope::begin()
{
    const auto id = nextRequestId();
    open.push_back ({ id, currentOrDefault() });
    return id;
}

template <typename Callback>
Callback AsyncDialogs::Scope::guarded (RequestId id, Callback done)
{
    std::weak_ptr<Guard> weak = guard;
    return [weak, id, done = std::move (done)] (auto... answer)
    {
        auto g = weak.lock();
        if (g == nullptr || g->scope == nullptr)
            return;
        auto& requests = g->scope->open;
        const auto it =
            std::find_if (requests.begin(), requests.end(), [id] (const Open& request) { return request.id == id; });
        if (it == requests.end())
            return; // dismissed, or answered already
        // Removed before done runs, because done may delete the scope or open another request, and
        // either would invalidate the iterator.
        requests.erase (it);
        if (done)
            done (answer...);
    };
}

void AsyncDialogs::Scope::showMenu (MenuRequest request, MenuDone done)
{
    // Registered before the implementation is called, so an answer given within that call already
    // finds its entry.
    const auto id = begin();
    implementation().showMenu (id, std::move (request), guarded (id, std::move (done)));
}

void AsyncDialogs::Scope::askOkCancel (const juce::String& title, const juce::String& message, QuestionDone done,
                                       const juce::String& okText, const juce::String& cancelText)
{
    const auto id = begin();
    implementation().askOkCancel (id, title, message, okText, cancelText, guarded (id, std::move (done)));
}

void AsyncDialogs::Scope::showAlert (const juce::String& title, const juce::String& message, AlertDone done,
                                     const juce::String& buttonText)
{
    const auto id = begin();
    implementation().showAlert (id, title, message, buttonText, guarded (id, std::move (done)));
}

void AsyncDialogs::Scope::chooseFileToOpen (FileRequest request, FileDone done)
{
    const auto id = begin();
    implementation().chooseFileToOpen (id, std::move (request), guarded (id, std::move (done)));
}

void AsyncDialogs::Scope::chooseFileToSave (FileRequest request, FileDone done)
{
    const auto id = begin();
    implementation().chooseFileToSave (id, std::move (request), guarded (id, std::move (done)));
}

void AsyncDialogs::Scope::openFile (const juce::File& file)
{
    implementation().openFile (file);
}

void AsyncDialogs::Scope::openURL (const juce::URL& url)
{
    implementation().openURL (url);
}
} // namespace olv
