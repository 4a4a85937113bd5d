#include "replacetext.h"

#include "failure.h"
#include "lettercase.h"
#include "yield.h"

namespace quorvane::ListTools {

// The result is built in one pass instead of splicing the text at every hit: searching the
// spliced text after the inserted replacement is searching the old text after the hit.
QString ReplaceText(QString& text, QStringView find, QStringView replacement, Yield& yield) {
    if (find.isEmpty())
        return text;
    qsizetype hit = indexOfIgnoringCase(text, find, 0);
    if (hit < 0)
        return text;
    QString result;
    qsizetype done = 0;
    while (hit >= 0) {
        try {
            yield.DoEvents();
        } catch (const Failure&) {
            // A handler's failure is not the replacement's: go on.
        }
        result += QStringView(text).sliced(done, hit - done);
        result += replacement;
        done = hit + find.size();
        hit = indexOfIgnoringCase(text, find, done);
    }
    result += QStringView(text).sliced(done);
    text = result;
    return text;
}

} // namespace quorvane::ListTools
