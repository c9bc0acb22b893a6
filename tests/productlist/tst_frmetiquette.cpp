/*
 * Drives the label window the way a user would and judges it by what comes out: the words, page
 * count and image of the PDF its print document writes, the message boxes recorded and the preview
 * dialog it owns. Fixture fills the database and sets the program's globals, open() then builds
 * the window on the product, and print() clicks Valider and reads the result back. The window also
 * reads and writes global state, among it the program language, the currency and the label
 * language, so tests that change these do it after building the Fixture and before opening the
 * window.
 */
#include "core/Globales.h"
#include "core/Reglages.h"
#include "platform/Modal.h"
#include "platform/PrintDocument.h"
#include "platform/PrinterDocument.h"
#include "platform/Recordset.h"
#include "product/ProductView.h"
#include "productlist/frmEtiquette.h"
#include "support/PdfTools.h"
#include "support/PrinterSetup.h"
#include "support/ProductFixture.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Result of one print. When no document opened, words is empty, pages is 0 and page is a null
// image, so a test that expects labels fails on its counts.
struct Labels {
    QVector<PdfWord> words;
    QImage page;
    int pages = 0;
};

// Holds what a window depends on. Tests declare it before the window, so the window is destroyed
// first; this matters because the function given to the window by open() points back to this
// object. env is the first member and therefore outlives dir and view.
class Fixture
{
public:
    explicit Fixture(const QString &langue = QStringLiteral("EN"))
    {
        // The catalogue is opened first because the two steps after it work through cnxBase: the
        // product is inserted, then read back as the view.
        env.openCatalogue();
        ProductFixture::insert(cnxBase, 0);
        view = ReadProductView(cnxBase, ProductFixture::Id);
        sLangueProgramme = langue;
        sMonnaieProgramme = QStringLiteral("EUR");
    }

    std::unique_ptr<frmEtiquette> open()
    {
        // The lambda returns a copy of view as it stands when called, so a test can edit f.view
        // before opening without touching the database.
        return std::make_unique<frmEtiquette>(nullptr, [this] { return view; });
    }

    // Prints with the options now set in the window and leaves the preview open. A second print on
    // the same window needs that preview closed first, since Valider refuses while a document is
    // open. Pass page as false to leave out the image when only words or the page count are
    // checked.
    Labels print(frmEtiquette &w, bool page = true)
    {
        w.cmdValider0->click();
        Labels l;
        if (!w.PrintDoc1->DocumentOpen())
            return l;
        const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
        w.PrintDoc1->WritePdf(pdf);
        l.words = PdfWords(pdf);
        l.pages = PdfPageCount(pdf);
        if (page)
            l.page = PdfPage(pdf);
        return l;
    }

    TestEnv env;
    QTemporaryDir dir;
    ProductView view;
};

// Searches the window's descendants and returns null when there is no preview. A closed preview is
// still found until its deferred deletion has run, which is why tests flush those events before
// they expect null.
QPrintPreviewDialog *previewOf(QWidget &w)
{
    return w.findChild<QPrintPreviewDialog *>();
}

}

// Qt Test runs the private slots as tests; one whose name has a matching _data slot runs once per
// row that slot adds.
class TestFrmEtiquette : public QObject
{
    Q_OBJECT

private slots:
    void openingState()
    {
        Fixture f(QStringLiteral("FR"));
        // A label language other than the program's, so that the last check proves opening
        // replaced it: DE becomes FR.
        sLangueEtiquette = QStringLiteral("DE");
        auto w = f.open();
        QCOMPARE(w->objectName(), QStringLiteral("frmEtiquette"));
        QCOMPARE(w->property("Tag").toString(), QStringLiteral("ETIQUETTE"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Etiquette"));
        QCOMPARE(w->PrintDoc1->objectName(), QStringLiteral("PrintDoc1"));
        QVERIFY(w->chPrix->isChecked());
        QVERIFY(w->Option2->isChecked());
        const std::pair<QWidget *, QString> texts[] = {
            {w->chPrix, QStringLiteral("Imprimer prix")}, {w->SkinLabel5, QStringLiteral("Langue")},
            {w->Frame1, QStringLiteral("Modèle")},        {w->Option2, QStringLiteral("2 colonnes")},
            {w->Option5, QStringLiteral("Avec description")}, {w->Option3, QStringLiteral("3 colonnes")},
            {w->Option4, QStringLiteral("4 colonnes")},   {w->cmdValider0, QStringLiteral("&Valider")},
            {w->cmdFermer, QStringLiteral("&Fermer")}};
        for (const auto &[control, text] : texts) {
            QString shown;
            // Check box, radio buttons and push buttons share QAbstractButton. Frame1 is the one
            // control that is neither a button nor a label, so the last branch can cast to
            // QGroupBox without a test for null.
            if (auto *b = qobject_cast<QAbstractButton *>(control))
                shown = b->text();
            else if (auto *l = qobject_cast<QLabel *>(control))
                shown = l->text();
            else
                shown = qobject_cast<QGroupBox *>(control)->title();
            QCOMPARE(shown, text);
        }
        // clLangue holds the codes in the order of the combo's entries: EN is at 1, where the
        // combo shows "English". FR, the program language here, gives index 0.
        QCOMPARE(w->clLangue, (QStringList{QStringLiteral("FR"), QStringLiteral("EN"), QStringLiteral("NL"),
                                           QStringLiteral("DE"), QStringLiteral("IT"), QStringLiteral("ES")}));
        QCOMPARE(w->cbLangue->count(), 6);
        QCOMPARE(w->cbLangue->itemText(1), QStringLiteral("English"));
        QCOMPARE(w->iIndexLangue, 0);
        QCOMPARE(w->cbLangue->currentIndex(), 0);
        QCOMPARE(sLangueEtiquette, QStringLiteral("FR"));
    }

    // Eight rows: four models, each with and without price. first is the top left label and pitch
    // the step from one label to the next, so the pitch can exceed the label's width where there
    // is a gap, as 66.0 against 63.5 on "3 colonnes".
    void models_data()
    {
        QTest::addColumn<int>("option");   // 2, 5, 3, 4
        QTest::addColumn<bool>("price");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QRectF>("first");   // mm
        QTest::addColumn<QPointF>("pitch");
        const std::tuple<const char *, int, int, int, QRectF, QPointF> models[] = {
            {"2 colonnes", 2, 2, 7, QRectF(4.65, 15.15, 99.1, 38.1), QPointF(101.6, 38.1)},
            {"avec description", 5, 2, 4, QRectF(4.65, 13.1, 99.1, 67.7), QPointF(101.6, 67.7)},
            {"3 colonnes", 3, 3, 7, QRectF(7.25, 15.15, 63.5, 38.1), QPointF(66.0, 38.1)},
            {"4 colonnes", 4, 4, 10, QRectF(8.0, 21.5, 48.5, 25.4), QPointF(48.5, 25.4)},
        };
        for (const auto &[name, option, columns, rows, first, pitch] : models) {
            for (const bool price : {true, false}) {
                QTest::addRow("%s, %s", name, price ? "price" : "no price")
                    << option << price << columns << rows << first << pitch;
            }
        }
    }

    // One A4 page, a label in every cell of the model's table with the name
    // and the barcode; the reference except on "3 colonnes", the price when
    // asked, the description on "Avec description".
    void models()
    {
        QFETCH(int, option);
        QFETCH(bool, price);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QRectF, first);
        QFETCH(QPointF, pitch);
        Fixture f;
        // The name holds markup characters and no space: it must print literally, not as bold
        // text, and count as a single word. With the fixture's language EN, the name printed is
        // the one at index 1.
        f.view.txtNom[1] = QStringLiteral("<b>A&B</b>");
        auto w = f.open();
        // The index is the number in the radio button's name, so the option column picks the
        // button directly. Places 0 and 1 are fillers that no row uses.
        QRadioButton *options[] = {nullptr, nullptr, w->Option2, w->Option3, w->Option4, w->Option5};
        options[option]->setChecked(true);
        w->chPrix->setChecked(price);
        // The image is made for the rows with price only, the same rows that decode barcodes
        // below.
        const Labels l = f.print(*w, price);
        QCOMPARE(f.env.boxes().count(), 0);
        QCOMPARE(l.pages, 1);
        const int cells = columns * rows;
        QCOMPARE(CountWords(l.words, QStringLiteral("<b>A&B</b>")), cells);
        QCOMPARE(CountWords(l.words, QStringLiteral("00007/202401")), option == 3 ? 0 : cells);
        QCOMPARE(CountWords(l.words, QStringLiteral("12.5")), price ? cells : 0);
        QCOMPARE(CountWords(l.words, QStringLiteral("EUR")), price ? cells : 0);
        QCOMPARE(CountWords(l.words, QStringLiteral("DescEN")), option == 5 ? cells : 0);
        // The totals above would also hold with two labels in one cell and none in another;
        // checking cell by cell pins their places. Millimetres become tenths: on "3 colonnes", row
        // 1 and column 2 give left (7.25 + 2 x 66.0) x 10 = 1392.5 and top (15.15 + 38.1) x 10 =
        // 532.5.
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const QRectF cell((first.left() + c * pitch.x()) * 10, (first.top() + r * pitch.y()) * 10,
                                  first.width() * 10, first.height() * 10);
                QCOMPARE(CountWords(WordsInside(l.words, cell), QStringLiteral("<b>A&B</b>")), 1);
                if (price)
                    QCOMPARE(DecodeBarcodes(PageArea(l.page, cell)), QStringList{QStringLiteral("4006381333931")});
            }
        }
    }

    // The highest price the record takes, with its currency, and a long
    // name print whole on every label of every model: the texts get smaller
    // where their boxes are too narrow.
    void highestPriceAndLongNameWhole_data()
    {
        // cells is columns times rows of the model: 2 x 7, 2 x 4, 3 x 7 and 4 x 10.
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("cells");
        QTest::newRow("2 colonnes") << 2 << 14;
        QTest::newRow("avec description") << 5 << 8;
        QTest::newRow("3 colonnes") << 3 << 21;
        QTest::newRow("4 colonnes") << 4 << 40;
    }

    void highestPriceAndLongNameWhole()
    {
        QFETCH(int, option);
        QFETCH(int, cells);
        Fixture f;
        f.view.txtPrixVente = QStringLiteral("999999.99");
        f.view.txtNom[1] = QStringLiteral("Perceuse visseuse 18 V Pro XL");
        // Set after the Fixture, whose constructor puts EUR.
        sMonnaieProgramme = QStringLiteral("CHF");
        auto w = f.open();
        QRadioButton *options[] = {nullptr, nullptr, w->Option2, w->Option3, w->Option4, w->Option5};
        options[option]->setChecked(true);
        const Labels l = f.print(*w, false);
        QCOMPARE(f.env.boxes().count(), 0);
        QCOMPARE(CountWords(l.words, QStringLiteral("999999.99")), cells);
        QCOMPARE(CountWords(l.words, QStringLiteral("CHF")), cells);
        // The name may wrap or be spread over lines, so its words are counted one by one. At least
        // one per label is asked, not an exact count, as a short word could also occur in another
        // text.
        for (const QString &word : f.view.txtNom[1].split(QLatin1Char(' ')))
            QVERIFY2(CountWords(l.words, word) >= cells, qPrintable(word));
        // An ellipsis would mean that a text was cut to fit its box instead of being made smaller.
        for (const PdfWord &word : l.words)
            QVERIFY2(!word.text.contains(QStringLiteral("\u2026")), qPrintable(word.text));
    }

    // The program language missing from the table, or listed in another
    // letter case: nothing chosen, and the first Valider sets no name. A
    // language chosen by the user stays for the next opening.
    void languageNotListed_data()
    {
        // listed is the number of entries expected: five once EN is deleted, still six when FR
        // only changes to lower case.
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("langue");
        QTest::addColumn<int>("listed");
        QTest::newRow("missing") << QStringLiteral("DELETE FROM REF_LANGUE_U WHERE CODE_LANGUE = 'EN'")
                                 << QStringLiteral("EN") << 5;
        QTest::newRow("fr") << QStringLiteral("UPDATE REF_LANGUE_U SET CODE_LANGUE = 'fr' WHERE CODE_LANGUE = 'FR'")
                            << QStringLiteral("FR") << 6;
    }

    void languageNotListed()
    {
        QFETCH(QString, statement);
        QFETCH(QString, langue);
        QFETCH(int, listed);
        Fixture f(langue);
        // The table is changed before the window opens, because the list is filled on opening.
        ExecuterSql(cnxBase, statement);
        // Rows without code or name are left out.
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO REF_LANGUE_U (CODE_LANGUE, LANGUE) VALUES ('XX', NULL)"));
        auto w = f.open();
        QCOMPARE(w->cbLangue->count(), listed);
        QCOMPARE(w->iIndexLangue, -1);
        QCOMPARE(w->cbLangue->currentIndex(), -1);
        const Labels none = f.print(*w, false);
        // The sheet is still printed without a language; only the name is absent from it.
        QVERIFY(!none.words.isEmpty());
        for (const PdfWord &word : none.words)
            QVERIFY2(!word.text.startsWith(QStringLiteral("Name")), qPrintable(word.text));
        previewOf(*w)->close();

        // Looked up by code, since NL's place depends on whether the EN row was deleted.
        const int nl = int(w->clLangue.indexOf(QStringLiteral("NL")));
        w->cbLangue->setCurrentIndex(nl);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the test emits it to stand for that choice.
        emit w->cbLangue->activated(nl);
        QCOMPARE(sLangueEtiquette, QStringLiteral("NL"));
        w->cmdFermer->click();
        w.reset();

        auto again = f.open();
        // The combo follows the program language and again shows nothing, yet the labels use NL,
        // which the global kept after the first window was destroyed. 14 is the default model's 2
        // x 7.
        QCOMPARE(again->cbLangue->currentIndex(), -1);
        QCOMPARE(CountWords(f.print(*again, false).words, QStringLiteral("NameNL")), 14);
    }

    // While the preview is open, Valider shows message 126 once and builds
    // nothing; Fermer closes the preview and the document with the window.
    void oneSheetAtATime()
    {
        Fixture f;
        auto w = f.open();
        w->cmdValider0->click();
        QVERIFY(w->PrintDoc1->DocumentOpen());
        const auto items = w->PrintDoc1->items().size();
        // Another model is chosen so that a rebuilt document would show: it would hold 40 labels
        // instead of 14, and the item count would change.
        w->Option4->setChecked(true);
        w->cmdValider0->click();
        QCOMPARE(f.env.boxes().count(), 1);
        QCOMPARE(f.env.boxes().last().title, QStringLiteral("TALVORINE"));
        QCOMPARE(f.env.boxes().last().text,
                 QStringLiteral("A print document is already open. Close its preview before you print another one."));
        QCOMPARE(w->PrintDoc1->items().size(), items);
        QCOMPARE(w->findChildren<QPrintPreviewDialog *>().size(), 1);

        previewOf(*w)->close();
        // Deferred deletions run only when the event loop gets control, which does not happen
        // inside a test function, so they are sent by hand before the document's state is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w->PrintDoc1->DocumentOpen());
        w->cmdValider0->click();
        QVERIFY(w->PrintDoc1->DocumentOpen());
        // Still the one box from the refused click: after the close, Valider prints again without
        // a message.
        QCOMPARE(f.env.boxes().count(), 1);

        w->show();
        QVERIFY(previewOf(*w)->isVisible());
        w->cmdFermer->click();
        QVERIFY(!w->isVisible());
        QVERIFY(!w->PrintDoc1->DocumentOpen());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!previewOf(*w));
    }

    // The labels' preview starts from the program's printer: its print
    // dialog proposes the file chosen in "Mise en page", on the template's
    // paper. A chosen printer that has gone is told and the set-up opens:
    // cancelled, no labels; a file chosen there is the preview's.
    void previewOnTheProgramPrinter()
    {
        Fixture f;
        auto w = f.open();
        const QString chosen = f.dir.filePath(QStringLiteral("choisi.pdf"));
        SetProgramPrinter(PrinterChoice{QString(), chosen, ChosenTestPage()});
        // A file and no printer name stand for printing to PDF. No set-up dialog and no box may
        // appear on this path.
        w->cmdValider0->click();
        QVERIFY(previewOf(*w));
        QCOMPARE(previewOf(*w)->printer()->outputFormat(), QPrinter::PdfFormat);
        QCOMPARE(previewOf(*w)->printer()->outputFileName(), chosen);
        QCOMPARE(previewOf(*w)->printer()->pageLayout().pageSize().id(), QPageSize::A4);
        QCOMPARE(f.env.boxes().count(), 0);
        QCOMPARE(ModalSeam::shown(), QStringList());
        previewOf(*w)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        SetProgramPrinter(PrinterChoice{GonePrinter, QString(), QPageLayout()});
        // The answer is queued before the click, because the set-up dialog runs inside it and must
        // be answered before click() returns.
        ModalSeam::push([](QDialog *d) { d->reject(); });
        w->cmdValider0->click();
        QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("dlgCommonDialog")});
        QCOMPARE(f.env.boxes().count(), 1);
        QVERIFY2(GonePrinterTold(f.env.boxes(), QStringLiteral("EN")), qPrintable(f.env.boxes().dump()));
        QVERIFY(!w->PrintDoc1->DocumentOpen());
        QVERIFY(!previewOf(*w));

        const QString other = f.dir.filePath(QStringLiteral("autre.pdf"));
        ModalSeam::push(ChoosePdfFile(other));
        w->cmdValider0->click();
        // The message comes a second time because cancelling left the missing printer as the
        // program's choice. Accepting a file this time also stores it in the settings, as the last
        // check shows.
        QCOMPARE(f.env.boxes().count(), 2);
        QVERIFY(w->PrintDoc1->DocumentOpen());
        QVERIFY(previewOf(*w));
        QCOMPARE(previewOf(*w)->printer()->outputFileName(), other);
        QCOMPARE(LireReglage(Settings::ImprimanteFichier), other);
    }

    void templateFailures_data()
    {
        QTest::addColumn<QByteArray>("content");   // empty: the file is missing
        QTest::addColumn<QString>("box");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("53: File not found: ");
        QTest::newRow("malformed") << QByteArray("talvorine-template 1\npaper A4 portrait\nbox rect=0,0,1,1 x=1\n")
                                   << QStringLiteral("321: Invalid file format: ");
    }

    void templateFailures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, box);
        Fixture f;
        // The template behind Option3. It is removed in both rows, and written again only when the
        // row has content.
        const QString file = f.env.file(QStringLiteral("etiquette3.tpl"));
        QFile::remove(file);
        if (!content.isEmpty())
            WriteTestFile(file, content);
        auto w = f.open();
        w->Option3->setChecked(true);
        // Tried twice because a failure must leave no document open: otherwise the second click
        // would give the "already open" message instead of the same error.
        for (int attempt = 0; attempt < 2; ++attempt) {
            w->cmdValider0->click();
            QCOMPARE(f.env.boxes().count(), attempt + 1);
            QCOMPARE(f.env.boxes().last().title, QStringLiteral("GenererLabel"));
            QVERIFY2(f.env.boxes().last().text.startsWith(box + file), qPrintable(f.env.boxes().last().text));
            QVERIFY(!w->PrintDoc1->DocumentOpen());
            QVERIFY(!previewOf(*w));
        }
    }

    // The languages cannot be read: box "RemplirCb", an empty list, a window
    // that still works.
    void languagesUnreadable()
    {
        Fixture f;
        // Dropped after the Fixture has set up the catalogue and before the window reads its
        // languages, so the error box is already there when open() returns.
        ExecuterSql(cnxBase, QStringLiteral("DROP TABLE REF_LANGUE_U"));
        auto w = f.open();
        QCOMPARE(f.env.boxes().count(), 1);
        QCOMPARE(f.env.boxes().last().title, QStringLiteral("RemplirCb"));
        QCOMPARE(w->cbLangue->count(), 0);
        QVERIFY(f.print(*w, false).pages == 1);
    }
};

// Supplies main() with the application object that widgets need. The class with Q_OBJECT is
// defined in this .cpp, so its moc output has to be included after it; without that the program
// does not link.
QTEST_MAIN(TestFrmEtiquette)
#include "tst_frmetiquette.moc"
