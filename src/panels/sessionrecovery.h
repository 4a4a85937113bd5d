#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <QObject>
#include <QString>
#include <QTimer>

namespace quorvane {

class BackgroundWriter;
class Form;
class FormCopy;
class MessageBox;
class UserActions;

// The recovery copy of a window's lists and text boxes, so that work survives a crash. Each
// running instance keeps its own file in the folder (session-ID.recovery), next to a lock file
// (session-ID.lock) that it holds locked (flock) while it runs; a file whose lock nobody holds
// is left from a session that did not close normally, and the next start offers it.
//
// A short time after anything changed (checked every interval, comparing the runs the lists
// share with the last copy, so an idle check costs next to nothing), the window's state is
// taken on its thread and written on the writer's, through the same safe write as every save.
// A normal close removes the file.
class SessionRecovery final : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultInterval = 1000; // ms

    SessionRecovery(const Form& window, UserActions& actions, BackgroundWriter& writer,
                    QString folder);
    ~SessionRecovery() override;

    // $XDG_STATE_HOME/Quorvane; empty without a home.
    static QString defaultFolder();

    // Takes this instance's own file and its lock; false (and no copy is kept) where the
    // folder cannot be made or locked.
    bool begin();
    // Offers each recovery file no running instance holds, newest first, in a Yes/No box that
    // says when it was written; Yes puts it back as one action (undone by one Ctrl+Z), and
    // then afterRestore runs; No discards it. After a Yes the older ones stay for the next
    // start. A damaged file is set aside as session-ID.damaged and not offered.
    void offer(MessageBox& messages, const std::function<void()>& afterRestore);
    // Checks for changes every interval from now on.
    void start(int interval = DefaultInterval);
    // Takes and writes the state now, unless the last copy holds it still, an action is
    // running (a load letting events run), or the writer is busy: the next check does it.
    void checkNow();
    // A normal close: waits for the writes under way, then removes the file and its lock.
    void closeNormally();

    QString path() const { return m_path; }

private:
    const Form& m_window;
    UserActions& m_actions;
    BackgroundWriter& m_writer;
    QString m_folder;
    QString m_path;
    QString m_lockPath;
    int m_lock = -1;
    QTimer m_timer;
    std::shared_ptr<const FormCopy> m_last; // the state last handed to the writer
    std::shared_ptr<std::atomic<bool>> m_failed = std::make_shared<std::atomic<bool>>(false);
};

} // namespace quorvane
