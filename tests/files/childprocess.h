#pragma once

// Runs a piece of a test in a child process: as another user (root opens every file whatever
// its mode, and some cases need a file or link of someone else) and/or under a file size
// limit, which makes writes fail partway as a full disk does. A program run as another user is
// run from a copy that user can reach (ProgramCopy).

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvane::test {

// The user a child of asOtherUser runs as: nobody when this one is root, otherwise this one.
struct User {
    uid_t uid;
    gid_t gid;
};
inline User childUser() {
    if (::geteuid() != 0)
        return {::geteuid(), ::getegid()};
    const passwd* nobody = ::getpwnam("nobody");
    return {nobody ? nobody->pw_uid : 65534, nobody ? nobody->pw_gid : 65534};
}

// Why no child can run as another user, or the empty text when one can: as root, whether the
// child user can be become (a user namespace may map no other user); otherwise, always.
inline QString otherUserMissing() {
    if (::geteuid() != 0)
        return QStringLiteral("only root can run a child as another user");
    const pid_t probe = ::fork();
    if (probe == 0) {
        const User other = childUser();
        ::_exit(::setgroups(0, nullptr) == 0 && ::setgid(other.gid) == 0 && ::setuid(other.uid) == 0
                    ? 0
                    : 1);
    }
    int status = 0;
    if (probe < 0 || ::waitpid(probe, &status, 0) != probe)
        return QStringLiteral("no child process");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("this system has no user %1 to run a child as").arg(childUser().uid);
    return {};
}

// A copy of a program that the child user can run. The build folder may lie where only its
// owner may go (root's home, a 0700 folder), so the program is copied into a folder of its own
// in the temporary folder, which only the child user may enter, and both go with this object.
// The program must need nothing else from the build folder: it links the system's Qt only.
class ProgramCopy {
public:
    ProgramCopy(const QByteArray& program, const User& user) {
        QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/quorvane-program-XXXXXX";
        if (::mkdtemp(folder.data()) == nullptr) {
            m_problem = QStringLiteral("cannot make a folder for a copy of the child: %1")
                            .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_folder = folder;
        const QByteArray name = program.mid(program.lastIndexOf('/') + 1);
        const QByteArray copy = m_folder + '/' + name;
        QFile in(QFile::decodeName(program));
        QFile out(QFile::decodeName(copy));
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
            out.write(in.readAll()) != in.size() || !out.flush() ||
            ::fchmod(out.handle(), 0755) != 0) {
            m_problem = QStringLiteral("cannot copy %1 to %2")
                            .arg(QFile::decodeName(program), QFile::decodeName(copy));
            return;
        }
        out.close();
        if (::chown(m_folder.constData(), user.uid, user.gid) != 0 ||
            ::chmod(m_folder.constData(), 0700) != 0) {
            m_problem = QStringLiteral("cannot hand %1 to user %2")
                            .arg(QFile::decodeName(m_folder))
                            .arg(user.uid);
            return;
        }
        m_path = copy;
    }
    ~ProgramCopy() {
        if (m_folder.isEmpty())
            return;
        QDir(QFile::decodeName(m_folder)).removeRecursively();
    }
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    // Empty when there is no copy; problem() then says why.
    const QByteArray& path() const { return m_path; }
    const QString& problem() const { return m_problem; }

private:
    QByteArray m_folder;
    QByteArray m_path;
    QString m_problem;
};

struct ChildOptions {
    bool asOtherUser = false;     // as root: become nobody, real and effective user alike
    long long fileSizeLimit = -1; // bytes; -1 for none
    long failingCall = -1;        // a system call number that fails with failWith, every time
    int failWith = 0;
};

// Makes every call of the system call fail with error from now on, as a disk would.
inline bool failSystemCall(long call, int error) {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(call), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (error & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// The lines that work returned, or one line saying why the child could not do it.
inline QStringList runInChild(const ChildOptions& options,
                              const std::function<QStringList()>& work) {
    int channel[2];
    if (::pipe(channel) != 0)
        return {QStringLiteral("no pipe")};
    const pid_t child = ::fork();
    if (child < 0)
        return {QStringLiteral("no child process")};
    if (child == 0) {
        ::close(channel[0]);
        bool ready = true;
        bool ownState = false;
        if (options.asOtherUser && ::geteuid() == 0) {
            const User other = childUser();
            ready = ::setgroups(0, nullptr) == 0 && ::setgid(other.gid) == 0 &&
                    ::setuid(other.uid) == 0;
            // A state folder of its own, for the rollback journals of its saves in place.
            char state[] = "/tmp/quorvane-child-XXXXXX";
            ownState = ready && ::mkdtemp(state) != nullptr;
            ready = ownState && ::setenv("XDG_STATE_HOME", state, 1) == 0;
        }
        if (ready && options.fileSizeLimit >= 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = static_cast<rlim_t>(options.fileSizeLimit);
            ready = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
        if (ready && options.failingCall >= 0)
            ready = failSystemCall(options.failingCall, options.failWith);
        const QByteArray out = ready ? work().join(u'\n').toUtf8() : QByteArray("child not set up");
        if (ownState) {
            const QByteArray state = qgetenv("XDG_STATE_HOME");
            ::rmdir((state + "/Quorvane").constData());
            ::rmdir(state.constData());
        }
        for (qsizetype done = 0; done < out.size();) {
            const ssize_t wrote = ::write(channel[1], out.constData() + done, out.size() - done);
            if (wrote <= 0)
                break;
            done += wrote;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray in;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        in.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return QString::fromUtf8(in).split(u'\n');
}

inline uid_t otherUserId() {
    const passwd* nobody = ::getpwnam("nobody");
    return nobody ? nobody->pw_uid : 65534;
}

} // namespace quorvane::test
