/*
 * Turns the outcome of the journal recovery into at most one message box, with a paragraph for the
 * files put back and another for the journals moved aside.
 */
#include "recoveryreport.h"

#include <QDir>
#include <QStringList>

namespace quorvane {

void reportRecovery(const RollbackJournal::Recovery& recovery, MessageBox& messages) {
    QStringList parts;
    if (!recovery.rolledBack.isEmpty())
        parts << QStringLiteral("A save of these files was cut short; each was put back as it "
                                "was before that save:\n") +
                     recovery.rolledBack.join(u'\n');
    if (!recovery.movedAside.isEmpty())
        parts << QStringLiteral("These files were left as they are: their rollback journals "
                                "could not be used (damaged, or the file was changed or "
                                "replaced since) and were moved aside, as *.unusable in ") +
                     QDir::toNativeSeparators(RollbackJournal::folder()) + QStringLiteral(":\n") +
                     recovery.movedAside.join(u'\n');
    // Joining with a blank line puts a separator in only when both paragraphs exist; with neither,
    // no box opens.
    if (!parts.isEmpty())
        messages.show(parts.join(QStringLiteral("\n\n")), MessageBox::OkOnly);
}

} // namespace quorvane
