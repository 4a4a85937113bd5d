/*
 * Keeps a crash copy of the window's state on disk and offers copies left by sessions that ended
 * without a normal close. begin() claims a locked file name, offer() goes through the other
 * sessions' files, and start() sets the timer that drives checkNow(). The descriptor in m_lock
 * marks this instance as alive, and while it is -1 nothing is written. State is captured on the
 * calling thread, then encoded and written by the background writer, which reports trouble back
 * through the shared m_failed flag.
 */
#include "sessionrecovery.h"

#include "backgroundwriter.h"
#include "formcopy.h"
#include "messagebox.h"
#include "recoveryfile.h"
#include "safewrite.h"
#include "useractions.h"
#include "userfolders.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quorvane {

using namespace Qt::StringLiterals;

namespace {

const QString prefix = u"session-"_s;
const QString dataSuffix = u".recovery"_s;
const QString lockSuffix = u".lock"_s;
const QString damagedSuffix = u".damaged"_s;

// A recovery copy is at most ten full lists of long items; a file beyond this is damage.
constexpr qint64 largestFile = qint64(4) << 30;

// The lock file at path, opened and locked without waiting; -1 when another holds it.
int lockFile(const QString& path, bool create) {
    // With create set, O_EXCL makes an existing file a failure, so two sessions cannot share a
    // name. O_NOFOLLOW refuses a symbolic link at the path.
    const int fd =
        ::open(QFile::encodeName(path).constData(),
               O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT | O_EXCL : O_CREAT), 0600);
    if (fd < 0)
        return -1;
    // The kernel drops this lock when the descriptor is closed or the process dies, which is how a
    // killed session's file becomes available to the next start.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray readWhole(const QString& path, bool& ok) {
    ok = false;
    // O_NONBLOCK keeps the open from hanging if the path is a pipe; the regular file test below
    // then turns it down.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= largestFile) {
        bytes.resize(static_cast<qsizetype>(st.st_size));
        qsizetype at = 0;
        while (at < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + at, std::size_t(bytes.size() - at));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            at += got;
        }
        // A file that ends sooner than its stated size, or a read error, leaves ok false, so a
        // partial copy is never decoded.
        ok = at == bytes.size();
    }
    ::close(fd);
    return bytes;
}

// One leftover session; fd holds its lock. There is no destructor to close it, so a candidate can
// be moved without closing twice, but each path through offer() has to close it or call
// removeCandidate().
struct Candidate {
    QString data;
    QString lock;
    int fd = -1;
    RecoveryState state;
};

// Gives up a candidate: its file goes first, then the lock that guarded it.
void removeCandidate(Candidate& candidate) {
    // offer() finds sessions by their lock files. If the process dies between these two removals,
    // the remaining lock file is still found and cleaned up at a later start; a data file left
    // alone would not be.
    QFile::remove(candidate.data);
    QFile::remove(candidate.lock);
    ::close(candidate.fd);
    candidate.fd = -1;
}

} // namespace

SessionRecovery::SessionRecovery(const Form& window, UserActions& actions, BackgroundWriter& writer,
                                 QString folder)
    : m_window(window)
    , m_actions(actions)
    , m_writer(writer)
    , m_folder(std::move(folder)) {
    connect(&m_timer, &QTimer::timeout, this, &SessionRecovery::checkNow);
}

SessionRecovery::~SessionRecovery() {
    m_timer.stop();
    // Whatever was handed to the writer is written, and the file stays: only closeNormally()
    // removes it.
    m_writer.finish();
    if (m_lock >= 0)
        ::close(m_lock);
}

QString SessionRecovery::defaultFolder() {
    const QString state = userStateHome();
    return state.isEmpty() ? QString() : state + u"/Quorvane"_s;
}

bool SessionRecovery::begin() {
    if (m_folder.isEmpty())
        return false;
    // The folder holds the user's work: the user's own, closed to others.
    const QByteArray folder = QFile::encodeName(m_folder);
    // Creates the path one level at a time, starting at 1 to skip the root slash: "/a/b/c" makes
    // "/a", "/a/b", then "/a/b/c". Levels that exist already are fine.
    for (qsizetype slash = folder.indexOf('/', 1);; slash = folder.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? folder : folder.left(slash);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash < 0)
            break;
    }
    struct stat st {};
    // An existing folder keeps its mode, so it is checked here: a link, another owner, or write
    // permission for group or others (0775, say) is refused, while 0755 passes.
    if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 022) != 0)
        return false;
    // Each try draws a new random id, so a name already taken only costs one attempt; after eight
    // failures m_lock is still -1 and begin() answers false.
    for (int attempt = 0; attempt < 8 && m_lock < 0; ++attempt) {
        const QString id = QString::number(QRandomGenerator::system()->generate64(), 16);
        m_lockPath = m_folder + u'/' + prefix + id + lockSuffix;
        m_path = m_folder + u'/' + prefix + id + dataSuffix;
        m_lock = lockFile(m_lockPath, true);
    }
    return m_lock >= 0;
}

void SessionRecovery::offer(MessageBox& messages, const std::function<void()>& afterRestore) {
    if (m_folder.isEmpty())
        return;
    const QDir folder(m_folder);
    std::vector<Candidate> candidates;
    for (const QString& name : folder.entryList({prefix + u'*' + lockSuffix}, QDir::Files)) {
        // The id keeps its prefix: "session-1f.lock" gives "session-1f", to which the other
        // suffixes are added.
        const QString id = name.chopped(lockSuffix.size());
        const QString lockPath = folder.filePath(name);
        if (lockPath == m_lockPath)
            continue;
        const int fd = lockFile(lockPath, false);
        if (fd < 0)
            continue; // a running instance's
        Candidate candidate{folder.filePath(id + dataSuffix), lockPath, fd, {}};
        bool read = false;
        const QByteArray bytes = readWhole(candidate.data, read);
        if (!read) {
            // Killed before its first copy: nothing to offer.
            if (!QFileInfo::exists(candidate.data))
                removeCandidate(candidate);
            else
                ::close(fd);
            continue;
        }
        std::optional<RecoveryState> state = RecoveryFile::decode(bytes, m_window);
        if (!state) {
            // QFile::rename() does not replace an existing file, so an earlier damaged copy of the
            // same id has to go first.
            QFile::remove(folder.filePath(id + damagedSuffix));
            QFile::rename(candidate.data, folder.filePath(id + damagedSuffix));
            removeCandidate(candidate);
            continue;
        }
        candidate.state = std::move(*state);
        candidates.push_back(std::move(candidate));
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.state.written > b.state.written;
    });
    const auto total = static_cast<int>(candidates.size());
    bool restored = false;
    for (int i = 0; i < total; ++i) {
        Candidate& candidate = candidates[static_cast<std::size_t>(i)];
        // Only the lock is released here; the files stay on disk.
        if (restored) {
            ::close(candidate.fd); // offered at the next start
            continue;
        }
        const QString which =
            total > 1 ? u" (%1 of %2 such sessions, newest first)"_s.arg(i + 1).arg(total)
                      : QString();
        const QString question =
            u"Quorvane did not close normally%1. Restore the lists and text boxes it held "
            "at %2 (%3 items)?"_s.arg(
                which, candidate.state.written.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s),
                QString::number(candidate.state.items()));
        if (messages.show(question, MessageBox::YesNo) != MessageBox::Yes) {
            removeCandidate(candidate);
            continue;
        }
        {
            // The inner block ends this action before checkNow() is called, because checkNow()
            // does nothing while an action is running.
            const UserActions::Scope scope(m_actions, u"Recovery"_s, "Restore");
            RecoveryFile::apply(candidate.state, m_window);
            if (afterRestore)
                afterRestore();
        }
        // The old copy goes once this session's own holds the state, on the writer's thread
        // after that write, so that the start does not wait for it.
        checkNow();
        // Without a lock this session keeps no copy of its own, so the old files must stay and
        // only their lock is released.
        if (m_lock >= 0) {
            m_writer.run([gone = Candidate{candidate.data, candidate.lock, candidate.fd, {}},
                          failed = m_failed](MessageBox&) mutable {
                // The flag is read but not cleared, so that the next checkNow() still sees the
                // failure and writes again.
                if (failed->load())
                    ::close(gone.fd);
                else
                    removeCandidate(gone);
            });
        } else {
            ::close(candidate.fd);
        }
        restored = true;
    }
}

void SessionRecovery::start(int interval) {
    if (m_lock < 0)
        return;
    m_timer.start(interval);
}

// Only between actions: a load that lets events run would otherwise be copied half done.
void SessionRecovery::checkNow() {
    if (m_lock < 0 || m_actions.depth() > 0 || m_writer.busy())
        return;
    // m_last is set before its write has finished, so an unchanged window alone does not prove the
    // copy is on disk. A reported failure is cleared here and forces a new write even when nothing
    // changed.
    if (m_last && !m_failed->exchange(false) && m_last->stillHolds(m_window))
        return;
    auto state = std::make_shared<const FormCopy>(m_window);
    m_last = state;
    // The job captures the state, path and flag by value and does not touch this object. The time
    // is taken now, so it dates the state and not the end of the write.
    m_writer.run([state, path = m_path, failed = m_failed,
                  written = QDateTime::currentDateTimeUtc()](MessageBox&) {
        SafeWrite file;
        if (!file.begin(path) || !file.commit(RecoveryFile::encode(*state, written)))
            failed->store(true);
    });
}

void SessionRecovery::closeNormally() {
    m_timer.stop();
    // Waiting comes before the removal; a write still queued would otherwise put the file back
    // afterwards.
    m_writer.finish();
    if (m_lock < 0)
        return;
    QFile::remove(m_path);
    QFile::remove(m_lockPath);
    ::close(m_lock);
    // Marks the session as closed, so later checks do nothing and the destructor does not close
    // the descriptor again.
    m_lock = -1;
}

} // namespace quorvane
