/*
 * Feeds argument lists to CommandLine::parse and checks what a caller reads back: the action, the
 * files, the text to print and the exit status. Each row gives one list, program name first, with
 * the result expected of it, and a single test body checks them, so a new case needs no more than
 * a row.
 */
#include "commandline.h"

#include <QTest>

using namespace quorvane;
using Action = CommandLine::Action;

// The Action column of the test table stores and fetches its values as meta types.
Q_DECLARE_METATYPE(CommandLine::Action)

class tst_commandline : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("text"); // the start of what is printed
        const QString program = "/usr/bin/quorvane";
        QTest::newRow("nothing") << QStringList{program} << Action::Run << QStringList{} << "";
        QTest::newRow("files in order")
            << QStringList{program, "b.lst", "/tmp/a b.lst", "-"} << Action::Run
            << QStringList{"b.lst", "/tmp/a b.lst", "-"} << "";
        // After "--" even "--help" is a file name, and the "--" itself is not among the files.
        QTest::newRow("-- ends the options") << QStringList{program, "--", "--help", "-x"}
                                             << Action::Run << QStringList{"--help", "-x"} << "";
        // "-platform" and "--style" take the word after them along, so "xcb" and "Fusion" are not
        // files; "-reverse" stands alone.
        QTest::newRow("Qt's options pass")
            << QStringList{program, "-platform", "xcb", "a.lst", "--style", "Fusion", "-reverse"}
            << Action::Run << QStringList{"a.lst"} << "";
        QTest::newRow("--help") << QStringList{program, "a.lst", "--help"} << Action::Help
                                << QStringList{} << "Usage: quorvane [OPTION]... [FILE]...\n";
        QTest::newRow("-h") << QStringList{program, "-h"} << Action::Help << QStringList{}
                            << "Usage: quorvane ";
        QTest::newRow("--version") << QStringList{program, "--version"} << Action::Version
                                   << QStringList{} << "quorvane " QUORVANE_VERSION "\n";
        // The version's text begins with "quorvane ", the help's with "Usage: ", so this short
        // start tells the two apart.
        QTest::newRow("the first of two wins") << QStringList{program, "-V", "--help"}
                                               << Action::Version << QStringList{} << "quorvane ";
        // One mistake outweighs the rest: the file before it is dropped and the "--help" after it
        // is not acted on.
        QTest::newRow("unknown option")
            << QStringList{program, "a.lst", "--frobnicate", "--help"} << Action::Mistake
            << QStringList{} << "quorvane: unknown option '--frobnicate' (see quorvane --help)\n";
        QTest::newRow("unknown short option") << QStringList{program, "-x"} << Action::Mistake
                                              << QStringList{} << "quorvane: unknown option '-x'";
        QTest::newRow("a Qt option without its value")
            << QStringList{program, "-display"} << Action::Mistake << QStringList{}
            << "quorvane: option '-display' needs a value (see quorvane --help)\n";
        // Messages name the program by the last part of its path, in both places: "./build/qv"
        // gives "qv".
        QTest::newRow("named as started")
            << QStringList{"./build/qv", "--bogus"} << Action::Mistake << QStringList{}
            << "qv: unknown option '--bogus' (see qv --help)\n";
    }
    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QStringList, files);
        QFETCH(QString, text);
        const CommandLine line = CommandLine::parse(arguments);
        QCOMPARE(line.action, action);
        QCOMPARE(line.files, files);
        // Compares as many characters as the row gives, so "Usage: quorvane " matches whatever
        // follows it, and "" puts no condition on the text.
        QCOMPARE(line.text.left(text.size()), text);
        QCOMPARE(line.exitStatus(), action == Action::Mistake ? 2 : 0);
        // Help and version end in one line end; a mistake is one line.
        if (action == Action::Mistake || action == Action::Version)
            QCOMPARE(line.text.count(u'\n'), 1);
        if (action != Action::Run)
            QVERIFY(line.text.endsWith(u'\n'));
    }
};

QTEST_GUILESS_MAIN(tst_commandline)
#include "tst_commandline.moc"
