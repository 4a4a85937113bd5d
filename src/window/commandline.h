#pragma once

// What the command line asks for, read before the application object exists, so that --help,
// --version and a mistake are answered on the terminal without a display.

#include <QString>
#include <QStringList>

namespace quorvane {

struct CommandLine {
    enum class Action { Run, Help, Version, Mistake };

    Action action = Action::Run;
    // Run: the list files to load into List2, in the order given.
    QStringList files;
    // Help, Version, Mistake: what to print (Mistake: one line, for standard error).
    QString text;
    // The status the program ends with when it does not run.
    int exitStatus() const { return action == Action::Mistake ? 2 : 0; }

    // arguments include the program's name first. Qt's own options (-platform, -display,
    // -style, -reverse and the like) are let through for QApplication to take.
    static CommandLine parse(const QStringList& arguments);
    static CommandLine parse(int argc, const char* const* argv);
};

} // namespace quorvane
