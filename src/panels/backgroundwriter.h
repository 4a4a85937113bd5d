#pragma once

#include "messagebox.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <QObject>
#include <thread>

namespace quorvane {

// Runs the window's file writes (saves, the recovery copy) one after another on a thread of
// their own, so that no click waits for a write and its sync. Jobs run in the order they were
// handed in: a second save of a file waits for the one under way and then writes what the
// window held at its own click. A job asks its questions through the box it is given, which
// shows them on the window's thread (the job waits for the answer); whatever a job captured is
// destroyed on the window's thread too, so that what it shares with the window (the runs of a
// list snapshot) is only ever released there.
class BackgroundWriter final : public QObject {
    Q_OBJECT
public:
    using Job = std::function<void(MessageBox& messages)>;

    // messages: the window's box, used on this object's thread only.
    explicit BackgroundWriter(MessageBox& messages);
    // Finishes every job first.
    ~BackgroundWriter() override;
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    void run(Job job);
    // Whether a job is waiting or running.
    bool busy() const;
    // Returns once every job handed in has run, showing the boxes they ask for meanwhile.
    void finish();

signals:
    // On this object's thread, once no job is waiting or running any more.
    void idle();

private:
    class AskingBox;
    void work();
    // On this object's thread: answers a waiting question, releases finished jobs.
    void serve();
    void serveLocked(std::unique_lock<std::mutex>& lock);

    MessageBox& m_messages;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_waiting;
    std::vector<Job> m_done; // run, to be destroyed here
    bool m_running = false;
    bool m_stopping = false;
    struct Question {
        QString text;
        MessageBox::Buttons buttons;
        std::optional<MessageBox::Answer> answer;
    };
    Question* m_question = nullptr; // asked by the running job, not yet taken
    // Started with the first job (under m_mutex), not with the window: a thread made at start
    // costs the start its time before the greeting, and most sessions save nothing early.
    std::thread m_thread;
};

} // namespace quorvane
