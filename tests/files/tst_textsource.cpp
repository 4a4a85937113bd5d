// What a load reads of a file: everything up to its end, whatever size the file gives (a file
// of /proc gives 0), though a file that grows while read only so far; a UTF-16 file with a
// byte-order mark as the text it holds, which a save then writes in our own encodings without
// losing a character; and a file whose path is longer than PATH_MAX like any other.

#include "deepfolder.h"
#include "descriptorio.h"
#include "fileexists.h"
#include "filehelpers.h"
#include "formstatefile.h"
#include "itemlimits.h"
#include "listfile.h"
#include "memorylistbox.h"
#include "noyield.h"
#include "pairedlistfile.h"
#include "textsource.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::test {

namespace {

enum class Reader { Dialog, TypedPath, Pairs, FormStateLines };

// What one reader makes of the file, as lines of text.
QStringList readWith(Reader reader, const QString& path) {
    NoYield none;
    MemoryListBox left(QStringLiteral("List3"));
    MemoryListBox right(QStringLiteral("List4"));
    switch (reader) {
    case Reader::Dialog:
        ListTools::LoadList(path, left, none);
        return itemsOf(left);
    case Reader::TypedPath:
        ListTools::LoadListFromPath(path, left, none);
        return itemsOf(left);
    case Reader::Pairs:
        ListTools::LoadTwoLists(left, right, path);
        return itemsOf(left) + QStringList{QStringLiteral("|")} + itemsOf(right);
    case Reader::FormStateLines: {
        FormStateFile file;
        if (!file.exists(path))
            return {QStringLiteral("<not found>")};
        QStringList lines;
        file.open(path);
        while (!file.atEnd())
            lines << file.readLine();
        return lines;
    }
    }
    return {};
}

QByteArray utf16(const QString& text, bool bigEndian) {
    QStringEncoder encoder(bigEndian ? QStringEncoder::Utf16BE : QStringEncoder::Utf16LE,
                           QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

// A file's bytes read by hand, to its end.
QByteArray readToEnd(const char* path) {
    QByteArray bytes;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    (void)readAll(fd, bytes);
    ::close(fd);
    return bytes;
}

// Text with a field and a pair in every line, characters of one, two, three and four bytes in
// UTF-8, and a pair of surrogates across the first 64 KiB of a UTF-16 file.
QString sampleText(bool long_) {
    QString text = QStringLiteral("plain,caf\u00e9 \u20ac\r\nleft:\u0100right\r\n"
                                  "\U0001F600 face=smile\r\n\u03b1\u03b2-\u03b3\r\n");
    if (long_)
        text += QString(32'766 - text.size(), u'a') + QStringLiteral("\U0001F600:b\r\nend:e");
    return text;
}

} // namespace

class tst_TextSource : public QObject {
    Q_OBJECT

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // Every reader gives from each of these files what it gives from a plain UTF-8 file of the
    // same text at a short path.
    void readsWhatAPlainFileGives_data() {
        QTest::addColumn<int>("reader");
        QTest::addColumn<QString>("source");
        for (const auto& [name, reader] :
             {std::pair{"dialog", Reader::Dialog}, std::pair{"typed path", Reader::TypedPath},
              std::pair{"pairs", Reader::Pairs},
              std::pair{"form-state lines", Reader::FormStateLines}}) {
            for (const char* source :
                 {"a file of /proc, size 0", "UTF-16 little-endian", "UTF-16 big-endian",
                  "UTF-16 in pieces, a pair across", "path longer than PATH_MAX"})
                QTest::addRow("%s, %s", name, source) << int(reader) << QString::fromLatin1(source);
        }
    }
    void readsWhatAPlainFileGives() {
        QFETCH(int, reader);
        QFETCH(QString, source);
        QString file = path("file.lst");
        QByteArray plain;
        std::unique_ptr<DeepFolder> deep;
        if (source.startsWith(u"a file of /proc")) {
            file = QStringLiteral("/proc/filesystems");
            struct stat st {};
            QVERIFY(::stat("/proc/filesystems", &st) == 0);
            QCOMPARE(st.st_size, off_t(0));
            plain = readToEnd("/proc/filesystems");
            QVERIFY(plain.count('\n') > 3);
            // It gives no pairs: the pairs loader must still find it.
            QVERIFY(ListTools::FileExists(file));
        } else if (source.startsWith(u"UTF-16")) {
            const QString text = sampleText(source.contains(u"pieces"));
            plain = text.toUtf8();
            writeBytes(file, utf16(text, source.contains(u"big")));
        } else {
            plain = sampleText(false).toUtf8();
            deep = std::make_unique<DeepFolder>(m_dir->path());
            QVERIFY(deep->isValid());
            QVERIFY(deep->write("file.lst", plain));
            file = deep->path() + QStringLiteral("/file.lst");
            QVERIFY(QFile::encodeName(file).size() > PATH_MAX);
        }
        writeBytes(path("plain.lst"), plain);
        const QStringList expected = readWith(Reader(reader), path("plain.lst"));
        QVERIFY(expected.size() > 3 || plain.count(':') == 0);
        QCOMPARE(readWith(Reader(reader), file), expected);
    }

    // A file that grows after it was opened is read as far as it grew, up to a bound.
    void growingFileIsReadOnlySoFar() {
        writeBytes(path("grows.lst"), "0123456789");
        TextSource source;
        QVERIFY(source.open(path("grows.lst")));
        QFile file(path("grows.lst"));
        QVERIFY(file.open(QIODevice::Append));
        const QByteArray block(1 << 20, 'g');
        for (qint64 n = 0; n <= (16 * 1024 * 1024); n += block.size())
            QCOMPARE(file.write(block), block.size());
        file.close();
        QByteArray bytes;
        while (source.readBytes(bytes)) {
        }
        QVERIFY(!source.failed());
        QCOMPARE(bytes.size(), 10 + (16 * 1024 * 1024));
        QCOMPARE(source.bytesRead(), 10 + (16 * 1024 * 1024));
    }

    // A UTF-16 file loads as its text: what UTF-16 cannot hold (half a pair, an odd last byte)
    // as U+FFFD, a byte-order mark after the first as a character. Saved, the items are
    // written in Windows-1252 where that holds them, otherwise UTF-8, and load back the same.
    void utf16LoadsAndSavesBack_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("savedAsUtf8");
        const QString replacement(QChar::ReplacementCharacter);
        QTest::newRow("Windows-1252 holds it")
            << utf16(QStringLiteral("caf\u00e9\r\n\u20ac 5"), false)
            << QStringList{QStringLiteral("caf\u00e9"), QStringLiteral("\u20ac 5")} << false;
        QTest::newRow("beyond Windows-1252, big-endian")
            << utf16(QStringLiteral("\u0100,\U0001F600"), true)
            << QStringList{QStringLiteral("\u0100"), QStringLiteral("\U0001F600")} << true;
        QTest::newRow("a byte-order mark after the first")
            << utf16(QStringLiteral("\ufeffx"), false) << QStringList{QStringLiteral("\ufeffx")}
            << true;
        QTest::newRow("an odd last byte") << QByteArray("\xFF\xFE"
                                                        "a\0b",
                                                        5)
                                          << QStringList{QStringLiteral("a") + replacement} << true;
        QTest::newRow("a high surrogate alone")
            << QByteArray("\xFF\xFE=\xD8"
                          "a\0",
                          6)
            << QStringList{replacement + QStringLiteral("a")} << true;
        QTest::newRow("a low surrogate alone, big-endian")
            << QByteArray("\xFE\xFF\0a\xDE\0", 6) << QStringList{QStringLiteral("a") + replacement}
            << true;
        QTest::newRow("a high surrogate at the end")
            << QByteArray("\xFF\xFE"
                          "a\0=\xD8",
                          6)
            << QStringList{QStringLiteral("a") + replacement} << true;
        QTest::newRow("only the mark") << QByteArray("\xFE\xFF") << QStringList{} << false;
    }
    void utf16LoadsAndSavesBack() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, items);
        QFETCH(bool, savedAsUtf8);
        writeBytes(path("utf16.lst"), file);
        NoYield none;
        MemoryListBox list(QStringLiteral("List2"));
        ListTools::LoadListFromPath(path("utf16.lst"), list, none);
        QCOMPARE(itemsOf(list), items);

        ListTools::SaveListToPath(path("saved.lst"), list);
        // A text that begins with U+FEFF gets a byte-order mark before it, which the load drops.
        const QString lines = items.isEmpty() ? QString() : items.join("\r\n") + "\r\n";
        QStringEncoder encoder(savedAsUtf8 ? "UTF-8" : "windows-1252");
        const QByteArray mark = lines.startsWith(QChar(0xFEFF)) ? "\xEF\xBB\xBF" : "";
        QCOMPARE(readBytes(path("saved.lst")), mark + QByteArray(encoder.encode(lines)));
        MemoryListBox again(QStringLiteral("List2"));
        ListTools::LoadListFromPath(path("saved.lst"), again, none);
        QCOMPARE(itemsOf(again), items);
    }
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_TextSource)
#include "tst_textsource.moc"
