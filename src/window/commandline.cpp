#include "commandline.h"

#include <QFileInfo>

namespace quorvane {

using namespace Qt::StringLiterals;

namespace {

// QApplication's options that take a value, and those that stand alone.
const QStringList qtOptionsWithValue = {u"-platform"_s,        u"-platformpluginpath"_s,
                                        u"-platformtheme"_s,   u"-plugin"_s,
                                        u"-display"_s,         u"-style"_s,
                                        u"-stylesheet"_s,      u"-session"_s,
                                        u"-qwindowgeometry"_s, u"-qwindowtitle"_s,
                                        u"-qwindowicon"_s,     u"-geometry"_s,
                                        u"-title"_s,           u"-name"_s};
const QStringList qtFlags = {u"-reverse"_s, u"-widgetcount"_s, u"-nograb"_s, u"-dograb"_s,
                             u"-sync"_s};

// Qt takes its options with one dash or two.
QString singleDash(const QString& argument) {
    return argument.startsWith(u"--"_s) ? argument.mid(1) : argument;
}

QString usage(const QString& program) {
    return uR"usage(Usage: %1 [OPTION]... [FILE]...
Open the Quorvane window, a workbench for lists of text items; each FILE, a list
file, is loaded into the list of "function set 2 ( save and load)" once the window
has started, in the order given.

  -h, --help     show this help and exit
  -V, --version  show the program's name and version and exit

Qt's own options, such as -platform NAME, -display DISPLAY and -style STYLE, are
accepted as well. See quorvane(1).
)usage"_s.arg(program);
}

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments) {
    const QString program = arguments.isEmpty() || arguments.front().isEmpty()
                                ? u"quorvane"_s
                                : QFileInfo(arguments.front()).fileName();
    CommandLine line;
    bool options = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!options || argument == u"-"_s || !argument.startsWith(u'-')) {
            line.files << argument;
            continue;
        }
        if (argument == u"--"_s) {
            options = false;
        } else if (argument == u"-h"_s || argument == u"--help"_s) {
            return {Action::Help, {}, usage(program)};
        } else if (argument == u"-V"_s || argument == u"--version"_s) {
            return {
                Action::Version, {}, u"%1 %2\n"_s.arg(program, QStringLiteral(QUORVANE_VERSION))};
        } else if (qtFlags.contains(singleDash(argument))) {
            // QApplication's.
        } else if (qtOptionsWithValue.contains(singleDash(argument)) && i + 1 < arguments.size()) {
            ++i;
        } else {
            const QString what = qtOptionsWithValue.contains(singleDash(argument))
                                     ? u"option '%1' needs a value"_s
                                     : u"unknown option '%1'"_s;
            return {Action::Mistake,
                    {},
                    u"%1: %2 (see %1 --help)\n"_s.arg(program, what.arg(argument))};
        }
    }
    return line;
}

CommandLine CommandLine::parse(int argc, const char* const* argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return parse(arguments);
}

} // namespace quorvane
