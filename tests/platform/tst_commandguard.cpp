// Display: Xvfb

#include "platform/NumberField.h"
#include "platform/ProgramDialog.h"
#include "platform/SpreadGrid.h"
#include "support/MessageBoxRecorder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window on the dialog base with the three kinds of entries and a command
// given every way: Valider (Alt+V, the default button), an action (Ctrl+S),
// a QShortcut (Ctrl+G) and a menu entry (Fichier > Enregistrer). Each run of
// the command notes what it read of the entries.
struct EntriesWindow {
    struct Seen {
        QString cell;
        QString list;
        double number = 0;
        bool operator==(const Seen &o) const { return cell == o.cell && list == o.list && number == o.number; }
    };

    ProgramDialog window;
    QMenuBar *bar = new QMenuBar(&window);
    QMenu *menu = bar->addMenu(QStringLiteral("Fic&hier"));
    QAction *fromMenu = menu->addAction(QStringLiteral("&Enregistrer"));
    SpreadGrid *grid = new SpreadGrid(&window);
    QComboBox *list = new QComboBox(&window);
    NumberField *number = new NumberField(&window);
    QPushButton *ok = new QPushButton(QStringLiteral("&Valider"), &window);
    QAction *action = new QAction(&window);
    QShortcut *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), &window);
    QList<Seen> seen;

    EntriesWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setMenuBar(bar);
        layout->addWidget(grid);
        layout->addWidget(list);
        layout->addWidget(number);
        layout->addWidget(ok);
        grid->SetMaxCols(2);
        grid->SetMaxRows(2);
        grid->SetText(1, 1, QStringLiteral("Nom"));
        // Column 2 refuses a text that starts with "!".
        grid->SetColEntryCheck(2, [](const QString &text) -> std::optional<QString> {
            if (text.startsWith(QLatin1Char('!')))
                return std::nullopt;
            return text;
        });
        list->setEditable(true);
        list->setInsertPolicy(QComboBox::NoInsert);
        list->addItems({QStringLiteral("Euro"), QStringLiteral("Dollar US"), QStringLiteral("Livre")});
        list->setCurrentIndex(0);
        number->SetText(QStringLiteral("10"));
        ok->setAutoDefault(false);
        ok->setDefault(true);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        window.addAction(action);
        const auto command = [this] {
            seen << Seen{grid->GetText(1, 1), list->itemText(list->currentIndex()), number->Value()};
        };
        QObject::connect(ok, &QPushButton::clicked, &window, command);
        QObject::connect(action, &QAction::triggered, &window, command);
        QObject::connect(shortcut, &QShortcut::activated, &window, command);
        QObject::connect(fromMenu, &QAction::triggered, &window, command);
    }

    bool show()
    {
        window.resize(400, 360);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    // Starts typing into a cell of the grid: the first key opens its
    // editor, the others go into it.
    void typeIntoCell(int col, const QString &text)
    {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, col - 1));
        QTest::keyClicks(grid, text.left(1));
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
    }

    // Gives the command as the user does.
    void command(const QString &way)
    {
        QWidget *focus = QApplication::focusWidget();
        if (way == QLatin1String("click")) {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else if (way == QLatin1String("click, button without focus")) {
            ok->setFocusPolicy(Qt::NoFocus);
            QTest::mouseClick(ok, Qt::LeftButton);
        } else if (way == QLatin1String("Alt letter")) {
            QTest::keyClick(focus, Qt::Key_V, Qt::AltModifier);
            // Pressed by its shortcut, the button clicks a moment later.
            QTRY_VERIFY(!ok->isDown());
        } else if (way == QLatin1String("Enter")) {
            QTest::keyClick(focus, Qt::Key_Return);
        } else if (way == QLatin1String("action shortcut")) {
            QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
        } else if (way == QLatin1String("QShortcut")) {
            QTest::keyClick(focus, Qt::Key_G, Qt::ControlModifier);
        } else if (way == QLatin1String("menu entry")) {
            QTest::keyClick(focus, Qt::Key_H, Qt::AltModifier);
            QTRY_VERIFY(menu->isVisible());
            QTest::keyClick(menu, Qt::Key_E);
            QTRY_VERIFY(!menu->isVisible());
        }
        QCoreApplication::processEvents();
    }
};

char *toString(const EntriesWindow::Seen &s)
{
    return QTest::toString(QStringLiteral("%1|%2|%3").arg(s.cell, s.list).arg(s.number));
}

const char *const Ways[] = {"click", "click, button without focus", "Alt letter", "Enter",
                            "action shortcut", "QShortcut", "menu entry"};

}

class TestCommandGuard : public QObject
{
    Q_OBJECT

private slots:
    // Whatever way a command of a window on the dialog base is given, it
    // reads what is being typed: the cell's text, the entry whose name was
    // typed into the list (letter case aside, as the list takes it when it
    // loses the focus), the number. Enter in a cell ends the cell's entry
    // and moves on, as in a grid; the default button waits for the next
    // Enter.
    void commandsTakeTheEntryBeingTyped_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("way");
        for (const char *entry : {"cell", "list", "number"}) {
            for (const char *way : Ways)
                QTest::addRow("%s, %s", entry, way) << QString::fromLatin1(entry) << QString::fromLatin1(way);
        }
    }

    void commandsTakeTheEntryBeingTyped()
    {
        QFETCH(QString, entry);
        QFETCH(QString, way);
        MessageBoxRecorder boxes;
        EntriesWindow w;
        QVERIFY(w.show());
        EntriesWindow::Seen expected{QStringLiteral("Nom"), QStringLiteral("Euro"), 10};
        if (entry == QLatin1String("cell")) {
            w.typeIntoCell(1, QStringLiteral("Adresse"));
            QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
            expected.cell = QStringLiteral("Adresse");
        } else if (entry == QLatin1String("list")) {
            w.list->setFocus();
            w.list->lineEdit()->selectAll();
            QTest::keyClicks(w.list->lineEdit(), QStringLiteral("livre"));
            expected.list = QStringLiteral("Livre");
        } else {
            w.number->setFocus();
            w.number->selectAll();
            QTest::keyClicks(w.number, QStringLiteral("12.5"));
            expected.number = 12.5;
        }
        QCOMPARE(w.seen, QList<EntriesWindow::Seen>{});

        w.command(way);
        if (entry == QLatin1String("cell") && way == QLatin1String("Enter")) {
            QTRY_COMPARE(w.grid->GetText(1, 1), expected.cell);
            QCOMPARE(w.seen, QList<EntriesWindow::Seen>{});
            QVERIFY(w.grid->hasFocus());
            QTest::keyClick(w.grid, Qt::Key_Return);
        }
        QCOMPARE(w.seen, QList<EntriesWindow::Seen>{expected});
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(w.grid->GetText(1, 1), expected.cell);
        QCOMPARE(w.list->currentIndex(), w.list->findText(expected.list));
        QCOMPARE(w.list->currentText(), expected.list);
        QCOMPARE(w.number->Text(), QString::number(expected.number));
    }

    // A cell entry that its column refuses stops the command, however it is
    // given (the window tells why): the cell keeps its text, and the same
    // command given again then runs.
    void aRefusedCellEntryStopsTheCommand_data()
    {
        QTest::addColumn<QString>("way");
        for (const char *way : Ways) {
            if (QLatin1String(way) != QLatin1String("Enter"))
                QTest::newRow(way) << QString::fromLatin1(way);
        }
    }

    void aRefusedCellEntryStopsTheCommand()
    {
        QFETCH(QString, way);
        MessageBoxRecorder boxes;
        EntriesWindow w;
        QSignalSpy refused(w.grid, &SpreadGrid::EntryRefused);
        w.grid->SetText(2, 1, QStringLiteral("Ma boutique"));
        QVERIFY(w.show());
        w.typeIntoCell(2, QStringLiteral("!refus"));
        w.command(way);
        QCOMPARE(refused.count(), 1);
        QCOMPARE(w.seen, QList<EntriesWindow::Seen>{});
        QCOMPARE(w.grid->GetText(2, 1), QStringLiteral("Ma boutique"));
        QVERIFY(w.window.isVisible());
        w.command(way);
        QCOMPARE(w.seen.size(), 1);
        QCOMPARE(refused.count(), 1);
    }

    // A text typed into the list that names none of its entries is no
    // choice: the command runs with the entry chosen before, and the text
    // stays as typed.
    void aListTextThatNamesNoEntry()
    {
        MessageBoxRecorder boxes;
        EntriesWindow w;
        QVERIFY(w.show());
        w.list->setFocus();
        w.list->lineEdit()->selectAll();
        QTest::keyClicks(w.list->lineEdit(), QStringLiteral("Klingon"));
        w.command(QStringLiteral("Alt letter"));
        QCOMPARE(w.seen.size(), 1);
        QCOMPARE(w.seen.first().list, QStringLiteral("Euro"));
        QCOMPARE(w.list->currentText(), QStringLiteral("Klingon"));
    }

    // The own menu of the cell being edited (a right click into it) edits
    // the cell: choosing its entry ends nothing.
    void theCellsOwnMenuEndsNothing()
    {
        MessageBoxRecorder boxes;
        EntriesWindow w;
        QVERIFY(w.show());
        w.typeIntoCell(1, QStringLiteral("Adresse"));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::mouseClick(editor->window()->windowHandle(), Qt::RightButton, {},
                          editor->mapTo(editor->window(), editor->rect().center()));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction *all = nullptr;
        for (QAction *a : menu->actions()) {
            if (QString(a->text()).remove(QLatin1Char('&')).startsWith(QLatin1String("Select All")))
                all = a;
        }
        QVERIFY(all);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(all).center());
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(QApplication::focusWidget(), editor);
        QCOMPARE(editor->selectedText(), QStringLiteral("Adresse"));
        QCOMPARE(w.grid->GetText(1, 1), QStringLiteral("Nom"));
    }
};

QTEST_MAIN(TestCommandGuard)
#include "tst_commandguard.moc"
