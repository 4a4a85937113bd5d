#pragma once

// Tells where a long random run stood when it dies: on a crash (a fatal signal or
// std::terminate) and when one step runs for far too long (a loop that never ends), it writes
// the last position it was given to stderr; a hang then ends at once instead of at the test's
// timeout.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace quorvane::test {

class SoakWatchdog {
public:
    explicit SoakWatchdog(std::chrono::seconds stall)
        : m_thread([this, stall] { watch(stall); }) {
        std::set_terminate([] {
            writeWhere();
            std::abort();
        });
        for (std::size_t k = 0; k < std::size(fatalSignals); ++k) {
            struct sigaction action {};
            action.sa_handler = onFatalSignal;
            sigemptyset(&action.sa_mask);
            sigaction(fatalSignals[k], &action, &s_previous[k]);
        }
        for (std::size_t k = 0; k < std::size(stopSignals); ++k) {
            struct sigaction action {};
            action.sa_handler = onStopSignal;
            sigemptyset(&action.sa_mask);
            sigaction(stopSignals[k], &action, &s_previousStop[k]);
        }
    }
    ~SoakWatchdog() {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
        for (std::size_t k = 0; k < std::size(fatalSignals); ++k)
            sigaction(fatalSignals[k], &s_previous[k], nullptr);
        for (std::size_t k = 0; k < std::size(stopSignals); ++k)
            sigaction(stopSignals[k], &s_previousStop[k], nullptr);
    }
    SoakWatchdog(const SoakWatchdog&) = delete;
    SoakWatchdog& operator=(const SoakWatchdog&) = delete;

    // The position to report; step counts the progress that the stall timer watches.
    static void at(unsigned long long step, const char* where) {
        std::snprintf(s_where, sizeof s_where, "%s", where);
        s_step = step;
    }

    // Ctrl-C or a plain kill asks the run to stop after its current step, so that it still
    // removes its folder; a second one ends it at once.
    static bool stopAsked() { return s_stopAsked.load(); }

    // The run's temporary folder: a crash leaves it behind, so the report names it.
    static void runFolder(const char* folder) {
        std::snprintf(s_folder, sizeof s_folder, "%s", folder);
    }

private:
    static constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
    static constexpr int stopSignals[] = {SIGINT, SIGTERM};
    // Plain characters: a signal handler reads them.
    static inline char s_where[200] = "not started";
    static inline char s_folder[4096] = "";
    static inline std::atomic<unsigned long long> s_step{0};
    static inline struct sigaction s_previous[std::size(fatalSignals)] = {};
    static inline struct sigaction s_previousStop[std::size(stopSignals)] = {};
    static inline std::atomic<bool> s_stopAsked{false};

    static void writeWhere() {
        const char prefix[] = "\nsoak stopped at: ";
        [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, prefix, sizeof prefix - 1);
        n = ::write(STDERR_FILENO, s_where, strnlen(s_where, sizeof s_where));
        n = ::write(STDERR_FILENO, "\n", 1);
        if (s_folder[0] == '\0')
            return;
        const char left[] = "soak: its files are left in ";
        n = ::write(STDERR_FILENO, left, sizeof left - 1);
        n = ::write(STDERR_FILENO, s_folder, strnlen(s_folder, sizeof s_folder));
        n = ::write(STDERR_FILENO, "\n", 1);
    }

    // Hands the signal on to the handler that was there before (the sanitizers' own, or the
    // default): a fault happens again on return, and abort() raises anew.
    static void onFatalSignal(int signal) {
        writeWhere();
        for (std::size_t k = 0; k < std::size(fatalSignals); ++k) {
            if (fatalSignals[k] == signal)
                sigaction(signal, &s_previous[k], nullptr);
        }
        if (signal == SIGABRT)
            std::raise(signal);
    }

    static void onStopSignal(int signal) {
        s_stopAsked = true;
        for (std::size_t k = 0; k < std::size(stopSignals); ++k) {
            if (stopSignals[k] == signal)
                sigaction(signal, &s_previousStop[k], nullptr);
        }
    }

    void watch(std::chrono::seconds stall) {
        using Clock = std::chrono::steady_clock;
        std::unique_lock lock(m_mutex);
        unsigned long long seen = s_step.load();
        auto since = Clock::now();
        while (!m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_done; })) {
            if (const unsigned long long now = s_step.load(); now != seen) {
                seen = now;
                since = Clock::now();
            } else if (Clock::now() - since > stall) {
                const char text[] = "\nsoak: one step has run for too long";
                [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, text, sizeof text - 1);
                writeWhere();
                std::abort();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

} // namespace quorvane::test
