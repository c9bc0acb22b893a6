/*
 * Builds a dialog holding many kinds of control, writes small language files into a test program
 * folder, and checks which texts TraduireFenetre replaces and which it leaves. A control's own Tag
 * or object name gives the key, and the Tag of its window gives the section, here TEST. The file
 * tests share one order: create the TestEnv, write FR.qla, set the global sLangueProgramme, build
 * the window, translate, compare. The last tests leave the language files aside and check the
 * numbered string table and the translator that uses it.
 */
#include "core/Globales.h"
#include "core/StringTable.h"
#include "core/Traduction.h"
#include "platform/ButtonBar.h"
#include "platform/SpreadGrid.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QToolBar>
#include <QtTest>

namespace {

// Makes a child of the given parent with an object name and a Tag, the two things a translation
// key can come from. The caption defaults to "design", so a test can tell an untouched control by
// that word.
template <typename W>
W *control(QWidget *parent, const char *name, const char *tag, const QString &caption = QStringLiteral("design"))
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    w->setProperty("Tag", QLatin1String(tag));
    // A group box has a title and no setText, so the choice must be made at compile time; a plain
    // if would not compile for the other types.
    if constexpr (std::is_same_v<W, QGroupBox>)
        w->setTitle(caption);
    else
        w->setText(caption);
    return w;
}

// A window with one control of every kind.
struct TestWindow : QDialog {
    // Three of these labels must keep their text, each for its own reason: an empty Tag, a key
    // whose value is spaces only (8), and a key that kFrench lacks (99).
    QLabel *lbl, *lblNoTag, *lblBlank, *lblMissing;
    QGroupBox *fra;
    QPushButton *cmd;
    QCheckBox *chk;
    QRadioButton *opt;
    QLineEdit *txt;
    QComboBox *cb;
    QMenuBar *menus;
    QMenu *mnuFichier;
    QAction *mnuQuitter, *mnuBlank, *tbNouveau;
    ButtonBar *bar;
    QTabWidget *tabs;
    SpreadGrid *grid;
    QDialog *nested;
    QLabel *nestedLabel;

    // keysOfAWindow expects the label and frame keys in the order 1 8 99 2 3 4 5, which agrees
    // with the order of creation here. Check that list when controls are added or moved.
    TestWindow()
    {
        setProperty("Tag", QStringLiteral("TEST"));
        setWindowTitle(QStringLiteral("design caption"));
        auto *lay = new QVBoxLayout(this);
        lbl = control<QLabel>(this, "lbl", "1");
        lblNoTag = control<QLabel>(this, "lblNoTag", "");
        lblBlank = control<QLabel>(this, "lblBlank", "8");
        lblMissing = control<QLabel>(this, "lblMissing", "99");
        fra = control<QGroupBox>(this, "fra", "2");
        // The button, check box and radio button are children of the frame, not of the dialog, so
        // they are translated only if the search goes below the first level.
        cmd = control<QPushButton>(fra, "cmd", "3");
        chk = control<QCheckBox>(fra, "chk", "4");
        opt = control<QRadioButton>(fra, "opt", "5");
        // The Tag 6 has a value in kFrench, as has 7 for the combo box below. An unchanged text
        // therefore shows that the kind of control is passed over, not that a key was missing.
        txt = control<QLineEdit>(this, "txt", "6");
        cb = new QComboBox(this);
        cb->setProperty("Tag", QStringLiteral("7"));
        cb->addItem(QStringLiteral("design"));
        menus = new QMenuBar(this);
        mnuFichier = menus->addMenu(QStringLiteral("&File"));
        mnuFichier->setObjectName(QStringLiteral("mnuFichier"));
        mnuQuitter = mnuFichier->addAction(QStringLiteral("&Exit"));
        mnuQuitter->setObjectName(QStringLiteral("mnuQuitter"));
        mnuBlank = mnuFichier->addAction(QStringLiteral("design"));
        mnuBlank->setObjectName(QStringLiteral("mnuBlank"));
        bar = new ButtonBar(this);
        bar->setObjectName(QStringLiteral("ButtonBar1"));
        bar->AddHeader(QStringLiteral("app"), QStringLiteral("design"));
        bar->AddHeader(QStringLiteral("param"), QStringLiteral("design"));
        // The numbers are the header and the position under it, both from 1, and they form the
        // key: item 2 of header 2 reads H_2_I_2.
        bar->AddItem(1, 1, QStringLiteral("produit"), QStringLiteral("design"));
        bar->AddItem(2, 1, QStringLiteral("generale"), QStringLiteral("design"));
        bar->AddItem(2, 2, QStringLiteral("password"), QStringLiteral("design"));
        tabs = new QTabWidget(this);
        tabs->setObjectName(QStringLiteral("SSTab1"));
        for (int t = 0; t < 4; ++t)
            tabs->addTab(new QWidget, QStringLiteral("design"));
        // Tab indexes start at 0, so this hides the third tab, whose key would be SSTab1_2.
        tabs->setTabVisible(2, false);
        // Starts on the last tab so that a return to the first can be seen; with index 0 here, the
        // check of currentIndex in everyKind would prove nothing.
        tabs->setCurrentIndex(3);
        grid = new SpreadGrid(this);
        grid->setObjectName(QStringLiteral("fpSpread1"));
        grid->SetMaxCols(4);
        // Sheet columns count from 1, and row 0 holds the column headings, the cells the
        // translation writes to.
        for (int c = 1; c <= 4; ++c)
            grid->SetText(c, 0, QStringLiteral("design"));
        auto *tools = new QToolBar(this);
        tbNouveau = tools->addAction(QString());
        tbNouveau->setObjectName(QStringLiteral("tbNouveau"));
        // This Qt call counts columns from 0, unlike SetText, so it hides sheet column 2. That is
        // why keysOfAWindow marks fpSpread1_2 as hidden and not fpSpread1_1.
        grid->setColumnHidden(1, true);
        nested = new QDialog(this);
        // Has the same section as the outer window, and its label has a key that exists there. If
        // the outer translation went into this dialog, the label would change to the text of key
        // 1.
        nested->setProperty("Tag", QStringLiteral("TEST"));
        nestedLabel = control<QLabel>(nested, "nestedLabel", "1");
        for (QWidget *w : std::initializer_list<QWidget *>{lbl, fra, txt, bar, tabs, grid})
            lay->addWidget(w);
    }
};

// The value "never" marks entries that must not reach the window, and SSTab1_2 belongs to the
// hidden tab. Keys 99, H_2_I_1 and fpSpread1_2 are absent, so their controls must keep "design".
// Key 1 has a second "=" in its value, which must survive: only the first one separates key from
// value.
const QByteArray kFrench =
    "[TEST]\n"
    "0=Fenêtre d'essai\n"
    "1=Étiquette = un\n"
    "2=Cadre\n"
    "3=&Valider\n"
    "4=Coché\n"
    "5=Option\n"
    "6=never\n"
    "7=never\n"
    "8=   \n"
    "mnuFichier=&Fichier\n"
    "mnuQuitter=&Quitter\n"
    "mnuBlank= \n"
    "H_1=Entête 1\n"
    "H_2=  \n"
    "H_1_I_1=Produit\n"
    "H_2_I_2=Mot de passe\n"
    "SSTab1_0=Onglet 0\n"
    "SSTab1_1= Onglet 1 \n"
    "SSTab1_2=caché\n"
    "SSTab1_3=Onglet 3\n"
    "fpSpread1_1=Col 1\n"
    "fpSpread1_3=Col 3\n"
    "fpSpread1_4= \n"
    "tbNouveau=never\n";

}

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// its namesake, which then runs once per row.
class TestTraduction : public QObject
{
    Q_OBJECT

private slots:
    void everyKind()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        WriteTestFile(env.file(QStringLiteral("FR.qla")), kFrench);
        // Keys 0 and 1 also exist here with other texts, so a translation that took the wrong
        // language would show "Site language" as the window title.
        WriteTestFile(env.file(QStringLiteral("EN.qla")), "[TEST]\n0=Site language\n1=Site\n");
        sLangueProgramme = QStringLiteral("FR");
        // The site language is never used for windows.
        bCatalogueOuvert = true;
        sLangueCatalogue = QStringLiteral("EN");

        TestWindow w;
        TraduireFenetre(&w);

        QCOMPARE(w.windowTitle(), QStringLiteral("Fenêtre d'essai"));
        QCOMPARE(w.lbl->text(), QStringLiteral("Étiquette = un"));
        QCOMPARE(w.lblNoTag->text(), QStringLiteral("design"));
        QCOMPARE(w.lblBlank->text(), QStringLiteral("design"));     // spaces only: kept
        QCOMPARE(w.lblMissing->text(), QStringLiteral("design"));   // missing key: kept
        QCOMPARE(w.fra->title(), QStringLiteral("Cadre"));
        QCOMPARE(w.cmd->text(), QStringLiteral("&Valider"));
        QCOMPARE(w.chk->text(), QStringLiteral("Coché"));
        QCOMPARE(w.opt->text(), QStringLiteral("Option"));
        QCOMPARE(w.txt->text(), QStringLiteral("design"));          // text boxes untouched
        QCOMPARE(w.cb->currentText(), QStringLiteral("design"));
        QCOMPARE(w.mnuFichier->title(), QStringLiteral("&Fichier"));
        QCOMPARE(w.mnuQuitter->text(), QStringLiteral("&Quitter"));
        QCOMPARE(w.mnuBlank->text(), QStringLiteral("design"));
        QCOMPARE(w.bar->HeaderCaption(1), QStringLiteral("Entête 1"));
        QCOMPARE(w.bar->HeaderCaption(2), QStringLiteral("design"));
        QCOMPARE(w.bar->ItemCaption(1, 1), QStringLiteral("Produit"));
        // H_2_I_1 is not in the file; the items beside it are translated all the same, so one
        // missing key does not end the pass.
        QCOMPARE(w.bar->ItemCaption(2, 1), QStringLiteral("design"));
        QCOMPARE(w.bar->ItemCaption(2, 2), QStringLiteral("Mot de passe"));
        QCOMPARE(w.tabs->tabText(0), QStringLiteral("Onglet 0"));
        QCOMPARE(w.tabs->tabText(1), QStringLiteral(" Onglet 1 "));  // untrimmed
        QCOMPARE(w.tabs->tabText(2), QStringLiteral("design"));      // hidden tab skipped
        QCOMPARE(w.tabs->tabText(3), QStringLiteral("Onglet 3"));
        // The window was built with tab 3 in front, so the translation itself has brought the
        // first tab forward.
        QCOMPARE(w.tabs->currentIndex(), 0);
        QCOMPARE(w.grid->GetText(1, 0), QStringLiteral("Col 1"));
        QCOMPARE(w.grid->GetText(2, 0), QStringLiteral("design"));
        QCOMPARE(w.grid->GetText(3, 0), QStringLiteral("Col 3"));
        QCOMPARE(w.grid->GetText(4, 0), QStringLiteral("design"));
        // A tool-bar button is no menu entry: it keeps its (empty) text.
        QCOMPARE(w.tbNouveau->text(), QString());
        // A window inside the window translates itself.
        QCOMPARE(w.nestedLabel->text(), QStringLiteral("design"));
    }

    // The keys a translation reads, in its order, as the language-key test
    // collects them: hidden tabs left out, hidden grid columns marked.
    void keysOfAWindow()
    {
        // No language file is written: the keys are worked out from the window alone, whether or
        // not a file has a text for them.
        TestEnv env(TestEnv::EmptyProgramFolder);
        TestWindow w;
        QStringList keys;
        for (const TranslationKey &k : TranslationKeys(&w)) {
            QCOMPARE(k.section, QStringLiteral("TEST"));
            keys << (k.shown ? k.key : k.key + QStringLiteral(" (hidden)"));
        }
        // Keys 8 and 99 are listed although their texts would not be applied. Keys 6, 7, tbNouveau
        // and SSTab1_2 are left out, and a second 1 would mean that the nested dialog had been
        // searched. Each header comes just before its own items.
        QCOMPARE(keys.join(QLatin1Char(' ')),
                 QStringLiteral("0 1 8 99 2 3 4 5 mnuFichier mnuQuitter mnuBlank H_1 H_1_I_1 H_2 H_2_I_1 H_2_I_2 "
                                "SSTab1_0 SSTab1_1 SSTab1_3 fpSpread1_1 fpSpread1_2 (hidden) fpSpread1_3 fpSpread1_4"));
        // Nothing was changed: the texts are still the designed ones.
        QCOMPARE(w.windowTitle(), QStringLiteral("design caption"));
        QCOMPARE(w.lbl->text(), QStringLiteral("design"));
    }

    // The window title follows another rule than the controls: whatever key 0 gives is applied,
    // even nothing or spaces, so the designed title is lost when the key is missing.
    void captionRules_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("caption");
        QTest::newRow("missing key 0 blanks the caption") << QByteArray("[TEST]\n1=x\n") << "";
        QTest::newRow("spaces are applied to the caption") << QByteArray("[TEST]\n0=  \n") << "  ";
        QTest::newRow("missing section") << QByteArray("[OTHER]\n0=x\n") << "";
        // An empty byte array stands for no file at all; captionRules then skips the writing.
        QTest::newRow("missing file") << QByteArray() << "";
    }

    void captionRules()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, caption);
        TestEnv env(TestEnv::EmptyProgramFolder);
        if (!file.isEmpty())
            WriteTestFile(env.file(QStringLiteral("FR.qla")), file);
        sLangueProgramme = QStringLiteral("FR");
        TestWindow w;
        TraduireFenetre(&w);
        QCOMPARE(w.windowTitle(), caption);
        // Only the first row has a text for key 1. In the others the label keeps its designed text
        // while the title is blanked.
        QCOMPARE(w.lbl->text(), file.contains("1=x") ? QStringLiteral("x") : QStringLiteral("design"));
        QCOMPARE(w.grid->GetText(1, 0), QStringLiteral("design"));
    }

    // Only spaces make a text blank.
    void blankTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("applied");
        QTest::newRow("spaces") << QStringLiteral("   ") << false;
        QTest::newRow("empty") << QString() << false;
        // QString::trimmed() would remove a tab or a no-break space as well, so a blank test built
        // on it would fail this row and the next.
        QTest::newRow("tab") << QStringLiteral("\t") << true;
        QTest::newRow("no-break space") << QStringLiteral("\u00A0") << true;
        QTest::newRow("text in spaces") << QStringLiteral(" a ") << true;
    }

    void blankTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, applied);
        TestEnv env(TestEnv::EmptyProgramFolder);
        WriteTestFile(env.file(QStringLiteral("FR.qla")), "[TEST]\n0=x\n1=" + text.toUtf8() + "\n");
        sLangueProgramme = QStringLiteral("FR");
        TestWindow w;
        TraduireFenetre(&w);
        // An applied text arrives with its outer spaces: " a " must not become "a".
        QCOMPARE(w.lbl->text(), applied ? text : QStringLiteral("design"));
    }

    // The second call shows the file as it is then.
    void readsTheFileEachTime()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        WriteTestFile(env.file(QStringLiteral("FR.qla")), "[TEST]\n0=un\n1=un\n");
        sLangueProgramme = QStringLiteral("FR");
        TestWindow w;
        TraduireFenetre(&w);
        QCOMPARE(w.lbl->text(), QStringLiteral("un"));
        WriteTestFile(env.file(QStringLiteral("FR.qla")), "[TEST]\n0=deux\n1=deux\n");
        // The same window is translated twice. This works because keys come from the Tag and not
        // from the text shown, which is already "un" by now.
        TraduireFenetre(&w);
        QCOMPARE(w.windowTitle(), QStringLiteral("deux"));
        QCOMPARE(w.lbl->text(), QStringLiteral("deux"));
    }

    void stringTable_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("2020") << 2020 << "L'ancien mot de passe est non valide";
        QTest::newRow("2021") << 2021 << "La confirmation du mot de passe est non valide";
        QTest::newRow("2026") << 2026 << "Le mot de passe est obligatoire";
        QTest::newRow("2027") << 2027 << "Le mot de passe est non valide";
        // An empty text also means that the table lacks the number: stringTable then expects
        // HasResourceString to be false.
        QTest::newRow("none") << 20 << "";
    }

    void stringTable()
    {
        QFETCH(int, number);
        QFETCH(QString, text);
        QCOMPARE(ResourceString(number), text);
        QCOMPARE(HasResourceString(number), !text.isEmpty());
    }

    // The splash: no numbers the table holds, so only the font changes.
    void resTranslatorGivesTheWindowFont()
    {
        QDialog splash;
        splash.setWindowTitle(QStringLiteral("splash"));
        QFont f(QStringLiteral("DejaVu Sans"), 9);
        splash.setFont(f);
        auto *big = control<QLabel>(&splash, "Label1", "1059", QStringLiteral("Talvorine"));
        QFont bold = f;
        // The label's own size and weight would win over the font of its window, so finding 9
        // points and no bold afterwards shows that the translator set the label's font.
        bold.setPointSize(20);
        bold.setBold(true);
        big->setFont(bold);
        auto *known = control<QLabel>(&splash, "Label2", "2026", QStringLiteral("design"));
        TraduireFenetreRes(&splash);
        QCOMPARE(splash.windowTitle(), QStringLiteral("splash"));
        QCOMPARE(big->text(), QStringLiteral("Talvorine"));
        QCOMPARE(big->font().pointSize(), 9);
        QVERIFY(!big->font().bold());
        // A number the table holds is applied.
        QCOMPARE(known->text(), QStringLiteral("Le mot de passe est obligatoire"));
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestTraduction)
#include "tst_traduction.moc"
