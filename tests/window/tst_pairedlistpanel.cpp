/*
 * Runs one empty slot under Qt Test, which passes whenever the program builds and starts.
 */
#include "windowfixture.h"

namespace quorvane::test {
class tst_PairedListPanel : public QObject {
    Q_OBJECT
private slots:
    void none() {}
};
} // namespace quorvane::test
QTEST_MAIN(quorvane::test::tst_PairedListPanel)
#include "tst_pairedlistpanel.moc"
