#pragma once

// Small helpers shared by the file tests: raw file bytes, list contents and a message box
// that answers from a script.

#include "listbox.h"
#include "listhelpers.h"
#include "messagebox.h"
#include "scriptedyield.h"
#include "yield.h"

#include <functional>
#include <QFile>
#include <QStringList>
#include <QTest>

namespace quorvane::test {

inline void fill(ListBox& list, const QStringList& items) {
    for (const QString& item : items)
        list.AddItem(item);
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

// Answers boxes from a script and, once it is used up, always with one answer (Abort unless
// told otherwise); records what the boxes showed.
class ScriptedMessages final : public MessageBox {
public:
    explicit ScriptedMessages(QList<Answer> script, Answer then = Abort)
        : m_script(std::move(script))
        , m_then(then) {}
    Answer show(const QString& text, Buttons buttons) override {
        texts.append(text);
        allAbortRetryIgnore = allAbortRetryIgnore && buttons == AbortRetryIgnore;
        return m_script.isEmpty() ? m_then : m_script.takeFirst();
    }
    QStringList texts;
    bool allAbortRetryIgnore = true;

private:
    QList<Answer> m_script;
    Answer m_then;
};

} // namespace quorvane::test
