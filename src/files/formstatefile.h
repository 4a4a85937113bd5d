#pragma once

#include "itemtext.h"
#include "lineencoder.h"
#include "linereader.h"
#include "safewrite.h"
#include "textsource.h"

#include <memory>
#include <QString>
#include <QStringList>

namespace quorvane {

// The form-state file on disk. Every operation that fails throws Failure with the
// description and number the error report shows; tests derive from this class to make a
// chosen operation fail.
//
// A save collects its lines in memory and replaces the file only when commit() has written
// all of them, so a save that fails or is abandoned leaves the last good file in place. While
// they are made, the lines go ahead into the temporary file that replaces it, piece by piece,
// so that their writeback overlaps the rest; a write ahead that fails is reported by commit().
class FormStateFile {
public:
    FormStateFile();
    virtual ~FormStateFile();
    FormStateFile(const FormStateFile&) = delete;
    FormStateFile& operator=(const FormStateFile&) = delete;

    // Whether path names a regular, visible file; folders and the like do not count.
    virtual bool exists(const QString& path) const;
    // Opens the file for reading, without blocking and only if it is a regular file; the
    // lines are then read one at a time, in pieces, so memory stays bounded.
    virtual void open(const QString& path);
    // Whether every line of the opened file has been read.
    virtual bool atEnd();
    // The next line. Fails past the end, on a failed read, and for a line longer than
    // MaxItemLength, which is then passed over.
    virtual QString readLine();
    // The next line as readLine() gives it, in place: valid until the next read. A list's
    // items are read this way, without a string per item.
    virtual ItemText readLineView();
    // The line the last successful readLineView() or readLineViews() gave, valid as long as
    // that.
    ItemText lastLineView() const;
    // Up to max of the next lines in place, as readLineView() would give them one by one, up to
    // and including one equal to stop: as many as are at hand without reading on (0 when the
    // next needs readLineView(), which may fail). A test that makes readLineView() fail
    // answers 0 here.
    virtual int readLineViews(ItemText* out, int max, ItemText stop);
    // The bytes the lines read in place lie in, shared: a view of a line in them stays valid
    // as long as the copy is kept.
    QByteArray bytesAtHand() const { return m_reader ? m_reader->bytesAtHand() : QByteArray(); }

    // Starts a save that will replace path.
    virtual void create(const QString& path);
    // Room for lines of about this many characters in all, CR LF included, so that a large
    // save grows its buffer once.
    void reserve(qsizetype characters);
    // Fails when no save was started.
    virtual void writeLine(ItemText line);
    // The lines in order, as writeLine() would write them one by one, without a call for each;
    // written counts the lines written, so that after a failure the caller knows where it
    // stopped.
    virtual void writeLines(const ItemText* first, const ItemText* last, int& written);
    // Writes the collected lines and puts them in place of the old file. After a failure it
    // may be called again; it does nothing when no save was started.
    virtual void commit();
    // Drops a save not committed; the old file stays as it was.
    void discard();

private:
    void openTarget();
    // One line of a started save.
    void appendLine(const ItemText& line);
    // Fails where there is no line left to read.
    void requireLine();
    // Hands the lines made so far to the save once a whole piece is ready.
    void writeAhead() {
        if (m_open && m_lines.asciiSize() - m_target.writtenAhead() >= SafeWrite::PieceBytes)
            writeAheadNow();
    }
    void writeAheadNow();

    std::unique_ptr<TextSource> m_source;
    std::unique_ptr<LineReader> m_reader;

    QString m_path;
    bool m_started = false;
    SafeWrite m_target;
    bool m_open = false;
    bool m_aheadFailed = false; // a write ahead failed, for commit() to report
    LineEncoder m_lines;
};

} // namespace quorvane
