// Every input kept under fuzz/corpus/<target>/, the seeds and the inputs that once showed a
// fault, run through the same checks as the fuzz targets. The sanitizer build of the tests
// catches what the checks themselves cannot see.

#include "loadchecks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace quorvane::test {

using fuzz::LoadChecks;

class tst_FuzzRegressions : public QObject {
    Q_OBJECT

private slots:
    void replay_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("file");
        const QDir corpus(QStringLiteral(QUORVANE_FUZZ_CORPUS));
        for (const char* target : {"listfile", "pairedlistfile", "formstate"}) {
            const QDir inputs(corpus.filePath(QString::fromLatin1(target)));
            const QStringList files = inputs.entryList(QDir::Files, QDir::Name);
            QVERIFY2(!files.isEmpty(), qPrintable(inputs.path()));
            for (const QString& file : files)
                QTest::addRow("%s/%s", target, qPrintable(file))
                    << QString::fromLatin1(target) << inputs.filePath(file);
        }
    }
    void replay() {
        QFETCH(QString, target);
        QFETCH(QString, file);
        QFile input(file);
        QVERIFY(input.open(QIODevice::ReadOnly));
        const QByteArray bytes = input.readAll();
        const LoadChecks::Check check = target == QLatin1String("listfile") ? &LoadChecks::listFile
                                        : target == QLatin1String("pairedlistfile")
                                            ? &LoadChecks::pairedListFile
                                            : &LoadChecks::formStateFile;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString problem = check(bytes, folder.path());
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_FuzzRegressions)
#include "tst_fuzzregressions.moc"
