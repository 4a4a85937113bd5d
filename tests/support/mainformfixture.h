#pragma once

// The main window frmmain without a screen: its 56 controls in creation order, with the
// settings of its lists and the contents they hold once the window has loaded. Handlers are
// not wired; a test attaches the ones it needs.

#include "memoryform.h"
#include "startcontents.h"

#include <QStringList>

namespace quorvane::test {

class MainFormFixture {
public:
    MainFormFixture() {
        for (const QString& name : creationOrder()) {
            if (name.startsWith(QLatin1String("Text")))
                form.add<MemoryTextBox>(name);
            else if (name.startsWith(QLatin1String("List"), Qt::CaseInsensitive))
                form.addList(name, settingsOf(name));
            else
                form.add<PlainControl>(name);
        }
        const auto fill = [this](const QString& name, const QStringList& items) {
            for (const QString& item : items)
                list(name).AddItem(item);
        };
        // Design-time items, then what the Load handler adds.
        fill(QStringLiteral("List7"), list7Items());
        fill(QStringLiteral("List8"), {"0", "1", "2", "whuzup"});
        fill(QStringLiteral("list1"), {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"});
        fill(QStringLiteral("List2"), {"test", "test2", "test3"});
        fill(QStringLiteral("List3"), {"zr"});
        fill(QStringLiteral("List4"), {"pw"});
        fill(QStringLiteral("List3"), {"zr2"});
        fill(QStringLiteral("List4"), {"pw2"});
        fill(QStringLiteral("List5"), {"drag n drop", "drag n drop 2", "drag n drop 3"});
        fill(QStringLiteral("List6"), {"drag n droped"});
        text(QStringLiteral("Text1")).setText(QStringLiteral("add to list"));
        text(QStringLiteral("Text2")).setText(QStringLiteral("file path to save/load"));
        text(QStringLiteral("Text5"))
            .setText(QStringLiteral("search top list for a string to add to bottom"));
    }
    MainFormFixture(const MainFormFixture&) = delete;
    MainFormFixture& operator=(const MainFormFixture&) = delete;

    MemoryListBox& list(const QString& name) const { return named<MemoryListBox>(name); }
    MemoryTextBox& text(const QString& name) const { return named<MemoryTextBox>(name); }

    MemoryForm form{QStringLiteral("frmmain")};

private:
    static ListBox::Settings settingsOf(const QString& name) {
        ListBox::Settings settings;
        if (name == QLatin1String("list1"))
            settings.sorted = true;
        if (name == QLatin1String("List5")) {
            settings.multiSelect = ListBox::MultiSelectMode::Extended;
            settings.oleDragMode = 1;
        }
        if (name == QLatin1String("List6"))
            settings.oleDropMode = 1;
        return settings;
    }

    template <class T> T& named(const QString& name) const {
        for (Control* control : form.controls()) {
            if (control->Name() == name) {
                if (auto* typed = dynamic_cast<T*>(control))
                    return *typed;
            }
        }
        qFatal("frmmain has no control %s of that kind", qPrintable(name));
    }
};

} // namespace quorvane::test
