#include "platform/Modal.h"
#include "platform/ProgramDialog.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// A window whose input a run holds: nothing the user does reaches it but
// the controls the hold leaves open, it does not close, and a window it
// opens meanwhile takes input as usual. Afterwards everything works again.

namespace {

struct Window : ProgramDialog {
    QLineEdit *field;
    QPushButton *button;
    QPushButton *stop;
    QAction *action;
    Window()
    {
        resize(300, 200);
        field = new QLineEdit(this);
        field->setGeometry(10, 40, 120, 24);
        button = new QPushButton(QStringLiteral("Go"), this);
        button->setGeometry(10, 80, 80, 28);
        stop = new QPushButton(QStringLiteral("Stop"), this);
        stop->setGeometry(100, 80, 80, 28);
        auto *bar = new QMenuBar(this);
        action = bar->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Quit"));
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        addAction(action);
    }
    int stops = 0;

protected:
    void stopRun() override { ++stops; }
};

// Shows the window and makes it the active one, as the user's click would.
void ShowActive(Window &w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
}

}

class TestInputHold : public QObject
{
    Q_OBJECT

private slots:
    void heldWindowTakesNothing()
    {
        TestEnv env;
        Window w;
        ShowActive(w);
        QSignalSpy clicked(w.button, &QPushButton::clicked);
        QSignalSpy stopped(w.stop, &QPushButton::clicked);
        QSignalSpy triggered(w.action, &QAction::triggered);
        QString typedInQuestion;
        w.button->setFocus();
        QTRY_VERIFY(w.button->hasFocus());
        {
            const InputHold hold(&w, {w.stop});
            QVERIFY(w.inputHeld());
            QTest::keyClicks(w.field, QStringLiteral("abc"));
            // A click gives no focus either (the application gives it
            // before any filter sees the click): keys typed after the hold
            // go where they went before it.
            QTest::mouseClick(w.field, Qt::LeftButton);
            QVERIFY(w.button->hasFocus());
            QTest::mouseClick(w.button, Qt::LeftButton);
            QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
            QTest::mouseClick(w.stop, Qt::LeftButton);
            QVERIFY(w.stop->hasFocus());
            QTest::mouseClick(w.field, Qt::LeftButton);
            QVERIFY(w.stop->hasFocus());
            w.close();
            w.reject();
            w.accept();
            QVERIFY(w.isVisible());
            QCOMPARE(w.field->text(), QString());
            QCOMPARE(clicked.count(), 0);
            QCOMPARE(triggered.count(), 0);
            QCOMPARE(stopped.count(), 1);

            // A question the run asks takes its answer.
            ModalSeam::push([&](QDialog *d) {
                auto *line = d->findChild<QLineEdit *>();
                QTest::keyClicks(line, QStringLiteral("yes"));
                typedInQuestion = line->text();
                d->accept();
            });
            ProgramDialog question(&w);
            new QLineEdit(&question);
            QCOMPARE(ShowModal(&question), int(QDialog::Accepted));
            QCOMPARE(typedInQuestion, QStringLiteral("yes"));
        }
        QVERIFY(!w.inputHeld());
        w.activateWindow();
        QTRY_VERIFY(w.isActiveWindow());
        QTest::mouseClick(w.field, Qt::LeftButton);
        QVERIFY(w.field->hasFocus());
        QTest::keyClicks(w.field, QStringLiteral("abc"));
        QCOMPARE(w.field->text(), QStringLiteral("abc"));
        QTest::mouseClick(w.button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(triggered.count(), 1);
        w.close();
        QVERIFY(!w.isVisible());
    }

    // The keyboard focus stays out of held controls: Tab and Shift+Tab from
    // an open control go only to open ones, and an open control that
    // disables itself passes its focus to no held one. Afterwards Tab
    // reaches every control again.
    void focusStaysOutOfHeldControls()
    {
        TestEnv env;
        Window w;
        ShowActive(w);
        const auto heldHasFocus = [&w] { return w.field->hasFocus() || w.button->hasFocus(); };
        w.stop->setFocus();
        QTRY_VERIFY(w.stop->hasFocus());
        {
            const InputHold hold(&w, {w.stop});
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QVERIFY(!heldHasFocus());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
                QVERIFY(!heldHasFocus());
            }
            QVERIFY(w.stop->hasFocus());
            // Stop disables itself as it is pressed.
            w.stop->setEnabled(false);
            QVERIFY(!heldHasFocus());
            QTest::keyClick(&w, Qt::Key_Tab);
            QVERIFY(!heldHasFocus());
            w.stop->setEnabled(true);
        }
        {
            // Two open controls: Shift+Tab goes from one to the other, past the held button.
            const InputHold hold(&w, {w.stop, w.field});
            w.stop->setFocus();
            QTest::keyClick(w.stop, Qt::Key_Backtab);
            QVERIFY(w.field->hasFocus());
        }
        QCOMPARE(w.field->focusPolicy(), Qt::StrongFocus);
        w.stop->setFocus();
        QTest::keyClick(w.stop, Qt::Key_Backtab);
        QVERIFY(w.button->hasFocus());
    }

    // A hold that closing stops: the close box (or code) stops the run at
    // once, and the window closes when the hold ends, not before.
    void closingStopsTheRun()
    {
        TestEnv env;
        Window w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QSignalSpy finished(&w, &QDialog::finished);
        {
            const InputHold hold(&w, {}, InputHold::CloseStopsRun);
            QVERIFY(!w.closePending());
            w.close();
            QCOMPARE(w.stops, 1);
            QVERIFY(w.closePending());
            w.accept();
            QCOMPARE(w.stops, 1);
            QCoreApplication::processEvents();
            QVERIFY(w.isVisible());
            QCOMPARE(finished.count(), 0);
        }
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.closePending());

        // Without a close asked for, the hold's end leaves the window open.
        w.show();
        {
            const InputHold hold(&w, {}, InputHold::CloseStopsRun);
        }
        QCoreApplication::processEvents();
        QVERIFY(w.isVisible());
        QCOMPARE(w.stops, 1);
    }

    // Holds nest, and a window held twice takes input only when both end.
    void holdsNest()
    {
        TestEnv env;
        Window w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto outer = std::make_unique<InputHold>(&w);
        {
            const InputHold inner(&w);
        }
        QVERIFY(w.inputHeld());
        QTest::keyClicks(w.field, QStringLiteral("x"));
        QCOMPARE(w.field->text(), QString());
        outer.reset();
        QTest::keyClicks(w.field, QStringLiteral("x"));
        QCOMPARE(w.field->text(), QStringLiteral("x"));
    }
};

QTEST_MAIN(TestInputHold)
#include "tst_inputhold.moc"
