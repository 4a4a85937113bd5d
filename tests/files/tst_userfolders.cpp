// The per-user folders of a user who has no home: neither an absolute HOME nor an entry in the
// password database. Nothing is to be written then, so each folder is empty rather than a
// folder under "/" or the working folder; an absolute XDG folder still counts. Such a user is
// made by becoming a user ID that the database does not know, which needs root.

#include "childprocess.h"
#include "userfolders.h"

#include <grp.h>
#include <pwd.h>
#include <QTest>
#include <unistd.h>

namespace quorvane::test {

namespace {

// A user ID above the usual ranges that the password database does not know.
uid_t unknownUser() {
    for (uid_t uid = 54'321; uid < 64'000; ++uid) {
        if (::getpwuid(uid) == nullptr)
            return uid;
    }
    return 0;
}

} // namespace

class tst_UserFolders : public QObject {
    Q_OBJECT

private slots:
    void noHomeGivesNoFolders_data() {
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QByteArray>("xdg");       // for XDG_DATA_HOME and XDG_STATE_HOME
        QTest::addColumn<QStringList>("expected"); // home, data, state
        QTest::newRow("no HOME") << QByteArray() << QByteArray() << QStringList{"", "", ""};
        QTest::newRow("HOME empty") << QByteArray("") << QByteArray() << QStringList{"", "", ""};
        QTest::newRow("HOME relative")
            << QByteArray("home") << QByteArray() << QStringList{"", "", ""};
        QTest::newRow("relative XDG folders")
            << QByteArray() << QByteArray("xdg") << QStringList{"", "", ""};
        QTest::newRow("absolute XDG folders")
            << QByteArray() << QByteArray("/xdg") << QStringList{"", "/xdg", "/xdg"};
    }
    void noHomeGivesNoFolders() {
        QFETCH(QByteArray, home);
        QFETCH(QByteArray, xdg);
        QFETCH(QStringList, expected);
        if (::geteuid() != 0)
            QSKIP("only root can become a user that the password database does not know");
        const uid_t uid = unknownUser();
        QVERIFY(uid != 0);
        const QStringList folders = runInChild({}, [&]() -> QStringList {
            if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)
                return {QStringLiteral("cannot become user %1").arg(uid)};
            const auto set = [](const char* name, const QByteArray& value) {
                if (value.isNull())
                    qunsetenv(name);
                else
                    qputenv(name, value);
            };
            set("HOME", home);
            set("XDG_DATA_HOME", xdg);
            set("XDG_STATE_HOME", xdg);
            return {userHome(), userDataHome(), userStateHome()};
        });
        QCOMPARE(folders, expected);
    }
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_UserFolders)
#include "tst_userfolders.moc"
