/*
 * Queues jobs for one worker thread and brings their questions and remains back to the object's
 * own thread. run() queues a job, work() takes them one at a time, and serveLocked() shows a
 * question's box, destroys finished jobs and signals idleness. One mutex guards the shared state,
 * and one condition variable announces its changes, so each waiter rechecks its own predicate.
 */
#include "backgroundwriter.h"

namespace quorvane {

// The box a job gets: hands the question to the window's thread and waits for its answer.
class BackgroundWriter::AskingBox final : public MessageBox {
public:
    explicit AskingBox(BackgroundWriter& writer)
        : m_writer(writer) {}

    Answer show(const QString& text, Buttons buttons) override {
        Question question{text, buttons, {}};
        std::unique_lock lock(m_writer.m_mutex);
        // The question lives on this thread's stack. The pointer stays good because show() cannot
        // return before the answer is set under the mutex.
        m_writer.m_question = &question;
        m_writer.m_changed.notify_all();
        // The notify reaches a finish() that blocks the window's thread, the queued call a running
        // event loop. Whichever comes second finds m_question null.
        QMetaObject::invokeMethod(&m_writer, &BackgroundWriter::serve, Qt::QueuedConnection);
        m_writer.m_changed.wait(lock, [&] { return question.answer.has_value(); });
        return *question.answer;
    }

private:
    BackgroundWriter& m_writer;
};

BackgroundWriter::BackgroundWriter(MessageBox& messages)
    : m_messages(messages) {}

BackgroundWriter::~BackgroundWriter() {
    // Must come before the join: a job waiting for an answer would otherwise never end, as only
    // this thread gives answers.
    finish();
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundWriter::run(Job job) {
    {
        const std::lock_guard lock(m_mutex);
        m_waiting.push_back(std::move(job));
        if (!m_thread.joinable())
            m_thread = std::thread([this] { work(); });
    }
    m_changed.notify_all();
}

bool BackgroundWriter::busy() const {
    const std::lock_guard lock(m_mutex);
    return m_running || !m_waiting.empty();
}

void BackgroundWriter::finish() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock,
                       [&] { return m_question != nullptr || (!m_running && m_waiting.empty()); });
        if (m_question == nullptr)
            break;
        serveLocked(lock);
    }
    serveLocked(lock);
}

void BackgroundWriter::work() {
    AskingBox box(*this);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stopping || !m_waiting.empty(); });
        if (m_waiting.empty())
            return;
        Job job = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_running = true;
        lock.unlock();
        job(box);
        lock.lock();
        m_done.push_back(std::move(job));
        m_running = false;
        m_changed.notify_all();
        QMetaObject::invokeMethod(this, &BackgroundWriter::serve, Qt::QueuedConnection);
    }
}

void BackgroundWriter::serve() {
    std::unique_lock lock(m_mutex);
    serveLocked(lock);
}

// The box is shown without the lock held: it may run the event loop, which may hand in jobs.
void BackgroundWriter::serveLocked(std::unique_lock<std::mutex>& lock) {
    if (Question* question = std::exchange(m_question, nullptr)) {
        lock.unlock();
        const MessageBox::Answer answer = m_messages.show(question->text, question->buttons);
        lock.lock();
        question->answer = answer;
        m_changed.notify_all();
    }
    std::vector<Job> done = std::move(m_done);
    m_done.clear();
    // Only the call that collects the last jobs signals: if two jobs end before the first serve()
    // runs, that one takes both and emits idle, and the second finds none and stays silent.
    const bool nowIdle = !done.empty() && !m_running && m_waiting.empty();
    lock.unlock();
    done.clear();
    if (nowIdle)
        emit idle();
    lock.lock();
}

} // namespace quorvane
