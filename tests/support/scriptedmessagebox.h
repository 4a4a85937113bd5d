#pragma once

#include "messagebox.h"

#include <functional>
#include <optional>
#include <QList>
#include <QStringList>

namespace quorvane::test {

// A message box that records every question and answers from a script at once. When the
// script is used up it answers `then` where one is given, otherwise Ok to an OK box, No to a
// question and Abort to the others, so a loop that asks again and again ends.
class ScriptedMessageBox final : public MessageBox {
public:
    struct Question {
        QString text;
        Buttons buttons;
    };

    explicit ScriptedMessageBox(QList<Answer> answers = {}, std::optional<Answer> thenAnswer = {})
        : script(std::move(answers))
        , then(thenAnswer) {}

    QList<Question> asked;
    QList<Answer> script;
    std::optional<Answer> then;
    // Runs while the box would be open, for checks of what the program looks like then.
    std::function<void(const QString& text)> whileOpen;

    // Answers given as numbers, as test tables hold them.
    static QList<Answer> answers(const QList<int>& numbers) {
        QList<Answer> out;
        for (int number : numbers)
            out << static_cast<Answer>(number);
        return out;
    }

    Answer show(const QString& text, Buttons buttons) override {
        asked.append({text, buttons});
        if (whileOpen)
            whileOpen(text);
        if (!script.isEmpty())
            return script.takeFirst();
        if (then)
            return *then;
        if (buttons == YesNo)
            return No;
        return buttons == OkOnly ? Ok : Abort;
    }

    QStringList texts() const {
        QStringList out;
        for (const Question& question : asked)
            out << question.text;
        return out;
    }
    bool allAbortRetryIgnore() const {
        for (const Question& question : asked) {
            if (question.buttons != AbortRetryIgnore)
                return false;
        }
        return true;
    }
};

} // namespace quorvane::test
