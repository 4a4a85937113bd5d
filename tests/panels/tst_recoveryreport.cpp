// The box after the greeting names every file the start put back and every journal it moved
// aside, in one box; a start with nothing to report shows none.

#include "recoveryreport.h"
#include "scriptedmessagebox.h"

#include <QTest>

namespace quorvane::test {

class tst_RecoveryReport : public QObject {
    Q_OBJECT

private slots:
    void namesEveryFile_data() {
        QTest::addColumn<QStringList>("rolledBack");
        QTest::addColumn<QStringList>("movedAside");
        QTest::newRow("nothing") << QStringList{} << QStringList{};
        QTest::newRow("two files put back")
            << QStringList{"/home/u/a list.txt", "/srv/b.lst"} << QStringList{};
        QTest::newRow("one put back, one journal moved aside")
            << QStringList{"/home/u/frmmain.set"} << QStringList{"/home/u/edited.txt"};
    }
    void namesEveryFile() {
        QFETCH(QStringList, rolledBack);
        QFETCH(QStringList, movedAside);
        RollbackJournal::Recovery recovery;
        recovery.rolledBack = rolledBack;
        recovery.movedAside = movedAside;
        recovery.dropped = 3; // complete files are no news
        ScriptedMessageBox messages;
        reportRecovery(recovery, messages);
        if (rolledBack.isEmpty() && movedAside.isEmpty()) {
            QCOMPARE(messages.asked.size(), 0);
            return;
        }
        QCOMPARE(messages.asked.size(), 1);
        const QString text = messages.asked.first().text;
        QCOMPARE(messages.asked.first().buttons, MessageBox::OkOnly);
        QCOMPARE(text.contains("put back as it was before that save"), !rolledBack.isEmpty());
        QCOMPARE(text.contains("moved aside"), !movedAside.isEmpty());
        for (const QString& file : rolledBack + movedAside)
            QVERIFY2(text.contains('\n' + file), qPrintable(text));
    }
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_RecoveryReport)
#include "tst_recoveryreport.moc"
