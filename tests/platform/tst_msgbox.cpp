/*
 * Opens real message boxes with short and very long texts, then checks their place on the screen,
 * their scrolling and the answer they give. A box holds up its caller until it is answered, so a
 * timer started beforehand looks at it from inside its event loop, fills a Seen and answers it.
 * The test compares that record once the answer is back. Each case runs through MsgBox, which
 * returns the answer, and through MsgBoxThen beneath a NestedWait, which hands it to a callback.
 */
#include "platform/MsgBox.h"
#include "platform/NestedWait.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <functional>

// A box of the program fits the screen whatever the length of its text: a
// text too long for it scrolls, and every button stays within reach and
// answers as in a box of a short text.

namespace {

struct Seen {
    bool shown = false;
    bool fits = false;
    bool scrolls = false;
    bool buttonReached = false;
};

// Looks at the box in front once it is shown, then gives it the answer:
// a click on the button `button` names ("Retry", "OK"...), or Escape when
// empty.
void AnswerTheBox(QTimer *look, Seen *seen, const QString &button)
{
    look->setInterval(20);
    QObject::connect(look, &QTimer::timeout, look, [look, seen, button] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        // Stopped before the answer is given, so that no later tick overwrites the record or
        // answers a second box.
        look->stop();
        seen->shown = true;
        // The frame counts too: a title bar or border off the screen fails the check.
        seen->fits = box->screen()->availableGeometry().contains(box->frameGeometry());
        const auto *text = box->findChild<QScrollArea *>();
        // The maximum is 0 when the whole text is in view; a box with no scroll area counts as not
        // scrolling.
        seen->scrolls = text && text->verticalScrollBar()->maximum() > 0;
        QAbstractButton *target = nullptr;
        for (QAbstractButton *b : box->findChildren<QAbstractButton *>()) {
            if (b->text().remove(QLatin1Char('&')) == button)
                target = b;
        }
        // A button pushed past the edge of the box still reports itself visible, so its rectangle
        // is also checked in the box's coordinates.
        seen->buttonReached = target && target->isVisible()
                           && box->rect().contains(QRect(target->mapTo(box, QPoint(0, 0)), target->size()));
        if (target)
            QTest::mouseClick(target, Qt::LeftButton);
        else
            QTest::keyClick(box, Qt::Key_Escape);
    });
    look->start();
}

QString LongText(int lines)
{
    QStringList text;
    for (int i = 1; i <= lines; ++i)
        text << QStringLiteral("page%1.htm : écriture impossible").arg(i, 5, 10, QLatin1Char('0'));
    return text.join(QLatin1Char('\n'));
}

}

class TestMsgBox : public QObject
{
    Q_OBJECT

private slots:
    void init() { MessageBoxSeam::install(nullptr); }

    void boxFitsTheScreen_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("button");   // "" Escape
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("scrolls");
        QTest::addColumn<bool>("later");   // MsgBoxThen under a wait
        for (const bool later : {false, true}) {
            const char *how = later ? ", beneath a wait" : "";
            QTest::addRow("short, OK%s", how) << 2 << int(MsgStyle::OKOnly) << "OK" << int(MsgAnswer::OK) << false << later;
            QTest::addRow("thousands of lines, OK%s", how)
                << 3000 << int(MsgStyle::OKOnly | MsgStyle::Exclamation) << "OK" << int(MsgAnswer::OK) << true << later;
            QTest::addRow("thousands of lines, Retry%s", how)
                << 3000 << int(MsgStyle::RetryCancel) << "Retry" << int(MsgAnswer::Retry) << true << later;
            QTest::addRow("thousands of lines, Escape%s", how)
                << 3000 << int(MsgStyle::YesNoCancel) << "" << int(MsgAnswer::Cancel) << true << later;
            QTest::addRow("thousands of lines, the one button by Escape%s", how)
                << 3000 << int(MsgStyle::OKOnly) << "" << int(MsgAnswer::OK) << true << later;
        }
    }

    void boxFitsTheScreen()
    {
        QFETCH(int, lines);
        QFETCH(int, style);
        QFETCH(QString, button);
        QFETCH(int, answer);
        QFETCH(bool, scrolls);
        QFETCH(bool, later);
        QWidget window;
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Declared before the timer, whose handler keeps a pointer to it, and so destroyed after
        // it.
        Seen seen;
        QTimer look;
        AnswerTheBox(&look, &seen, button);
        // -1 stands for "not answered yet"; the wait below ends when the callback replaces it.
        int given = -1;
        if (later) {
            const NestedWait wait;
            MsgBoxThen(&window, LongText(lines), style, QString(), [&given](int a) { given = a; });
            QTRY_VERIFY(given != -1);
        } else {
            given = MsgBox(LongText(lines), style);
        }
        QVERIFY(seen.shown);
        QVERIFY(seen.fits);
        QCOMPARE(seen.scrolls, scrolls);
        if (!button.isEmpty())
            QVERIFY(seen.buttonReached);
        QCOMPARE(given, answer);
        // Waits for the box to go, or the next row's timer could find this one still in front.
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestMsgBox)
#include "tst_msgbox.moc"
