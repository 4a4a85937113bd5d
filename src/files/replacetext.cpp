#include "replacetext.h"

#include "failure.h"
#include "lettercase.h"
#include "yield.h"

#include <algorithm>

namespace quorvane::ListTools {

// The result is built in one pass instead of splicing the text at every hit: searching the
// spliced text after the inserted replacement is searching the old text after the hit.
QString ReplaceText(QString& text, QStringView find, QStringView replacement, Yield& yield) {
    return ReplaceText(text, CaseIgnoringFinder(find), replacement, yield);
}

QString ReplaceText(QString& text, const CaseIgnoringFinder& finder, QStringView replacement,
                    Yield& yield) {
    const qsizetype length = finder.partLength();
    if (length == 0)
        return text;
    qsizetype hit = finder.indexIn(text, 0);
    if (hit < 0)
        return text;
    QString result;
    result.reserve(text.size() + std::max<qsizetype>(0, replacement.size() - length));
    qsizetype done = 0;
    while (hit >= 0) {
        try {
            yield.DoEvents();
        } catch (const Failure&) {
            // A handler's failure is not the replacement's: go on.
        }
        result += QStringView(text).sliced(done, hit - done);
        result += replacement;
        done = hit + length;
        hit = finder.indexIn(text, done);
    }
    result += QStringView(text).sliced(done);
    text = result;
    return text;
}

} // namespace quorvane::ListTools
