#pragma once

#include "itemtext.h"
#include "textcodec.h"

#include <functional>
#include <optional>
#include <QByteArray>
#include <QString>

namespace quorvane {

// Lines of our text files as line input reads them: a line ends at CR LF or at a lone CR; a
// lone LF is an ordinary character of its line. A last line without an ending still counts.
// The bytes come in pieces from a refill function and are decoded a line at a time, and only
// where that changes them: a line whose bytes already are its Latin-1 text (ASCII, mostly) is
// handed on as those bytes. A line longer than maxLength characters gives its first maxLength
// and wasCut(); the rest of it is passed over without being kept.
class LineReader {
public:
    // Appends the next bytes of the file; false once it is used up or a read failed.
    using Refill = std::function<bool(QByteArray& into)>;
    // The file's encoding, asked once, when a line first holds a byte that is not ASCII; the
    // argument is where in the file that byte stands (every byte before it is ASCII).
    using EncodingOf = std::function<TextCodec::Encoding(qint64 firstNonAscii)>;

    LineReader(Refill refill, EncodingOf encodingOf, qsizetype maxLength)
        : m_refill(std::move(refill))
        , m_encodingOf(std::move(encodingOf))
        , m_maxLength(maxLength) {}

    bool atEnd() {
        start();
        return !has(0);
    }
    // The next line; the empty text when atEnd().
    QString next();
    // The next line in place, without a string of its own where it can be: valid until the
    // next call of next(), nextView() or nextViews(). A line that is cut (wasCut()) gives the
    // empty text and leaves lastView() as it was.
    ItemText nextView();
    // The line nextView() or nextViews() last gave; valid as long as that.
    ItemText lastView() const { return m_last; }
    bool wasCut() const { return m_cut; }
    // As nextView() for each of the next lines that lie whole in the bytes at hand, up to max of
    // them and up to and including one equal to stop; without reading more. Returns how many
    // were put in out (0: the next line needs nextView()). Every one stays valid until the
    // next call of any of these.
    int nextViews(ItemText* out, int max, ItemText stop);

    // The bytes at hand, shared: views of lines in them stay valid as long as the copy is kept,
    // since the reader then reads on into bytes of its own.
    QByteArray bytesAtHand() const { return m_bytes; }

    // Where the next CR stands from a place in the bytes at hand.
    struct Scan {
        qsizetype cr; // -1: no CR in the bytes at hand
        bool ascii;   // every byte before it
    };

private:
    Scan scan(qsizetype from) const;
    // The byte-order mark of a UTF-8 file is dropped before the first line.
    void start();
    bool has(qsizetype ahead);
    TextCodec::Encoding encodingAt(qsizetype pos);
    // The line of the bytes at [from, from + size) (ascii: all of them are ASCII) as its bytes
    // where they are its Latin-1 text, otherwise decoded and appended to into.
    ItemText lineText(qsizetype from, qsizetype size, bool ascii, QString& into);
    // A line of nextViews() that is not all ASCII, decoded where it must be; m_decoded is
    // emptied first unless reset says it was in this call.
    [[gnu::noinline]] ItemText decodedView(qsizetype from, qsizetype size, bool& reset);
    // A line that spans pieces or is too long, put together.
    QString assemble();
    void setLast(ItemText line, bool inBytes);
    // Before the bytes move on: the last line given, copied where it stays.
    void keepLast();

    QByteArray m_bytes;
    qsizetype m_pos = 0;
    qint64 m_offset = 0; // of m_bytes[0] in the file
    bool m_started = false;
    Refill m_refill;
    EncodingOf m_encodingOf;
    std::optional<TextCodec::Encoding> m_encoding;
    qsizetype m_maxLength;
    bool m_cut = false;
    // Decoded lines of one nextViews() call, reserved so that they never move within it.
    QString m_decoded;
    ItemText m_last;
    bool m_lastInBytes = false;
    bool m_lastDecoded = false; // in m_decoded
    QString m_kept;
    QByteArray m_keptBytes;
};

} // namespace quorvane
