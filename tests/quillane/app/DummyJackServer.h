#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace olv
{
// A JACK server of the test's own, with the dummy back end at 48 kHz: a name
// no other process uses, which libjack takes from JACK_DEFAULT_SERVER for the
// test's lifetime (the server itself starts only when asked). Ended with
// SIGTERM and waited for; its leftovers in /dev/shm go with it. A real-time
// server runs as jackd does by default: at SCHED_FIFO 10, its clients' process
// threads 5 below (where the system grants it real time).
class DummyJackServer
{
public:
    explicit DummyJackServer (bool realTime = false)
        : realTime (realTime)
        , name ("olv-quillane-test-" + std::to_string (::getpid()) + "-" +
                juce::Uuid().toString().substring (0, 8).toStdString())
    {
        if (const char* old = std::getenv ("JACK_DEFAULT_SERVER"))
            previous = old, hadPrevious = true;
        ::setenv ("JACK_DEFAULT_SERVER", name.c_str(), 1);
        // No client of the test starts a server of its own by that name.
        ::setenv ("JACK_NO_START_SERVER", "1", 1);
    }
    ~DummyJackServer()
    {
        stop();
        if (hadPrevious)
            ::setenv ("JACK_DEFAULT_SERVER", previous.c_str(), 1);
        else
            ::unsetenv ("JACK_DEFAULT_SERVER");
    }
    DummyJackServer (const DummyJackServer&) = delete;
    DummyJackServer& operator= (const DummyJackServer&) = delete;

    // Why a test cannot run on such a server here, or null. JUCE's own JACK
    // device reads its channel masks and open flag on libjack's threads
    // unguarded, which ThreadSanitizer reports: the JACK cases run in the other trees.
    static const char* whyNot()
    {
#if defined(__SANITIZE_THREAD__)
        return "JUCE's JACK device races its own notification threads under ThreadSanitizer";
#else
        return juce::File ("/usr/bin/jackd").existsAsFile() ? nullptr : "no jackd on this machine";
#endif
    }

    // Starts the server and waits until its "system" ports are there (10 s at most).
    bool start()
    {
        if (pid > 0)
            return true;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args { "jackd", "-n", name, "-d", "dummy", "-r", "48000", "-p", "256" };
        if (! realTime)
            args.insert (args.begin() + 1, "--no-realtime");
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back (a.data());
        argv.push_back (nullptr);
        const int failed = posix_spawnp (&pid, "jackd", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy (&actions);
        if (failed != 0)
        {
            pid = -1;
            return false;
        }
        for (int tries = 0; tries < 100; ++tries)
        {
            if (answers())
                return true;
            juce::Thread::sleep (100);
        }
        return false;
    }

    void stop()
    {
        if (pid <= 0)
            return;
        ::kill (pid, SIGTERM);
        int status = 0;
        ::waitpid (pid, &status, 0);
        pid = -1;
        // What clients left of a server that went under them.
        for (const auto& f : juce::File ("/dev/shm")
                                 .findChildFiles (juce::File::findFiles, false, "jack*_" + juce::String (name) + "_*"))
            f.deleteFile();
    }

    const bool realTime;
    const std::string name;

private:
    // The server takes clients a moment before the dummy back end's ports are made.
    bool answers() const
    {
        juce::ChildProcess lsp;
        if (! lsp.start ("jack_lsp", juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return false;
        const auto ports = lsp.readAllProcessOutput();
        return lsp.getExitCode() == 0 && ports.contains ("system:playback_1") && ports.contains ("system:capture_1");
    }

    pid_t pid = -1;
    std::string previous;
    bool hadPrevious = false;
};
} // namespace olv
