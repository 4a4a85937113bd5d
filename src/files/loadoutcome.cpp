/*
 * Puts the count and flags of a load together into one sentence for the user, with a reason for
 * each limit that was met.
 */
#include "loadoutcome.h"

#include "itemlimits.h"
#include "listbox.h"

#include <QDir>
#include <QFileInfo>

namespace quorvane {

QString LoadOutcome::message(const QString& path) const {
    if (notLoaded == 0)
        return {};
    QString count = QString::number(notLoaded);
    // A count of 1 becomes "More than 1" here and takes the plural below.
    if (!countedAll)
        count = QStringLiteral("More than ") + count;
    const QString items =
        notLoaded == 1 && countedAll ? QStringLiteral("item was") : QStringLiteral("items were");
    QStringList reasons;
    if (listFull)
        reasons << QStringLiteral("a list holds at most %1 items").arg(ListBox::MaxCount);
    if (tooLong)
        reasons << QStringLiteral("an item at most %1 characters").arg(MaxItemLength);
    // All four texts go into one arg() call, so a "%1" inside the path is not replaced.
    return QStringLiteral("%1 %2 not loaded from %3: %4.")
        .arg(count, items, QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
             reasons.join(QStringLiteral(", ")));
}

} // namespace quorvane
