// The child of tst_savecrash: fills lists to the limit and saves them in one of the three
// formats over an existing file, the way the window's buttons do.
//
//   savecrashchild list|pairs|form old|new PATH [stop] [named]
//   savecrashchild recover
//
// PATH is the list file, the paired-list file, or the folder of the form-state file. With
// "stop" the child lets its parent trace it and stops just before the save, so that the
// parent can kill it at any step of the save; with "named" the save uses a named temporary
// file, as on a file system without O_TMPFILE. "recover" rolls back what killed saves left, as
// the program does when it starts. Exits 0 once saved, 2 when a save reported a failure, 3 on
// wrong arguments.

#include "formstate.h"
#include "listfile.h"
#include "memoryform.h"
#include "messagebox.h"
#include "pairedlistfile.h"
#include "rollbackjournal.h"
#include "safewrite.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/ptrace.h>

namespace {

using namespace quorvane;
using namespace quorvane::test;

class NoBoxes final : public MessageBox {
public:
    Answer show(const QString& text, Buttons) override {
        std::fprintf(stderr, "savecrashchild: the save asked \"%s\"\n", qPrintable(text));
        asked = true;
        return Abort;
    }
    bool asked = false;
};

// Items that differ between the old and the new file from the first line on, and in length,
// so that a file part old and part new cannot pass for either.
// The old items are the longer ones, so that new lines over old ones leave a tail of old.
void fill(ListBox& list, const QString& variant) {
    const QString prefix =
        (variant == QLatin1String("old") ? QStringLiteral("old, longer ") : variant + u' ') +
        list.Name() + QStringLiteral(" item ");
    for (int i = 0; i < ListBox::MaxCount; ++i)
        list.AddItem(prefix + QString::number(i));
}

void stopForTracer() {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
        std::perror("savecrashchild: PTRACE_TRACEME");
        std::_Exit(4);
    }
    std::raise(SIGSTOP);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 2 && std::strcmp(argv[1], "recover") == 0) {
        RollbackJournal::recover();
        return 0;
    }
    if (argc < 4)
        return 3;
    const QString format = QString::fromLocal8Bit(argv[1]);
    const QString variant = QString::fromLocal8Bit(argv[2]);
    const QString path = QString::fromLocal8Bit(argv[3]);
    bool stop = false;
    for (int i = 4; i < argc; ++i) {
        stop |= std::strcmp(argv[i], "stop") == 0;
        if (std::strcmp(argv[i], "named") == 0)
            SafeWrite::setTestHooks({.namedTemporary = true});
    }

    MemoryForm form(QStringLiteral("frmmain"));
    form.add<MemoryTextBox>(QStringLiteral("Text1"), variant + QStringLiteral(" text"));
    MemoryListBox& list2 = form.addList(QStringLiteral("List2"));
    MemoryListBox& list1 = form.addList(QStringLiteral("list1"));
    fill(list2, variant);
    list2.setListIndex(static_cast<ListBox::Index>(variant == QLatin1String("old") ? 1 : 2));

    if (format == QLatin1String("list")) {
        if (stop)
            stopForTracer();
        ListTools::SaveListToPath(path, list2);
        return 0;
    }
    fill(list1, variant);
    if (format == QLatin1String("pairs")) {
        if (stop)
            stopForTracer();
        ListTools::SaveTwoLists(list2, list1, path);
        return 0;
    }
    if (format != QLatin1String("form"))
        return 3;
    NoBoxes boxes;
    if (stop)
        stopForTracer();
    ListTools::SaveFormState(form, path, boxes);
    return boxes.asked ? 2 : 0;
}
