#include "titlebarframe.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace quorvane;
using namespace quorvane::test;

// The frame the main window sits in on Wayland, where Qt's own title bar would show minimize
// and maximize buttons. It runs on any platform; the program uses it on Wayland only.
class tst_titlebarframe : public QObject {
    Q_OBJECT
private slots:
    void onlyWaylandGetsTheFrame() {
        WindowFixture f;
        QCOMPARE(QGuiApplication::platformName(), QString("offscreen"));
        QVERIFY(titleBarFrameWhereNeeded(f.window) == nullptr);
        QVERIFY(f.window.isWindow());
    }

    // The client area keeps its size below a title bar that has the window's title and a
    // close button, and nothing else to press.
    void aTitleAndACloseButtonAboveTheWindow() {
        WindowFixture f;
        const QSize client = f.window.size();
        TitleBarFrame frame(f.window);
        f.window.show(); // the greeting first, while nothing is on the screen
        QCOMPARE(f.messages.asked.size(), 1);
        QVERIFY(!frame.isVisible());
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(f.messages.asked.size(), 1);
        QCOMPARE(frame.windowTitle(), f.window.windowTitle());
        // Typing goes to Text1 at once, as without the frame.
        QApplication::setActiveWindow(&frame);
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QVERIFY(QApplication::focusWidget() != nullptr);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("Text1"));
        QCOMPARE(f.window.size(), client);
        QCOMPARE(f.window.pos(), QPoint(0, frame.titleBarHeight()));
        QCOMPARE(frame.minimumSize(), frame.maximumSize());
        QCOMPARE(frame.size(), client + QSize(0, frame.titleBarHeight()));
        const QList<QToolButton*> buttons = frame.findChildren<QToolButton*>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first(), &frame.closeButton());
        QCOMPARE(buttons.first()->accessibleName(), QString("Close"));
        QVERIFY(frame.closeButton().geometry().right() == frame.width() - 1);
        // A screen reader sees the frame as the window.
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&frame);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), f.window.windowTitle());
    }

    // The title is drawn in the desktop's title font, not the program's.
    void theTitleIsInTheDesktopsTitleFont() {
        WindowFixture f;
        TitleBarFrame frame(f.window);
        const QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        QWidget* bar = frame.closeButton().parentWidget();
        QCOMPARE(bar->font().pointSizeF(), title.pointSizeF());
        QCOMPARE(bar->font().family(), title.family());
        QVERIFY(frame.titleBarHeight() >= bar->fontMetrics().height());
    }

    // A dialog in the frame looks as the main window does: its title and a close button
    // above it, the frame as large as the dialog once it has found its size; the close button
    // rejects it, and a button of its own answers.
    void aDialogInTheFrame_data() {
        QTest::addColumn<bool>("byClose");
        QTest::newRow("its OK button") << false;
        QTest::newRow("the frame's close button") << true;
    }
    void aDialogInTheFrame() {
        QFETCH(bool, byClose);
        QMessageBox box(QMessageBox::NoIcon, "Quorvane", "a question", QMessageBox::Ok);
        TitleBarFrame* seen = nullptr;
        QTimer::singleShot(0, this, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* frame = qobject_cast<TitleBarFrame*>(top); frame && frame->isVisible())
                    seen = frame;
            }
            QVERIFY(seen != nullptr);
            QCOMPARE(&seen->client(), &box);
            QCOMPARE(seen->windowTitle(), QString("Quorvane"));
            QCOMPARE(seen->windowModality(), Qt::ApplicationModal);
            QCOMPARE(seen->findChildren<QToolButton*>().size(), 1);
            QCOMPARE(seen->size(), box.size() + QSize(0, seen->titleBarHeight()));
            if (byClose)
                QTest::mouseClick(&seen->closeButton(), Qt::LeftButton);
            else
                box.button(QMessageBox::Ok)->click();
        });
        const int answer = execInFrame(box);
        QVERIFY(seen != nullptr);
        QCOMPARE(answer == QDialog::Rejected, byClose);
        QCOMPARE(box.clickedButton() == box.button(QMessageBox::Ok), !byClose);
        // The dialog is its own window again, as it was.
        QVERIFY(box.isWindow());
        QVERIFY(!box.isVisible());
    }

    // A file dialog in the frame is as large as it would be on its own.
    void aFileDialogInTheFrameKeepsItsSize() {
        QWidget parent;
        QFileDialog dialog(&parent);
        const QSize hint = dialog.sizeHint();
        QSize shown;
        QTimer::singleShot(0, this, [&] {
            shown = dialog.size();
            dialog.reject();
        });
        QCOMPARE(execInFrame(dialog), int(QDialog::Rejected));
        QVERIFY2(shown.width() >= hint.width() && shown.height() >= hint.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height())));
    }

    void theCloseButtonAndTheKeysCloseTheFrame_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("close button") << false;
        QTest::newRow("Ctrl+Q in Text1") << true;
    }
    void theCloseButtonAndTheKeysCloseTheFrame() {
        QFETCH(bool, byKey);
        WindowFixture f;
        TitleBarFrame frame(f.window);
        f.window.show();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QApplication::setActiveWindow(&frame);
        if (byKey) {
            f.edit("Text1").setFocus();
            QTest::keyClick(&f.edit("Text1"), Qt::Key_Q, Qt::ControlModifier);
        } else {
            QTest::mouseClick(&frame.closeButton(), Qt::LeftButton);
        }
        QVERIFY(!frame.isVisible());
    }
};

QTEST_MAIN(tst_titlebarframe)
#include "tst_titlebarframe.moc"
