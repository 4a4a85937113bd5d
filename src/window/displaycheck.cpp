#include "displaycheck.h"

#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <unistd.h>

namespace quorvane {

namespace {

struct HeldMessage {
    bool fromWayland; // a line of libwayland's own, printed as it stands
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

struct State {
    QtMessageHandler previous = nullptr;
    QString programName;
    QList<HeldMessage> held;
    QStringList platforms; // the platform plugins Qt tried, in order
};

// A Qt message handler is a plain function without a user pointer, so its data has to be reachable
// from here. Null means that no report is active. There is room for one report at a time.
State* state = nullptr;

// libwayland prints a line of its own when it cannot even look for a compositor (no
// XDG_RUNTIME_DIR); its lines are held like Qt's and printed as libwayland would print them.
void waylandLog(const char* format, va_list arguments) {
    if (state == nullptr) {
        std::vfprintf(stderr, format, arguments);
        return;
    }
    char line[1024];
    std::vsnprintf(line, sizeof line, format, arguments);
    state->held.append({true, QtDebugMsg, {}, 0, {}, {}, QString::fromLocal8Bit(line)});
}

// Only where libwayland would speak before Qt could: with a usable XDG_RUNTIME_DIR it says
// nothing of its own when no compositor answers, and the library need not be loaded.
void holdWaylandLines() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/'))
        return;
    void* library = ::dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr)
        return;
    using SetHandler = void (*)(void (*)(const char*, va_list));
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(library, "wl_log_set_handler_client")))
        set(waylandLog);
    // Kept loaded: the handler stays libwayland's for the program's life.
}

// What Qt prints for each platform plugin that fails (qt.qpa.plugin), and the fatal end once
// none is left.
const QRegularExpression& failedPlugin() {
    // Compiled on first use and then reused for each message. Group 1 captures the plugin name
    // between the quotes.
    static const QRegularExpression pattern(
        QStringLiteral("Could not (?:load|find) the Qt platform plugin \"([^\"]*)\""));
    return pattern;
}
bool isNoPlatformLeft(const QString& text) {
    return text.contains(QLatin1String("no Qt platform plugin could be initialized"));
}

QString environment(const char* name) {
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariable(name) : QString();
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const QRegularExpressionMatch plugin = failedPlugin().match(text);
    if (plugin.hasMatch() && !state->platforms.contains(plugin.captured(1)))
        state->platforms << plugin.captured(1);
    if (type == QtFatalMsg && isNoPlatformLeft(text)) {
        QStringList tried = state->platforms;
        if (tried.isEmpty())
            tried << qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("xcb"));
        const QByteArray line = noDisplayLine(state->programName, tried, environment("DISPLAY"),
                                              environment("WAYLAND_DISPLAY"))
                                    .toLocal8Bit() +
                                '\n';
        // Nothing of Qt's is safe to run any more: write and leave at once, without abort().
        ssize_t written = ::write(STDERR_FILENO, line.constData(), size_t(line.size()));
        Q_UNUSED(written);
        ::_exit(1);
    }
    if (type == QtFatalMsg) {
        state->previous(type, context, text);
        return;
    }
    state->held.append(
        {false, type, context.file, context.line, context.function, context.category, text});
}

QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

// With programName "quorvane", platforms wayland and xcb and both variables empty, the result is:
// quorvane: no X11 or Wayland display could be opened (tried Wayland display "wayland-0", as
// WAYLAND_DISPLAY is not set, then X11, but DISPLAY is not set).
QString noDisplayLine(const QString& programName, const QStringList& platforms,
                      const QString& display, const QString& waylandDisplay) {
    QStringList tried;
    for (const QString& platform : platforms) {
        if (platform == QLatin1String("xcb")) {
            tried << (display.isEmpty() ? QStringLiteral("X11, but DISPLAY is not set")
                                        : QStringLiteral("X11 display ") + quoted(display));
        } else if (platform == QLatin1String("wayland")) {
            tried << (waylandDisplay.isEmpty()
                          ? QStringLiteral("Wayland display \"wayland-0\", as WAYLAND_DISPLAY is "
                                           "not set")
                          : QStringLiteral("Wayland display ") + quoted(waylandDisplay));
        } else {
            tried << QStringLiteral("the Qt platform ") + quoted(platform);
        }
    }
    return programName + QStringLiteral(": no X11 or Wayland display could be opened (tried ") +
           tried.join(QLatin1String(", then ")) + QLatin1Char(')');
}

NoDisplayReport::NoDisplayReport(const char* programName) {
    state = new State;
    const QString name = programName != nullptr
                             ? QFileInfo(QString::fromLocal8Bit(programName)).fileName()
                             : QString();
    state->programName = name.isEmpty() ? QStringLiteral("quorvane") : name;
    state->previous = qInstallMessageHandler(handler);
    holdWaylandLines();
}

NoDisplayReport::~NoDisplayReport() {
    release();
}

void NoDisplayReport::release() {
    if (state == nullptr)
        return;
    qInstallMessageHandler(state->previous);
    for (const HeldMessage& message : std::as_const(state->held)) {
        if (message.fromWayland) {
            std::fputs(qPrintable(message.text), stderr);
            continue;
        }
        const QMessageLogContext context(message.file.constData(), message.line,
                                         message.function.constData(),
                                         message.category.constData());
        if (state->previous != nullptr)
            state->previous(message.type, context, message.text);
        else
            std::fprintf(stderr, "%s\n",
                         qPrintable(qFormatLogMessage(message.type, context, message.text)));
    }
    delete state;
    state = nullptr;
}

} // namespace quorvane
