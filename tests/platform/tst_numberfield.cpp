// Display: Xvfb

#include "platform/NumberField.h"
#include "platform/NumberFormat.h"
#include "platform/ProgramDialog.h"
#include "platform/UserText.h"
#include "support/MessageBoxRecorder.h"
#include "support/ShowActive.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLocale>
#include <QShortcut>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A right click as the user gives it: through the window, so that the
// widget under the mouse gets its context menu (on the press, here) and the
// release goes to the menu that opened.
void rightClick(QWidget *w)
{
    QWidget *window = w->window();
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, w->mapTo(window, w->rect().center()));
}

// A window with a number field above another field.
struct FieldWindow {
    QWidget window;
    NumberField *field = new NumberField(&window);
    QLineEdit *other = new QLineEdit(&window);
    FieldWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
    }
};

QMenu *openMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// An entry of the field's own menu by its text ("Paste", "Select All").
QAction *entryOf(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions()) {
        if (QString(a->text()).remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0) == text)
            return a;
    }
    return nullptr;
}

// Paste, chosen in the field's own menu opened by a right click.
void pasteFromMenu(QWidget *f)
{
    rightClick(f);
    QMenu *menu = openMenu();
    QVERIFY(menu);
    QAction *paste = entryOf(menu, QStringLiteral("Paste"));
    QVERIFY(paste);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    QTRY_VERIFY(!menu->isVisible());
}

}

class TestNumberField : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A locale with "," as decimal separator must change nothing.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void format_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two decimals") << 12.5 << "######.##" << "12.5";
        QTest::newRow("whole") << 12.0 << "######.##" << "12";
        QTest::newRow("rounded") << 0.456 << "######.##" << "0.46";
        QTest::newRow("rounded up") << 19.999 << "######.##" << "20";
        QTest::newRow("guarantee") << 24.4 << "###" << "24";
        QTest::newRow("minimum stock") << 3.0 << "######" << "3";
        QTest::newRow("tax") << 5.5 << "###.##" << "5.5";
        QTest::newRow("forced decimals") << 3.0 << "0.00" << "3.00";
        QTest::newRow("negative") << -1.25 << "######.##" << "-1.25";
        QTest::newRow("no minus zero") << -0.001 << "######.##" << "0";
        QTest::newRow("zero") << 0.0 << "######.##" << "0";
        QTest::newRow("large") << 123456.78 << "######.##" << "123456.78";
        QTest::newRow("wider than the format") << 1500000.0 << "######.##" << "1500000";
        QTest::newRow("half up on 15 digits") << 2.5 + 7 * 2.5 / 100 << "######.##" << "2.68";
        QTest::newRow("half away from zero") << -0.125 << "######.##" << "-0.13";
        QTest::newRow("half to whole") << 2.5 << "###" << "3";
        QTest::newRow("carry") << 99.995 << "######.##" << "100";
        QTest::newRow("small") << 0.004 << "######.##" << "0";
        QTest::newRow("small half") << 0.005 << "######.##" << "0.01";
    }

    void format()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, shown);
        QCOMPARE(FormatNumber(value, pattern), shown);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "12.50" << true << 12.5;
        QTest::newRow("blanks") << " 7 " << true << 7.0;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("trailing point") << "3." << true << 3.0;
        QTest::newRow("negative") << "-2" << true << -2.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("comma") << "12,5" << false << 0.0;
        QTest::newRow("exponent") << "1e3" << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("minus alone") << "-" << false << 0.0;
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        double v = 0;
        QCOMPARE(ParseNumberText(text, &v), ok);
        if (ok)
            QCOMPARE(v, value);
    }

    void parseWholeNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        QTest::newRow("whole") << " 7 " << true << qint64(7);
        QTest::newRow("point zero") << "-3.0" << true << qint64(-3);
        QTest::newRow("largest") << "1000000000000000" << true << qint64(1000000000000000);
        QTest::newRow("too large") << "1000000000000001" << false << qint64(0);
        QTest::newRow("fraction") << "2.5" << false << qint64(0);
        QTest::newRow("no number") << "1e3" << false << qint64(0);
    }

    void parseWholeNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        qint64 v = 0;
        QCOMPARE(ParseWholeNumberText(text, &v), ok);
        if (ok)
            QCOMPARE(v, value);
    }

    void valueAndSignal()
    {
        NumberField f;
        QSignalSpy changed(&f, &NumberField::ValueChanged);
        QVERIFY(f.ValueIsNull());
        QCOMPARE(f.Value(), 0.0);
        f.SetValue(12.345);
        QCOMPARE(f.Text(), QStringLiteral("12.35"));
        QCOMPARE(f.Value(), 12.35);
        QVERIFY(!f.ValueIsNull());
        QCOMPARE(changed.count(), 1);
        f.SetValue(12.35);                       // same value: no change
        QCOMPARE(changed.count(), 1);
        f.SetText(QStringLiteral("12.50"));      // a stored text
        QCOMPARE(f.Text(), QStringLiteral("12.5"));
        QCOMPARE(changed.count(), 2);
        f.SetText(QStringLiteral("rubbish"));
        QVERIFY(f.ValueIsNull());
        QCOMPARE(f.Text(), QString());
        QCOMPARE(changed.count(), 3);
        f.SetValue(0);
        QVERIFY(!f.ValueIsNull());               // zero is a value, not empty
        QCOMPARE(changed.count(), 4);
        f.SetNull();
        QVERIFY(f.ValueIsNull());
        QCOMPARE(changed.count(), 5);
    }

    // A handler that sets another field runs inside the setter.
    void handlersChain()
    {
        NumberField a, b;
        connect(&a, &NumberField::ValueChanged, &b, [&]() { b.SetValue(a.Value() * 2); });
        a.SetValue(3);
        QCOMPARE(b.Value(), 6.0);
    }

    void typing_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("comma becomes point") << "######.##" << "12,5" << "12.5";
        QTest::newRow("letters refused") << "######.##" << "4a2" << "42";
        QTest::newRow("six digits and two decimals") << "######.##" << "123456.78" << "123456.78";
        QTest::newRow("a second point refused") << "######.##" << "1.2.3" << "1.23";
    }

    void typing()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        NumberField f;
        f.SetDisplayFormat(pattern);
        QSignalSpy changed(&f, &NumberField::ValueChanged);
        QTest::keyClicks(&f, keys);
        QCOMPARE(f.Text(), shown);
        QCOMPARE(f.Value(), shown.toDouble());
        QVERIFY(changed.count() >= 1);
    }

    // What does not fit the display format is never cut to fit: the field
    // takes every digit typed, keeps the value it held until the entry ends,
    // then refuses the entry whole, says so and shows that value again. So
    // too for an entry that is no number. A "," pasted is taken as a ","
    // typed.
    void entryThatDoesNotFit_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("before");   // given by code ("": empty)
        QTest::addColumn<QString>("keys");     // typed over the whole text
        QTest::addColumn<QString>("after");    // once the entry ended
        QTest::addColumn<QString>("refused");  // the box's key, "" none
        QTest::addColumn<bool>("pasted");      // keys pasted (Ctrl+V) rather than typed
        QTest::newRow("seventh digit, empty field")
            << "######.##" << "" << "1234567.899" << "" << "num1" << false;
        QTest::newRow("seventh digit, the value kept") << "######.##" << "10" << "1234567" << "10" << "num1" << false;
        QTest::newRow("third decimal") << "######.##" << "10" << "1.234" << "10" << "num1" << false;
        QTest::newRow("negative, seventh digit") << "######.##" << "-3" << "-1234567" << "-3" << "num1" << false;
        QTest::newRow("zeros around fit") << "######.##" << "10" << "000123456.7800" << "123456.78" << "" << false;
        QTest::newRow("a point in a whole-number field") << "###" << "24" << "2.5" << "24" << "num2" << false;
        QTest::newRow("fourth digit of the guarantee") << "###" << "24" << "1000" << "24" << "num2" << false;
        QTest::newRow("minimum stock") << "######" << "" << "1234567" << "" << "num2" << false;
        QTest::newRow("tax") << "###.##" << "5.5" << "1000" << "5.5" << "num1" << false;
        QTest::newRow("emptied") << "######.##" << "10" << "" << "" << "" << false;
        QTest::newRow("a minus alone") << "######.##" << "10" << "-" << "10" << "num3" << false;
        QTest::newRow("a point alone") << "######.##" << "10" << "." << "10" << "num3" << false;
        QTest::newRow("a minus alone, empty field") << "###" << "" << "-" << "" << "num3" << false;
        QTest::newRow("comma typed") << "######.##" << "10" << "12,50" << "12.5" << "" << false;
        QTest::newRow("comma pasted") << "######.##" << "10" << "12,50" << "12.5" << "" << true;
        QTest::newRow("pasted, third decimal") << "######.##" << "10" << "1,234" << "10" << "num1" << true;
    }

    void entryThatDoesNotFit()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, before);
        QFETCH(QString, keys);
        QFETCH(QString, after);
        QFETCH(QString, refused);
        QFETCH(bool, pasted);
        MessageBoxRecorder boxes;
        QWidget window;
        auto *f = new NumberField(&window);
        auto *other = new QLineEdit(&window);
        f->SetDisplayFormat(pattern);
        f->SetText(before);
        QVERIFY(ShowActive(window));
        f->setFocus();
        QList<double> handedOn;
        connect(f, &NumberField::ValueChanged, f, [&] { handedOn << (f->ValueIsNull() ? -1e9 : f->Value()); });
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(f, Qt::Key_Delete);
        // What the field shows while the entry lasts: the point for a comma.
        QString shown = keys;
        shown.replace(QLatin1Char(','), QLatin1Char('.'));
        if (pasted) {
            QGuiApplication::clipboard()->setText(keys);
            QCOMPARE(QGuiApplication::clipboard()->text(), keys);
            QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(f, keys);
        }
        QCOMPARE(f->text(), shown);
        if (!refused.isEmpty()) {
            // While it is typed the field holds the value it had, and no
            // value cut to fit was ever handed on.
            QCOMPARE(f->Text(), before);
            QCOMPARE(f->ValueIsNull(), before.isEmpty());
            QCOMPARE(f->Value(), before.toDouble());
            if (!handedOn.isEmpty())
                QCOMPARE(handedOn.last(), before.isEmpty() ? -1e9 : before.toDouble());
            QVERIFY(!handedOn.contains(123456.89));
        }
        // The entry ends as the focus moves on.
        other->setFocus();
        QVERIFY(other->hasFocus());
        QCOMPARE(f->text(), after);
        QCOMPARE(f->Text(), after);
        QCOMPARE(f->ValueIsNull(), after.isEmpty());
        QCOMPARE(f->Value(), after.toDouble());
        if (refused.isEmpty()) {
            QCOMPARE(boxes.count(), 0);
            return;
        }
        QCOMPARE(boxes.count(), 1);
        const NumberFormat format = NumberFormat::parse(pattern);
        QCOMPARE(boxes.last().text, UserText::key(refused, {shown, QString::number(format.intDigits),
                                                            QString::number(format.decimals)})
                                        .text());
        QVERIFY(boxes.last().text.contains(shown));
        QCOMPARE(boxes.last().style, MsgStyle::OKOnly | MsgStyle::Exclamation);
        // Back in the field, the next entry starts from that value again.
        f->setFocus();
        QTest::keyClick(f, Qt::Key_End);
        QTest::keyClicks(f, QStringLiteral("1"));
        QTest::keyClick(f, Qt::Key_Return);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(f->Text(), FormatNumber((after + QLatin1Char('1')).toDouble(), pattern));
    }

    // A paste is the same text typed, blanks around it aside (a "," becomes
    // "."): what does not fit is refused when the entry ends. A paste that
    // makes no number is refused at once: its box, and the field keeps the
    // value it had. Pasted for real, from the clipboard, by Ctrl+V or by the
    // entry of the field's own menu. (Both used to do nothing and say
    // nothing: the blanks made the paste no number, and a paste that was no
    // number was dropped.)
    void pastes_data()
    {
        QTest::addColumn<QString>("way");        // "Ctrl+V" or "menu"
        QTest::addColumn<QString>("before");     // given by code
        QTest::addColumn<bool>("over");          // over the whole text, or at its end
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");      // right after the paste
        QTest::addColumn<QString>("refused");    // the box's key at the paste, "" none
        QTest::addColumn<QString>("after");      // once the entry ended
        QTest::addColumn<QString>("refusedAtEnd");
        for (const char *way : {"Ctrl+V", "menu"}) {
            const QString w = QString::fromLatin1(way);
            QTest::addRow("%s, blanks around", way) << w << "10" << true << " 12,50 " << "12.50" << "" << "12.5" << "";
            QTest::addRow("%s, digit groups", way) << w << "10" << true << "1 234,50" << "10" << "num3" << "10" << "";
            QTest::addRow("%s, letters", way) << w << "10" << true << "abc" << "10" << "num3" << "10" << "";
        }
        QTest::newRow("tab and line break around") << "Ctrl+V" << "10" << true << "\t7\n" << "7" << "" << "7" << "";
        QTest::newRow("blanks around, after the digits typed") << "Ctrl+V" << "3" << false << " 4 " << "34" << "" << "34" << "";
        QTest::newRow("blanks alone, over the text") << "Ctrl+V" << "10" << true << "  " << "" << "" << "" << "";
        QTest::newRow("a number then letters") << "Ctrl+V" << "10" << true << "12a" << "10" << "num3" << "10" << "";
        QTest::newRow("letters after the digits") << "Ctrl+V" << "3" << false << "x" << "3" << "num3" << "3" << "";
        QTest::newRow("blanks around, seventh digit")
            << "Ctrl+V" << "10" << true << " 1234567 " << "1234567" << "" << "10" << "num1";
    }

    void pastes()
    {
        QFETCH(QString, way);
        QFETCH(QString, before);
        QFETCH(bool, over);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QFETCH(QString, refused);
        QFETCH(QString, after);
        QFETCH(QString, refusedAtEnd);
        MessageBoxRecorder boxes;
        FieldWindow w;
        QWidget &window = w.window;
        NumberField *f = w.field;
        QLineEdit *other = w.other;
        f->SetText(before);
        QVERIFY(ShowActive(window));
        f->setFocus();
        QList<double> handedOn;
        connect(f, &NumberField::ValueChanged, f, [&] { handedOn << (f->ValueIsNull() ? -1e9 : f->Value()); });
        QTest::keyClick(f, over ? Qt::Key_A : Qt::Key_End, over ? Qt::ControlModifier : Qt::NoModifier);
        QGuiApplication::clipboard()->setText(pasted);
        QCOMPARE(QGuiApplication::clipboard()->text(), pasted);
        if (way == QLatin1String("Ctrl+V")) {
            QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
        } else {
            pasteFromMenu(f);
        }
        QCOMPARE(f->text(), shown);
        if (refused.isEmpty()) {
            QCOMPARE(boxes.count(), 0);
        } else {
            QCOMPARE(boxes.count(), 1);
            const NumberFormat format = NumberFormat::parse(f->DisplayFormat());
            // The box names what was pasted.
            QCOMPARE(boxes.last().text, UserText::key(refused, {pasted.trimmed(), QString::number(format.intDigits),
                                                                QString::number(format.decimals)})
                                            .text());
            QCOMPARE(boxes.last().style, MsgStyle::OKOnly | MsgStyle::Exclamation);
            // Nothing else was ever handed on, and the field is as it was.
            QCOMPARE(handedOn, QList<double>());
            QCOMPARE(f->Value(), before.toDouble());
            QCOMPARE(f->selectedText(), over ? before : QString());
            QCOMPARE(f->cursorPosition(), int(before.size()));
        }
        // The entry ends as the focus moves on.
        other->setFocus();
        QVERIFY(other->hasFocus());
        QCOMPARE(f->text(), after);
        QCOMPARE(f->ValueIsNull(), after.isEmpty());
        QCOMPARE(f->Value(), after.toDouble());
        QCOMPARE(boxes.count(), refused.isEmpty() && refusedAtEnd.isEmpty() ? 0 : 1);
        if (!refusedAtEnd.isEmpty())
            QVERIFY2(boxes.last().text.contains(shown), qPrintable(boxes.dump()));
    }

    // A paste that makes no number, while an entry is being typed, leaves
    // the field as it was just before the paste: the text typed, the cursor
    // or the selection, and the entry still pending, which ends afterwards
    // as it would have (taken, or refused when it does not fit). Pasted for
    // real: Ctrl+V, Shift+Insert, the field's menu, a middle click from the
    // selection. (The paste used to end the entry with it: "13" typed and
    // "abc" pasted named "13abc" and brought the field back to its saved
    // value.)
    void refusedPasteKeepsTheEntryTyped_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("typed");      // over the value 10 given by code
        QTest::addColumn<bool>("over");          // pasted over the text typed (selected), or at its end
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("named");      // by the box
        QTest::addColumn<QString>("after");      // once the entry ended
        QTest::addColumn<bool>("refusedAtEnd");
        for (const char *way : {"Ctrl+V", "Shift+Insert", "menu", "middle click"}) {
            const QString w = QString::fromLatin1(way);
            QTest::addRow("%s, at the end of a number", way) << w << "13" << false << "abc" << "abc" << "13" << false;
            QTest::addRow("%s, over a number", way) << w << "13" << true << " 1 234,50 " << "1 234,50" << "13" << false;
        }
        QTest::newRow("Ctrl+V, over an entry too wide") << "Ctrl+V" << "1234567" << true << "x" << "x" << "10" << true;
        QTest::newRow("middle click, after an entry too wide")
            << "middle click" << "1234567" << false << "x" << "x" << "10" << true;
        // The box does not call "-5" no number.
        QTest::newRow("Ctrl+V, a number that makes none with the text")
            << "Ctrl+V" << "13" << false << "-5" << "13-5" << "13" << false;
    }

    void refusedPasteKeepsTheEntryTyped()
    {
        QFETCH(QString, way);
        QFETCH(QString, typed);
        QFETCH(bool, over);
        QFETCH(QString, pasted);
        QFETCH(QString, named);
        QFETCH(QString, after);
        QFETCH(bool, refusedAtEnd);
        QClipboard *clipboard = QGuiApplication::clipboard();
        const bool middle = way == QLatin1String("middle click");
        if (middle && !clipboard->supportsSelection())
            QSKIP("this platform has no selection to paste by a middle click");
        MessageBoxRecorder boxes;
        FieldWindow w;
        QWidget &window = w.window;
        NumberField *f = w.field;
        QLineEdit *other = w.other;
        f->SetText(QStringLiteral("10"));
        QVERIFY(ShowActive(window));
        f->setFocus();
        QList<double> handedOn;
        connect(f, &NumberField::ValueChanged, f, [&] { handedOn << (f->ValueIsNull() ? -1e9 : f->Value()); });
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f, typed);
        if (over)
            QTest::keyClick(f, Qt::Key_Home, Qt::ShiftModifier);
        const QList<double> typedOn = handedOn;
        int cursor = f->cursorPosition();
        const QString pending = f->Text();
        // The text pasted, held by the clipboard or by the selection.
        if (middle)
            clipboard->setText(pasted, QClipboard::Selection);
        else
            clipboard->setText(pasted);
        if (way == QLatin1String("Ctrl+V")) {
            QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
        } else if (way == QLatin1String("Shift+Insert")) {
            QTest::keyClick(f, Qt::Key_Insert, Qt::ShiftModifier);
        } else if (way == QLatin1String("menu")) {
            pasteFromMenu(f);
        } else {
            // The press puts the cursor where it lands (the selection goes),
            // the release pastes there.
            const QPoint at(f->width() - 4, f->height() / 2);
            QTest::mousePress(f, Qt::MiddleButton, {}, at);
            QVERIFY(!f->hasSelectedText());
            cursor = f->cursorPosition();
            QTest::mouseRelease(f, Qt::MiddleButton, {}, at);
        }
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, UserText::key(QStringLiteral("num3"), {named}).text());
        QCOMPARE(f->text(), typed);
        QCOMPARE(f->selectedText(), over && !middle ? typed : QString());
        QCOMPARE(f->cursorPosition(), cursor);
        QCOMPARE(f->Text(), pending);
        QCOMPARE(handedOn, typedOn);
        QVERIFY(f->hasFocus());

        // The entry is still being typed: a key goes on with it, and leaving
        // the field ends it.
        QTest::keyClick(f, Qt::Key_End);
        QTest::keyClick(f, Qt::Key_Backspace);
        QTest::keyClicks(f, typed.right(1));
        QCOMPARE(f->text(), typed);
        other->setFocus();
        QVERIFY(other->hasFocus());
        QCOMPARE(f->text(), after);
        QCOMPARE(f->Value(), after.toDouble());
        QCOMPARE(boxes.count(), refusedAtEnd ? 2 : 1);
        if (refusedAtEnd)
            QVERIFY2(boxes.last().text.contains(typed), qPrintable(boxes.dump()));
    }

    // The same on the screen, where the box is a real window that takes the
    // focus from the field while it is read: that ends nothing. The entry
    // typed stays pending (one box only; an entry too wide is refused when
    // the field is left afterwards, not by the box), and Ctrl+Z undoes the
    // last typing as it would have before the paste. (The box used to end
    // the entry: "1234567" and "abc" gave two boxes stacked and the typing
    // was lost; "13" was taken at once. And the field was put back by
    // giving it its text again, which emptied its undo history.)
    void refusedPasteOnTheScreen_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("typed");      // over the value 10 given by code
        QTest::addColumn<QString>("then");       // "leave" the field, or "undo"
        QTest::addColumn<QString>("after");
        for (const char *way : {"Ctrl+V", "Shift+Insert", "menu", "middle click"}) {
            const QString w = QString::fromLatin1(way);
            QTest::addRow("%s, an entry too wide, then leave", way) << w << "1234567" << "leave" << "10";
            QTest::addRow("%s, a number, then leave", way) << w << "13" << "leave" << "13";
            QTest::addRow("%s, a number, then Ctrl+Z", way) << w << "13" << "undo" << "10";
        }
    }

    void refusedPasteOnTheScreen()
    {
        QFETCH(QString, way);
        QFETCH(QString, typed);
        QFETCH(QString, then);
        QFETCH(QString, after);
        QVERIFY(!MessageBoxSeam::installed());
        FieldWindow w;
        QWidget &window = w.window;
        NumberField *f = w.field;
        f->SetText(QStringLiteral("10"));
        QVERIFY(ShowActive(window));
        f->setFocus();
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f, typed);
        const QString pending = f->Text();
        QClipboard *clipboard = QGuiApplication::clipboard();
        QVERIFY(clipboard->supportsSelection());
        clipboard->setText(QStringLiteral("abc"), way == QLatin1String("middle click") ? QClipboard::Selection
                                                                                      : QClipboard::Clipboard);
        // Each box is read once it has the focus (or has waited a second for
        // it), then closed by its button.
        struct Seen {
            QString text;
            bool fieldHadFocus;
            QString fieldText;
        };
        QList<Seen> boxes;
        QTimer reader;
        QElapsedTimer shown;
        reader.setInterval(10);
        connect(&reader, &QTimer::timeout, f, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) {
                shown.invalidate();
                return;
            }
            if (!shown.isValid())
                shown.start();
            if (QApplication::activeWindow() != box && shown.elapsed() < 1000)
                return;
            shown.invalidate();
            boxes << Seen{box->text(), f->hasFocus(), f->text()};
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        reader.start();
        if (way == QLatin1String("Ctrl+V")) {
            QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
        } else if (way == QLatin1String("Shift+Insert")) {
            QTest::keyClick(f, Qt::Key_Insert, Qt::ShiftModifier);
        } else if (way == QLatin1String("menu")) {
            pasteFromMenu(f);
        } else {
            const QPoint at(f->width() - 4, f->height() / 2);
            QTest::mouseClick(f, Qt::MiddleButton, {}, at);
        }
        QTRY_COMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, UserText::key(QStringLiteral("num3"), {QStringLiteral("abc")}).text());
        QVERIFY(!boxes.first().fieldHadFocus);   // the box had it
        QCOMPARE(boxes.first().fieldText, typed);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // The window gets the focus back, as the window manager gives it.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(f->hasFocus());
        QTest::qWait(100);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(f->text(), typed);
        QCOMPARE(f->Text(), pending);

        if (then == QLatin1String("undo")) {
            QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(f->text(), after);
        } else {
            // Still being typed: leaving the field ends it now (a box when
            // it is too wide).
            w.other->setFocus();
            QTRY_COMPARE(boxes.size(), typed.size() > 6 ? 2 : 1);
            if (boxes.size() == 2)
                QVERIFY2(boxes.last().text.contains(typed), qPrintable(boxes.last().text));
            QCOMPARE(f->text(), after);
        }
        QCOMPARE(f->Value(), after.toDouble());
    }

    // A drop that makes no number is refused as a drop: the text dragged
    // stays in the description it came from (a move would take it away),
    // the box names it, and the number field is as it was. A drop that makes
    // a number moves the text as ever. Dragged with the mouse. (The text
    // refused used to leave the description all the same.)
    void refusedDropLeavesTheTextWhereItWas_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("named");   // by the box, "" none
        QTest::addColumn<QString>("after");   // the number field's text
        QTest::newRow("letters") << "abc" << "abc" << "10";
        QTest::newRow("digit groups") << "1 234,50" << "1 234,50" << "10";
        QTest::newRow("a number that makes none with the figures there") << "-5" << "10-5" << "10";
        QTest::newRow("a number") << "42" << "" << "1042";
    }

    void refusedDropLeavesTheTextWhereItWas()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, named);
        QFETCH(QString, after);
        MessageBoxRecorder boxes;
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *f = new NumberField(&window);
        auto *text = new QPlainTextEdit(&window);
        layout->addWidget(f);
        layout->addWidget(text);
        f->SetText(QStringLiteral("10"));
        const QString line = QStringLiteral("Prix: %1 net");
        text->setPlainText(line.arg(dragged) + QStringLiteral("\nseconde ligne"));
        const auto firstLine = [&] { return text->toPlainText().section(QLatin1Char('\n'), 0, 0); };
        window.resize(400, 300);
        QVERIFY(ShowActive(window));
        // The part dragged selected, and where it shows.
        const int start = int(line.indexOf(QLatin1Char('%')));
        QTextCursor selection = text->textCursor();
        selection.setPosition(start);
        const QRect first = text->cursorRect(selection);
        selection.setPosition(start + int(dragged.size()), QTextCursor::KeepAnchor);
        text->setTextCursor(selection);
        text->setFocus();
        const QPoint from = first.united(text->cursorRect(selection)).center();
        QWidget *source = text->viewport();
        // Over the end of the field's figures.
        const QPoint onto = source->mapFromGlobal(f->mapToGlobal(QPoint(f->width() - 4, f->height() / 2)));
        QList<double> handedOn;
        connect(f, &NumberField::ValueChanged, f, [&] { handedOn << f->Value(); });
        // The drag runs a loop of its own: the moves and the release come
        // while it runs.
        QTimer::singleShot(50, source, [&] {
            QTest::mouseMove(source, from + QPoint(20, 0));
            QTest::mouseMove(source, (from + onto) / 2);
            QTest::mouseMove(source, onto);
        });
        QTimer::singleShot(300, source, [&] {
            QTest::mouseMove(source, onto + QPoint(1, 0));
            QTest::mouseRelease(source, Qt::LeftButton, {}, onto + QPoint(1, 0));
        });
        QTest::mousePress(source, Qt::LeftButton, {}, from);
        QTest::mouseMove(source, from + QPoint(QApplication::startDragDistance() + 2, 0));
        QTRY_VERIFY(!QGuiApplication::mouseButtons());
        if (named.isEmpty()) {
            QTRY_COMPARE(f->text(), after);
            QCOMPARE(firstLine(), line.arg(QString()));
            QCOMPARE(boxes.count(), 0);
            return;
        }
        QTRY_COMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, UserText::key(QStringLiteral("num3"), {named}).text());
        QCOMPARE(firstLine(), line.arg(dragged));
        QCOMPARE(f->text(), after);
        QCOMPARE(handedOn, QList<double>());
    }

    // Enter ends the entry; after a refusal it does not also press the
    // window's default button.
    void enterAfterARefusal()
    {
        MessageBoxRecorder boxes;
        QDialog window;
        auto *f = new NumberField(&window);
        auto *ok = new QPushButton(QStringLiteral("OK"), &window);
        ok->setDefault(true);
        QSignalSpy pressed(ok, &QPushButton::clicked);
        QVERIFY(ShowActive(window));
        f->setFocus();
        QTest::keyClicks(f, QStringLiteral("1234567"));
        QTest::keyClick(f, Qt::Key_Return);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(f->text(), QString());
        QCOMPARE(pressed.count(), 0);
        QVERIFY(window.isVisible());
        QTest::keyClicks(f, QStringLiteral("123456"));
        QTest::keyClick(f, Qt::Key_Return);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(f->Text(), QStringLiteral("123456"));
        QCOMPARE(pressed.count(), 1);
    }

    // A value given by code is taken whole, even wider than the format, and
    // the end of an entry that did not change it refuses nothing.
    void valueGivenByCodeIsKept()
    {
        MessageBoxRecorder boxes;
        NumberField f;
        f.SetText(QStringLiteral("1500000.5"));
        QCOMPARE(f.Text(), QStringLiteral("1500000.5"));
        emit f.editingFinished();
        QCOMPARE(f.Text(), QStringLiteral("1500000.5"));
        f.setText(QStringLiteral("1234567.899"));
        QCOMPARE(f.Value(), 1234567.899);
        emit f.editingFinished();
        QCOMPARE(f.Text(), QStringLiteral("1234567.9"));
        QCOMPARE(boxes.count(), 0);
    }

    void fits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("fits");
        QTest::newRow("six and two") << "123456.78" << "######.##" << true;
        QTest::newRow("seven digits") << "1234567" << "######.##" << false;
        QTest::newRow("three decimals") << "1.234" << "######.##" << false;
        QTest::newRow("leading and trailing zeros") << "-00012.500" << "###.##" << true;
        QTest::newRow("a fraction, whole format") << "2.5" << "###" << false;
        QTest::newRow("point zero, whole format") << "25.0" << "###" << true;
        QTest::newRow("no number") << "abc" << "###" << true;
        QTest::newRow("empty") << "" << "###" << true;
    }

    void fits()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, fits);
        QCOMPARE(NumberFits(text, pattern), fits);
    }

    // A lone "-" is no number: refused when the entry ends, as any entry
    // that is not one (it used to empty the field without a word).
    void tidiedWhenEditingEnds()
    {
        MessageBoxRecorder boxes;
        NumberField f;
        QTest::keyClicks(&f, QStringLiteral("7."));
        QCOMPARE(f.Text(), QStringLiteral("7."));
        emit f.editingFinished();
        QCOMPARE(f.Text(), QStringLiteral("7"));
        f.clear();
        QTest::keyClicks(&f, QStringLiteral("-"));
        QVERIFY(f.ValueIsNull());
        emit f.editingFinished();
        QCOMPARE(f.Text(), QString());
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, UserText::key(QStringLiteral("num3"), QStringList{QStringLiteral("-")}).text());
    }

    // An entry ends before a command of the window acts, however it is
    // given; a refused entry gives its box, the field shows its value
    // again and the command does not run. An entry that fits reaches the
    // command.
    void commandsEndTheEntry_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("runs");
        const char *ways[] = {"click", "click, button without focus", "Alt shortcut", "Enter", "Escape",
                              "action shortcut", "QShortcut", "menu entry by the mouse", "menu entry by Enter",
                              "menu entry by its letter", "menu by Alt and its letter, entry by its letter",
                              "menu by Alt and its letter, entry by Alt and its letter"};
        for (const char *way : ways) {
            QTest::addRow("%s, refused", way) << QString::fromLatin1(way) << "1234567.899" << false;
            QTest::addRow("%s, fits", way) << QString::fromLatin1(way) << "12.5" << true;
        }
        QTest::addRow("Alt shortcut, no number") << "Alt shortcut" << "-" << false;
        // A letter that two entries share only moves to the first of them.
        QTest::addRow("menu, a letter two entries share") << "menu, a letter two entries share" << "1234567.899"
                                                          << false;
    }

    void commandsEndTheEntry()
    {
        QFETCH(QString, way);
        QFETCH(QString, keys);
        QFETCH(bool, runs);
        MessageBoxRecorder boxes;
        ProgramDialog window;
        auto *layout = new QVBoxLayout(&window);
        auto *bar = new QMenuBar(&window);
        // Its letter is no button's.
        QMenu *menu = bar->addMenu(QStringLiteral("Fic&hier"));
        QAction *fromMenu = menu->addAction(QStringLiteral("&Enregistrer"));
        menu->addAction(QStringLiteral("&Imprimer"));
        menu->addAction(QStringLiteral("&Importer"));
        layout->setMenuBar(bar);
        auto *f = new NumberField(&window);
        auto *ok = new QPushButton(QStringLiteral("&Valider"), &window);
        auto *cancel = new QPushButton(QStringLiteral("&Fermer"), &window);
        layout->addWidget(f);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        ok->setDefault(true);
        window.setCancelButton(cancel);
        if (way == QLatin1String("click, button without focus"))
            ok->setFocusPolicy(Qt::NoFocus);
        auto *action = new QAction(&window);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        window.addAction(action);
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), &window);
        // What each command saw of the field.
        QList<double> seen;
        const auto command = [&] { seen << f->Value(); };
        for (QPushButton *b : {ok, cancel})
            connect(b, &QPushButton::clicked, &window, command);
        connect(action, &QAction::triggered, &window, command);
        connect(fromMenu, &QAction::triggered, &window, command);
        connect(shortcut, &QShortcut::activated, &window, command);
        f->SetText(QStringLiteral("10"));
        QVERIFY(ShowActive(window));
        f->setFocus();
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f, keys);
        QVERIFY(f->hasFocus());

        if (way.startsWith(QLatin1String("click"))) {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else if (way == QLatin1String("Alt shortcut")) {
            QTest::keyClick(&window, Qt::Key_V, Qt::AltModifier);
            // Pressed by its shortcut, the button clicks a moment later.
            QTRY_VERIFY(!ok->isDown());
        } else if (way == QLatin1String("Enter")) {
            QTest::keyClick(f, Qt::Key_Return);
        } else if (way == QLatin1String("Escape")) {
            QTest::keyClick(f, Qt::Key_Escape);
        } else if (way == QLatin1String("action shortcut")) {
            QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        } else if (way == QLatin1String("QShortcut")) {
            QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
        } else {
            if (way.startsWith(QLatin1String("menu by Alt")))
                QTest::keyClick(&window, Qt::Key_H, Qt::AltModifier);
            else
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
            QTRY_VERIFY(menu->isVisible());
            QCOMPARE(QApplication::activePopupWidget(), menu);
            // The menu that opens leaves the entry as it is.
            QCOMPARE(boxes.count(), 0);
            QCOMPARE(f->text(), keys);
            if (way == QLatin1String("menu entry by the mouse")) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(fromMenu).center());
            } else if (way == QLatin1String("menu entry by Enter")) {
                menu->setActiveAction(fromMenu);
                QTest::keyClick(menu, Qt::Key_Return);
            } else if (way == QLatin1String("menu, a letter two entries share")) {
                QTest::keyClick(menu, Qt::Key_I);
                // Nothing chosen: the menu stays open and the entry pending.
                QVERIFY(menu->isVisible());
                QCOMPARE(menu->activeAction()->text(), QStringLiteral("&Imprimer"));
                QCOMPARE(boxes.count(), 0);
                QCOMPARE(f->text(), keys);
                QCOMPARE(seen, QList<double>{});
                QTest::keyClick(menu, Qt::Key_Escape);
                QTRY_VERIFY(!menu->isVisible());
                return;
            } else {
                // The letter typed into the open menu, as the keyboard sends
                // it there; Alt may still be held.
                QTest::keyClick(menu, Qt::Key_E, way.endsWith(QLatin1String("entry by Alt and its letter"))
                                                      ? Qt::AltModifier
                                                      : Qt::NoModifier);
            }
            QTRY_VERIFY(!menu->isVisible());
        }

        if (runs) {
            QCOMPARE(boxes.count(), 0);
            QCOMPARE(seen, QList<double>{12.5});
            QCOMPARE(f->text(), QStringLiteral("12.5"));
            return;
        }
        QCOMPARE(seen, QList<double>{});
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.last().text.contains(keys));
        QCOMPARE(f->text(), QStringLiteral("10"));
        QCOMPARE(f->Value(), 10.0);
        QVERIFY(window.isVisible());
        // Nothing left pending: the same way in now runs the command.
        QCoreApplication::processEvents();
        if (way.startsWith(QLatin1String("click"))) {
            QTest::mouseClick(ok, Qt::LeftButton);
            QCOMPARE(seen, QList<double>{10});
        }
    }

    // A right click in a field that holds an entry opens the field's own
    // menu and chooses nothing: no box, the entry stays as typed. That menu
    // edits the field (Select All here) and leaves the entry pending; a
    // menu of the window opened by a right click elsewhere chooses nothing
    // either, and its entry clicked is a command: it ends the entry first.
    // (The release of the right click used to count as a click on the
    // entry under it: the refusal box came.)
    void rightClickChoosesNothing_data()
    {
        QTest::addColumn<QString>("where");   // "field" or "label"
        QTest::newRow("the field's own menu") << "field";
        QTest::newRow("a menu of the window") << "label";
    }

    void rightClickChoosesNothing()
    {
        QFETCH(QString, where);
        MessageBoxRecorder boxes;
        ProgramDialog window;
        auto *layout = new QVBoxLayout(&window);
        auto *f = new NumberField(&window);
        auto *label = new QLabel(QStringLiteral("Prix"), &window);
        auto *other = new QLineEdit(&window);
        layout->addWidget(label);
        layout->addWidget(f);
        layout->addWidget(other);
        label->setContextMenuPolicy(Qt::CustomContextMenu);
        QMenu labelMenu(&window);
        QAction *command = labelMenu.addAction(QStringLiteral("&Imprimer"));
        connect(label, &QWidget::customContextMenuRequested, &window,
                [&](const QPoint &pos) { labelMenu.popup(label->mapToGlobal(pos)); });
        QList<double> seen;
        connect(command, &QAction::triggered, &window, [&] { seen << f->Value(); });
        f->SetText(QStringLiteral("10"));
        QVERIFY(ShowActive(window));
        f->setFocus();
        QTest::keyClick(f, Qt::Key_End);
        QTest::keyClicks(f, QStringLiteral("4567.899"));
        const QString keys = QStringLiteral("104567.899");
        QCOMPARE(f->text(), keys);

        rightClick(where == QLatin1String("field") ? static_cast<QWidget *>(f) : label);
        QMenu *menu = openMenu();
        QVERIFY(menu);
        QVERIFY(menu->isVisible());
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(f->text(), keys);
        QCOMPARE(f->Text(), QStringLiteral("10"));
        QCOMPARE(seen, QList<double>{});

        if (where == QLatin1String("field")) {
            QAction *all = entryOf(menu, QStringLiteral("Select All"));
            QVERIFY(all);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(all).center());
            QTRY_VERIFY(!menu->isVisible());
            QCOMPARE(f->selectedText(), keys);
            QCOMPARE(boxes.count(), 0);
            QVERIFY(f->hasFocus());
            // Still pending: it ends as the focus moves on.
            other->setFocus();
        } else {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(command).center());
            QTRY_VERIFY(!menu->isVisible());
            QCOMPARE(seen, QList<double>{});
        }
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().text.contains(keys), qPrintable(boxes.dump()));
        QCOMPARE(f->text(), QStringLiteral("10"));
    }
};

QTEST_MAIN(TestNumberField)
#include "tst_numberfield.moc"
