// Display: Xvfb

#include "app/Demarrage.h"
#include "core/Globales.h"
#include "core/Passwords.h"
#include "core/Reglages.h"
#include "core/frmLogin.h"
#include "core/frmPays.h"
#include "core/frmTrad.h"
#include "mainwindow/frmInfo.h"
#include "mainwindow/frmMain.h"
#include "platform/ButtonBar.h"
#include "platform/Modal.h"
#include "platform/SpreadGrid.h"
#include "support/QueryRows.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// A command of the program's windows given by its Alt letter takes what is
// being typed, as a click on its button does: the cell of Infos and of the
// translation editor, the currency or language typed into Pays (from
// Régionale and at the first start).

namespace {

bool showActive(QWidget *window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The user types into the window in front: on a display without a window
// manager a late activation of the window beneath may still come, so the
// window is brought to the front again when it lost it.
bool inFront(QWidget *window)
{
    return window->isActiveWindow() || showActive(window);
}

// Types into a grid's cell: the first key opens its editor over the text
// the cell held, the others go into it.
void typeIntoCell(SpreadGrid *grid, int col, int row, const QString &text)
{
    QVERIFY(inFront(grid->window()));
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row - 1, col - 1));
    QTest::keyClicks(grid, text.left(1));
    // The editor has the focus of its window; a late activation of the
    // window beneath may have come meanwhile: this one is brought to the
    // front again.
    QTRY_VERIFY(inFront(grid->window()) && qobject_cast<QLineEdit *>(QApplication::focusWidget())
                && grid->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
}

// Types over the text of an editable list.
void typeIntoList(QComboBox *list, const QString &text)
{
    QVERIFY(inFront(list->window()));
    list->setFocus();
    list->lineEdit()->selectAll();
    QTest::keyClicks(list->lineEdit(), text);
    QCOMPARE(list->currentText(), text);
}

// Gives the command of the button: by its Alt letter into the field being
// typed, or by a click.
void give(QPushButton *button, const QString &way)
{
    QVERIFY(inFront(button->window()));
    if (way == QLatin1String("click")) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    const QChar letter(char16_t(QKeySequence::mnemonic(button->text())[0].toCombined() & 0xffff));
    QVERIFY(!letter.isNull());
    QTest::keyClick(QApplication::focusWidget(), letter.toLower().toLatin1(), Qt::AltModifier);
}

void addWays()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Alt letter") << "Alt letter";
    QTest::newRow("click") << "click";
}

}

class TestWindowCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SetHashIterations(1000);
    }

    // Valider saves every line, the one being typed too, and clInfo
    // follows.
    void infosSavesTheLineBeingTyped_data() { addWays(); }
    void infosSavesTheLineBeingTyped()
    {
        QFETCH(QString, way);
        TestEnv env;
        env.openCatalogue();
        sLangueProgramme = QStringLiteral("FR");
        frmInfo f;
        QVERIFY(showActive(&f));
        typeIntoCell(f.fpSpread3, 2, 1, QStringLiteral("Chez Ana"));
        give(f.cmdValider, way);
        QTRY_COMPARE(QueryRows(cnxBase, QStringLiteral("SELECT sValeur FROM REF_INFO WHERE idInfo = 1")),
                     QStringList{QStringLiteral("Chez Ana")});
        QCOMPARE(clInfo.value(0), QStringLiteral("Chez Ana"));
        QCOMPARE(f.fpSpread3->GetText(2, 1), QStringLiteral("Chez Ana"));
        QCOMPARE(env.boxes().count(), 0);
        QVERIFY(f.isVisible());
    }

    // The translation editor opened on Pays (Ctrl and a right click on its
    // surface) writes the line being typed, and the window shows it.
    void translationEditorWritesTheLineBeingTyped_data() { addWays(); }
    void translationEditorWritesTheLineBeingTyped()
    {
        QFETCH(QString, way);
        TestEnv env;
        env.openCatalogue();
        sLangueProgramme = QStringLiteral("FR");
        frmPays pays;
        QVERIFY(showActive(&pays));
        QCOMPARE(pays.Label1->text(), QStringLiteral("Pays"));
        bool shown = false;
        ModalSeam::push([&](QDialog *d) {
            auto *editor = qobject_cast<frmTrad *>(d);
            QVERIFY(editor);
            shown = true;
            QVERIFY(showActive(editor));
            int row = 0;
            for (int r = 1; r <= editor->fpSpread1->MaxRows(); ++r) {
                if (editor->fpSpread1->GetText(2, r) == QLatin1String("1"))
                    row = r;
            }
            QVERIFY(row > 0);
            typeIntoCell(editor->fpSpread1, 1, row, QStringLiteral("Pays de vente"));
            give(editor->cmdValider0, way);
        });
        const QPoint surface(pays.width() - 4, 4);
        QVERIFY(!pays.childAt(surface));
        QTest::mouseClick(pays.windowHandle(), Qt::RightButton, Qt::ControlModifier, surface);
        QVERIFY(shown);
        QTRY_COMPARE(pays.Label1->text(), QStringLiteral("Pays de vente"));
        QFile written(env.dataFile(QStringLiteral("FR.qla")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(written.readAll()).contains(QStringLiteral("\n1=Pays de vente\n")));
        QCOMPARE(env.boxes().count(), 0);
    }

    // Régionale: the exact name of an entry typed into Monnaie or Langue is
    // the choice Valider takes (the language as the main window then
    // shows it).
    void regionaleTakesTheNameTyped_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("way");
        for (const char *way : {"Alt letter", "click"}) {
            QTest::addRow("Monnaie, %s", way) << "Monnaie" << "US Dollar" << way;
            QTest::addRow("Langue, %s", way) << "Langue" << "English" << way;
        }
        QTest::newRow("Monnaie in other letters, Alt letter") << "Monnaie" << "us dollar" << "Alt letter";
    }

    void regionaleTakesTheNameTyped()
    {
        QFETCH(QString, list);
        QFETCH(QString, typed);
        QFETCH(QString, way);
        TestEnv env;
        env.openFrenchSession(QStringLiteral("bob"));
        sMonnaieProgramme = QStringLiteral("EUR");
        // The main window stays hidden: its bar's item is clicked by code,
        // and Pays is the one window in front.
        frmMain f;
        ModalSeam::push([&](QDialog *d) {
            auto *p = qobject_cast<frmPays *>(d);
            QVERIFY(p);
            QVERIFY(showActive(p));
            typeIntoList(list == QLatin1String("Monnaie") ? p->cbMonnaie : p->cbLangue, typed);
            give(p->cmdValider, way);
            QTRY_VERIFY(!p->isVisible());
        });
        int h = 0;
        int i = 0;
        QVERIFY(f.ButtonBar1->FindItem(QStringLiteral("Regionale"), &h, &i));
        f.ButtonBar1->ClickItem(h, i);
        QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("frmPays")});
        QCOMPARE(env.boxes().count(), 0);
        if (list == QLatin1String("Monnaie")) {
            QCOMPARE(sMonnaieProgramme, QStringLiteral("USD"));
            QCOMPARE(LireReglage(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("MONNAIE")), QStringLiteral("USD"));
            QCOMPARE(sLangueProgramme, QStringLiteral("FR"));
        } else {
            QCOMPARE(sLangueProgramme, QStringLiteral("EN"));
            QCOMPARE(LireReglage(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("LANGUE")), QStringLiteral("EN"));
            QCOMPARE(f.mnQuiter->text(), QStringLiteral("E&xit"));
            QCOMPARE(sMonnaieProgramme, QStringLiteral("EUR"));
        }
    }

    // The first start asks for the country, language and currency: the
    // currency's name typed takes it.
    void firstStartTakesTheCurrencyTyped_data() { addWays(); }
    void firstStartTakesTheCurrencyTyped()
    {
        QFETCH(QString, way);
        TestEnv env;
        EcrireReglage(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("DB"), env.catalogue());
        ModalSeam::push([&](QDialog *d) {
            auto *p = qobject_cast<frmPays *>(d);
            QVERIFY(p);
            QVERIFY(showActive(p));
            QCOMPARE(p->cbMonnaie->currentText(), QStringLiteral("Euro"));
            typeIntoList(p->cbMonnaie, QStringLiteral("Swiss Franc"));
            give(p->cmdValider, way);
            QTRY_VERIFY(!p->isVisible());
        });
        ModalSeam::push([](QDialog *d) {
            auto *w = qobject_cast<frmLogin *>(d);
            QVERIFY(w);
            w->txtUserName->setText(QStringLiteral("admin"));
            w->cmdOK->click();
        });
        QVERIFY(Main());
        QCOMPARE(ModalSeam::shown(), (QStringList{QStringLiteral("frmPays"), QStringLiteral("frmLogin")}));
        QCOMPARE(sMonnaieProgramme, QStringLiteral("CHF"));
        QCOMPARE(LireReglage(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("MONNAIE")), QStringLiteral("CHF"));
        QCOMPARE(sPaysProgramme, QStringLiteral("FR"));
        QCOMPARE(env.boxes().count(), 0);
        delete fPrincipal;
        fPrincipal = nullptr;
    }
};

QTEST_MAIN(TestWindowCommands)
#include "tst_windowcommands.moc"
