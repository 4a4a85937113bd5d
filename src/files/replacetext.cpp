#include "replacetext.h"

#include "failure.h"
#include "lettercase.h"
#include "yield.h"

#include <algorithm>
#include <cstring>

namespace quorvane::ListTools {

QString ReplaceText(QString& text, QStringView find, QStringView replacement, Yield& yield) {
    return ReplaceText(text, CaseIgnoringFinder(find), replacement, yield);
}

namespace {

void yieldQuietly(Yield& yield) {
    try {
        yield.DoEvents();
    } catch (const Failure&) {
        // A handler's failure is not the replacement's: go on.
    }
}

} // namespace

// The search goes on in the old text after each hit: searching the new text after the
// inserted replacement is the same. A replacement no longer than find is made in place, the
// text moving down behind it; a longer one builds the result in one pass.
QString ReplaceText(QString& text, const CaseIgnoringFinder& finder, QStringView replacement,
                    Yield& yield) {
    const qsizetype length = finder.part().size();
    if (length == 0)
        return text;
    qsizetype hit = finder.indexIn(text, 0);
    if (hit < 0)
        return text;
    const auto within = [&](QStringView part) {
        return part.data() >= text.constData() && part.data() < text.constData() + text.size();
    };
    if (replacement.size() <= length && !within(replacement) && !within(finder.part())) {
        // What is still to be searched lies at or after done, which writing never reaches.
        QChar* chars = text.data();
        qsizetype written = hit;
        qsizetype done = hit;
        while (hit >= 0) {
            yieldQuietly(yield);
            std::memmove(chars + written, chars + done, sizeof(QChar) * std::size_t(hit - done));
            written += hit - done;
            std::copy(replacement.begin(), replacement.end(), chars + written);
            written += replacement.size();
            done = hit + length;
            hit = finder.indexIn(text, done);
        }
        std::memmove(chars + written, chars + done,
                     sizeof(QChar) * std::size_t(text.size() - done));
        text.truncate(written + text.size() - done);
        return text;
    }
    QString result;
    result.reserve(text.size() + replacement.size() - length);
    qsizetype done = 0;
    while (hit >= 0) {
        yieldQuietly(yield);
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
