#pragma once

// Runs a piece of a test in a child process: as another user (root opens every file whatever
// its mode, and some cases need a file or link of someone else) and/or under a file size
// limit, which makes writes fail partway as a full disk does.

#include <csignal>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <QString>
#include <QStringList>
#include <sys/resource.h>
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
struct ChildOptions {
    bool asOtherUser = false;     // as root: become nobody, real and effective user alike
    long long fileSizeLimit = -1; // bytes; -1 for none
};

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
