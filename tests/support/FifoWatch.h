#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace olv
{
// A named pipe made for a test, and a thread that notices when anything opens
// it to read. It then opens the writing end and closes it at once, which lets
// that open return and the read that follows find the pipe empty: code that
// opens the pipe is caught without the test waiting for ever.
class FifoWatch
{
public:
    explicit FifoWatch (const juce::File& f)
        : file (f)
    {
        file.deleteFile();
        made = ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
        watcher = std::thread (
            [this]
            {
                while (! stopping.load())
                {
                    // Without a reader, a writer's open that does not wait fails;
                    // a regular file put in the pipe's place opens, and is no reader.
                    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0)
                    {
                        struct stat info
                        {
                        };
                        if (::fstat (fd, &info) == 0 && S_ISFIFO (info.st_mode))
                            opened.store (true);
                        ::close (fd);
                    }
                    std::this_thread::sleep_for (std::chrono::milliseconds (2));
                }
            });
    }
    ~FifoWatch()
    {
        stopping.store (true);
        watcher.join();
        ::unlink (file.getFullPathName().toRawUTF8());
    }
    FifoWatch (const FifoWatch&) = delete;
    FifoWatch& operator= (const FifoWatch&) = delete;

    bool isMade() const { return made; }
    bool wasOpened() const { return opened.load(); }
    const juce::File& getFile() const { return file; }

private:
    const juce::File file;
    bool made = false;
    std::atomic<bool> stopping { false }, opened { false };
    std::thread watcher;
};
} // namespace olv
