#pragma once

#include "messagebox.h"

#include <functional>
#include <QList>
#include <QStringList>

namespace quorvane::test {

// A message box that records every question and answers from a script at once. When the
// script is used up it answers Ok to an OK box and Abort to the others, so a loop that asks
// again and again ends.
class ScriptedMessageBox final : public MessageBox {
public:
    struct Question {
        QString text;
        Buttons buttons;
    };

    QList<Question> asked;
    QList<Answer> script;
    // Runs while the box would be open, for checks of what the program looks like then.
    std::function<void(const QString& text)> whileOpen;

    Answer show(const QString& text, Buttons buttons) override {
        asked.append({text, buttons});
        if (whileOpen)
            whileOpen(text);
        if (!script.isEmpty())
            return script.takeFirst();
        return buttons == OkOnly ? Ok : Abort;
    }

    QStringList texts() const {
        QStringList out;
        for (const Question& question : asked)
            out << question.text;
        return out;
    }
};

} // namespace quorvane::test
