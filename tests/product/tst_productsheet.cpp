/*
 * Prints product sheets and checks the result by writing them to PDF and reading the words,
 * barcode and pixels back. Fixture prepares a catalogue, a product view and a print document; its
 * build() calls GenererFiche, which opens a preview, and then collects the page as a Sheet. The
 * page tests compare that Sheet with the rectangles of the template, while the others watch
 * message boxes, the printer choice and whether a document is still open. Only one document can be
 * open at a time, so a test that prints twice closes the preview in between.
 */
#include "core/Globales.h"
#include "core/Reglages.h"
#include "platform/AppError.h"
#include "platform/PrinterDocument.h"
#include "platform/PrintDocument.h"
#include "platform/PrintTemplate.h"
#include "platform/Modal.h"
#include "product/GenererFiche.h"
#include "product/frmArticle.h"
#include "productlist/frmEtiquette.h"
#include "product/ProductSheet.h"
#include "product/ProductView.h"
#include "support/PdfTools.h"
#include "support/PrinterSetup.h"
#include "support/ProductFixture.h"
#include "support/TestEnv.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One plain colour makes the picture easy to find again among the pixels of the page.
const QColor Flat(20, 160, 60);

// A difference below 30 per channel is accepted, so small colour shifts from writing and rendering
// the PDF do not matter.
bool isFlat(QRgb p)
{
    return std::abs(qRed(p) - Flat.red()) < 30 && std::abs(qGreen(p) - Flat.green()) < 30 &&
           std::abs(qBlue(p) - Flat.blue()) < 30;
}

// Darkest pixel around a point of the page (tenths of a mm, 300 dpi).
int darkness(const QImage &page, double x, double y)
{
    // An inch is 254 tenths of a mm and 300 pixels, so x = 203 falls on pixel 239.
    const int px = int(x * 300.0 / 254.0);
    const int py = int(y * 300.0 / 254.0);
    int darkest = 0;
    // The search covers 5 by 5 pixels, so a thin line is still found when rounding moves it by a
    // pixel or two. The point must lie at least two pixels inside the page.
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy)
            darkest = std::max(darkest, 255 - qGray(page.pixel(px + dx, py + dy)));
    }
    return darkest;
}

// The text area of row i of the characteristics table, in template units. Rows count from 1, so
// row 1 starts at TableTop itself.
QRectF rowRect(int left, int right, int i)
{
    using namespace ProductSheet;
    const int top = TableTop + RowHeight * (i - 1);
    return QRectF(QPointF(left, top + TextTop), QPointF(right, top + TextBottom));
}

// What can be read back from one printed page. It stays empty, with a null image, when no document
// was opened, which is why some tests first check that the page is not null.
struct Sheet {
    QVector<PdfWord> words;
    QImage page;
    QString text;
};

class Fixture
{
public:
    // The default of 25 characteristics is more than the 20 rows of the table, so the plain
    // fixture also covers the cut-off.
    explicit Fixture(int characteristics = 25, bool picture = true)
    {
        env.openCatalogue();
        const QString file = picture ? WriteFlatPicture(dir.path(), Flat) : QString();
        ProductFixture::insert(cnxBase, characteristics, file);
        view = ReadProductView(cnxBase, ProductFixture::Id);
        // Set after the view is read: language and shop lines are looked up when the sheet is
        // built, so a test can still change them before calling build().
        sLangueProgramme = QStringLiteral("EN");
        sMonnaieProgramme = QStringLiteral("EUR");
        clInfo = QStringList{QStringLiteral("ShopName"), QStringLiteral("Street")};
    }

    // The preview is looked for among the children of the owner window; null means that none is
    // open.
    QPrintPreviewDialog *preview() { return owner.findChild<QPrintPreviewDialog *>(); }

    // Closing alone leaves the preview object waiting for its deferred deletion, which normally
    // needs a running event loop. Sending those events at once removes it, so that preview()
    // returns null straight afterwards.
    void closePreview()
    {
        if (auto *p = preview())
            p->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs the real print request, then renders its document to a PDF in the temporary folder. The
    // preview stays open afterwards, and with it the document.
    Sheet build()
    {
        GenererFiche(*doc, &owner, view);
        Sheet s;
        // A refused or failed request leaves no document to write, so the empty Sheet is returned.
        if (!doc->DocumentOpen())
            return s;
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        doc->WritePdf(pdf);
        s.words = PdfWords(pdf);
        s.page = PdfPage(pdf);
        s.text = PdfText(pdf);
        return s;
    }

    TestEnv env;
    QTemporaryDir dir;
    QWidget owner;
    // Made with owner as its parent, which deletes it, so there is no delete here. The window is
    // declared before it because it must already exist at this point.
    PrintDocument *doc = new PrintDocument(&owner);
    ProductView view;
};

}

class TestProductSheet : public QObject
{
    Q_OBJECT

private slots:
    void readsTheProductAsTheRecordShowsIt()
    {
        Fixture f(4);
        const ProductView &v = f.view;
        // The language fields are arrays: index 1 is English and index 5 Spanish in this product.
        QCOMPARE(v.lbNom[1], QStringLiteral("EN"));
        QCOMPARE(v.txtNom[1], QStringLiteral("NameEN"));
        QCOMPARE(v.txtObservation[5], QStringLiteral("DescES words"));
        QCOMPARE(v.txtPrixVente, QStringLiteral("12.5"));
        QCOMPARE(v.cbCategory, QStringLiteral("GroupG"));
        QCOMPARE(v.cbFamille, QStringLiteral("FamilyF"));
        QCOMPARE(v.fpSpread1.size(), 4);
        // The list counts from 0, so this is the third characteristic, stored with an empty label.
        // The whole-sheet test relies on that gap.
        QCOMPARE(v.fpSpread1.at(2).label, QString());
        QCOMPARE(v.fpSpread1.at(3).label, QStringLiteral("Label04"));
        QCOMPARE(v.fpSpread1.at(3).value, QStringLiteral("Value04"));
        QCOMPARE(v.lstPicture, QStringList{f.dir.filePath(QStringLiteral("flat.png"))});
        // A product that does not exist must raise an error and not return an empty view.
        QVERIFY_THROWS_EXCEPTION(AppError, ReadProductView(cnxBase, 99));
    }

    // Every field in its rectangle of the template, 20 rows of the table,
    // the picture fitted in its rectangle, the separator, the barcode.
    void wholeSheet()
    {
        Fixture f;
        const Sheet s = f.build();
        QVERIFY(!s.page.isNull());
        QCOMPARE(f.env.boxes().count(), 0);

        const QString year = QString::number(QDate::currentDate().year());
        const QHash<QString, QString> values = {
            {QStringLiteral("fArticle.Nom"), QStringLiteral("NameEN")},
            {QStringLiteral("fArticle.dDescription"), QStringLiteral("DescEN words")},
            {QStringLiteral("fArticle.RefArticle"), QStringLiteral("00007/202401")},
            {QStringLiteral("fArticle.PrixTTC"), QStringLiteral("12.5 EUR")},
            {QStringLiteral("fArticle.Marque"), QStringLiteral("BrandX")},
            {QStringLiteral("fArticle.Model"), QStringLiteral("ModelY")},
            {QStringLiteral("fArticle.copyright"), QStringLiteral("ShopName/") + year},
            {QStringLiteral("fArticle.SSCategorie"), QStringLiteral("GroupG / FamilyF")},
        };
        // The expected rectangles come from the environment's own template file, so moving a field
        // in the template does not break the test.
        const PrintTemplate tpl = PrintTemplate::Load(f.env.file(QStringLiteral("ft1.tpl")));
        int checked = 0;
        for (const PrintTemplate::Object &o : tpl.objects()) {
            if (o.kind == PrintTemplate::Object::Barcode) {
                // The barcode is decoded from the rendered pixels of its rectangle, which proves
                // it can be scanned and not just that it was drawn.
                QCOMPARE(DecodeBarcodes(PageArea(s.page, o.rect)), QStringList{QStringLiteral("4006381333931")});
                ++checked;
            } else if (o.kind == PrintTemplate::Object::Text && !o.field.isEmpty()) {
                QStringList inside;
                for (const PdfWord &w : WordsInside(s.words, o.rect))
                    inside << w.text;
                // A field missing from the table above is expected to print nothing, so a new
                // template field with text fails here until it is added.
                QCOMPARE(inside.join(QLatin1Char(' ')), values.value(o.field));
                ++checked;
            }
        }
        // Eight text fields and one barcode. Without this count a template that lost its objects
        // would pass with nothing checked.
        QCOMPARE(checked, 9);

        for (int i = 1; i <= 25; ++i) {
            const QString label = QStringLiteral("Label%1").arg(i, 2, 10, QLatin1Char('0'));
            const QString value = QStringLiteral("Value%1").arg(i, 2, 10, QLatin1Char('0'));
            // Rows beyond 20 do not fit, and row 3 has no label; for these neither label nor value
            // may appear anywhere on the page.
            if (i > 20 || i == 3) {
                QVERIFY2(!s.text.contains(label) && !s.text.contains(value), qPrintable(label));
                continue;
            }
            // Exactly one word in the cell shows that no neighbouring row or column runs into it.
            QCOMPARE(WordsInside(s.words, rowRect(ProductSheet::LabelLeft, ProductSheet::LabelRight, i)).size(), 1);
            QCOMPARE(WordsInside(s.words, rowRect(ProductSheet::LabelLeft, ProductSheet::LabelRight, i)).first().text,
                     label);
            QCOMPARE(WordsInside(s.words, rowRect(ProductSheet::ValueLeft, ProductSheet::ValueRight, i)).first().text,
                     value);
        }
        // Row 3 keeps its place, without a frame; rows 2 and 4 have theirs.
        QVERIFY(darkness(s.page, 203, 1623) > 128);
        // Twenty rows between 1533 and 2733 are 60 high each, so row i has its middle at 1533 + 60
        // * (i - 1) + 30: 1623 for row 2, 1683 for row 3 and 1743 for row 4.
        QVERIFY(darkness(s.page, 203, 1683) < 60);
        QVERIFY(darkness(s.page, 203, 1743) > 128);
        // The separator runs from 1533 down to 2733, no further.
        QVERIFY(darkness(s.page, 767, 1683) > 128);
        // The points lie 8 before and 12 after the end at 2733. The search reaches about 1.7 units
        // around a point, so neither one touches the end itself.
        QVERIFY(darkness(s.page, 767, 2725) > 128);
        QVERIFY(darkness(s.page, 767, 2745) < 60);

        // The 4:3 picture fills the width of its rectangle, centred up and down.
        const double k = 300.0 / 254.0;
        // The rectangle is 611 wide and 643 high. At 4:3 the picture is 611 * 0.75 = 458.25 high,
        // which leaves 92.375 above and below, so its top is at 861.375.
        const QRectF expected(QPointF(1246, 769 + (643 - 611 * 0.75) / 2), QSizeF(611, 611 * 0.75));
        // Grows to the smallest rectangle around all pixels of the picture's colour; it starts
        // empty, and a page without the picture leaves it so.
        QRect flat;
        for (int y = 0; y < s.page.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(s.page.constScanLine(y));
            for (int x = 0; x < s.page.width(); ++x) {
                if (isFlat(line[x]))
                    flat |= QRect(x, y, 1, 1);
            }
        }
        // Three pixels are about a quarter of a millimetre, enough for rounding and soft edges.
        QVERIFY(qAbs(flat.left() - expected.left() * k) <= 3);
        QVERIFY(qAbs(flat.right() - expected.right() * k) <= 3);
        QVERIFY(qAbs(flat.top() - expected.top() * k) <= 3);
        QVERIFY(qAbs(flat.bottom() - expected.bottom() * k) <= 3);
        // Samples the inside, three pixels away from the edges, to show that the area is filled
        // and not just framed by matching pixels.
        for (int y = flat.top() + 3; y < flat.bottom() - 3; y += 7) {
            for (int x = flat.left() + 3; x < flat.right() - 3; x += 7)
                QVERIFY(isFlat(s.page.pixel(x, y)));
        }
    }

    void withoutPictureOrCharacteristics()
    {
        Fixture f(0, false);
        const Sheet s = f.build();
        QVERIFY(!s.page.isNull());
        // Every third pixel is enough, since even a small picture covers more than that.
        for (int y = 0; y < s.page.height(); y += 3) {
            for (int x = 0; x < s.page.width(); x += 3)
                QVERIFY(!isFlat(s.page.pixel(x, y)));
        }
        // No table and no mark where the separator would start.
        QVERIFY(darkness(s.page, 767, 1533) < 60);
        // Neither the frame column at 203 nor the separator column at 767 may leave a mark at the
        // top of the table.
        QVERIFY(darkness(s.page, 203, 1533) < 60);
    }

    // Another program language leaves the name and description as the
    // template gives them; without shop information no copyright line.
    void otherLanguageAndNoShopInformation()
    {
        Fixture f(2);
        // "XX" matches none of the product's languages. It replaces the "EN" set by the fixture,
        // after the view was read and before the sheet is built.
        sLangueProgramme = QStringLiteral("XX");
        clInfo.clear();
        const Sheet s = f.build();
        QVERIFY(s.text.contains(QStringLiteral("BrandX")));
        // The product's names and descriptions start with "Name" and "Desc" in whichever language,
        // so this also rules out a fallback to another one.
        QVERIFY(!s.text.contains(QStringLiteral("Name")));
        QVERIFY(!s.text.contains(QStringLiteral("Desc")));
        QVERIFY(!s.text.contains(QStringLiteral("ShopName")));
    }

    // A long name prints whole above the description, in smaller type; a
    // long description fills its box and ends with "…" where it is cut;
    // the highest price prints whole.
    void longTextsFitTheirBoxes()
    {
        Fixture f(0, false);
        QStringList name;
        // Numbered words make a lost, repeated or misplaced word visible in the comparison.
        for (int i = 1; i <= 24; ++i)
            name << QStringLiteral("Nom%1").arg(i);
        QStringList description;
        for (int i = 1; i <= 400; ++i)
            description << QStringLiteral("Desc%1").arg(i);
        // Index 1 is the English text, the one printed under the fixture's language.
        f.view.txtNom[1] = name.join(QLatin1Char(' '));
        f.view.txtObservation[1] = description.join(QLatin1Char(' '));
        f.view.txtPrixVente = QStringLiteral("999999.99");
        const Sheet s = f.build();
        const PrintTemplate tpl = PrintTemplate::Load(f.env.file(QStringLiteral("ft1.tpl")));
        // Boxes are found by field name. Objects without a field share the empty key, which is
        // never looked up.
        QHash<QString, QRectF> boxes;
        for (const PrintTemplate::Object &o : tpl.objects())
            boxes.insert(o.field, o.rect);
        const auto inside = [&](const QString &field) {
            QStringList out;
            for (const PdfWord &w : WordsInside(s.words, boxes.value(field), 2.0))
                out << w.text;
            return out;
        };
        QCOMPARE(inside(QStringLiteral("fArticle.Nom")), name);
        QCOMPARE(inside(QStringLiteral("fArticle.PrixTTC")), (QStringList{QStringLiteral("999999.99"), QStringLiteral("EUR")}));
        const QStringList printed = inside(QStringLiteral("fArticle.dDescription"));
        // More than 100 words show that the box is really filled, fewer than 400 that the text was
        // cut.
        QVERIFY(printed.size() > 100 && printed.size() < 400);
        // The last printed word is left out because the ellipsis is attached to it; the words
        // before it must match the original in order.
        QCOMPARE(printed.mid(0, printed.size() - 1), description.mid(0, printed.size() - 1));
        QVERIFY2(printed.last().endsWith(QStringLiteral("\u2026")), qPrintable(printed.last()));
        // No word of the name or description lies outside its box.
        int all = 0;
        for (const PdfWord &w : s.words)
            all += w.text.startsWith(QLatin1String("Nom")) || w.text.startsWith(QLatin1String("Desc"));
        // Counts matching words on the whole page. If it equals the words found inside the two
        // boxes, none was printed elsewhere.
        QCOMPARE(all, name.size() + printed.size());
    }

    // Plain text: markup prints as it is typed.
    void markupPrintsLiterally()
    {
        Fixture f(0, false);
        f.view.txtNom[1] = QStringLiteral("<b>A&B</b>");
        const Sheet s = f.build();
        // The text has no space, so it must come back as one word with its tags and ampersand
        // intact.
        QCOMPARE(CountWords(s.words, QStringLiteral("<b>A&B</b>")), 1);
    }

    // While the preview is open a new request shows message 126 once and
    // builds nothing; once it is closed the next one works.
    void oneSheetAtATime()
    {
        Fixture f(2, false);
        f.build();
        QVERIFY(f.doc->DocumentOpen());
        QVERIFY(f.preview());
        // Remembered to prove that the refused request adds nothing to the document still open in
        // the preview.
        const auto items = f.doc->items().size();
        GenererFiche(*f.doc, &f.owner, f.view);
        QCOMPARE(f.env.boxes().count(), 1);
        QCOMPARE(f.env.boxes().last().title, QStringLiteral("TALVORINE"));
        QCOMPARE(f.env.boxes().last().text,
                 QStringLiteral("A print document is already open. Close its preview before you print another one."));
        QCOMPARE(f.doc->items().size(), items);
        QCOMPARE(f.owner.findChildren<QPrintPreviewDialog *>().size(), 1);

        f.closePreview();
        QVERIFY(!f.doc->DocumentOpen());
        QVERIFY(!f.preview());
        GenererFiche(*f.doc, &f.owner, f.view);
        QVERIFY(f.doc->DocumentOpen());
        // Still the one box from the refused request: after closing, the new sheet raised no
        // message.
        QCOMPARE(f.env.boxes().count(), 1);
        f.closePreview();
    }

    // The preview starts from the program's printer: its print dialog
    // proposes the file (or printer) chosen in "Mise en page"; the sheet
    // keeps its own paper.
    void previewOnTheProgramPrinter()
    {
        Fixture f(2, false);
        const QString chosen = f.dir.filePath(QStringLiteral("choisi.pdf"));
        // Chosen before the sheet is built, because the preview takes over the program's printer
        // when it opens.
        SetProgramPrinter(PrinterChoice{QString(), chosen, ChosenTestPage()});
        f.build();
        QPrintPreviewDialog *preview = f.preview();
        QVERIFY(preview);
        QCOMPARE(preview->printer()->outputFormat(), QPrinter::PdfFormat);
        QCOMPARE(preview->printer()->outputFileName(), chosen);
        // The sheet is A4 portrait while the program's own page stays Letter, as checked below:
        // the output file is taken over but the paper is not, and printing does not alter the
        // stored choice.
        QCOMPARE(preview->printer()->pageLayout().pageSize().id(), QPageSize::A4);
        QCOMPARE(preview->printer()->pageLayout().orientation(), QPageLayout::Portrait);
        QCOMPARE(ProgramPrinterChoice().pageLayout.pageSize().id(), QPageSize::Letter);
        QCOMPARE(f.env.boxes().count(), 0);
        // The preview opens without passing through ModalSeam, so an empty list means that no
        // printer dialog was put in front of the user.
        QCOMPARE(ModalSeam::shown(), QStringList());
        f.closePreview();
    }

    // A chosen printer that has gone: told, and the printer set-up opens;
    // cancelled, there is no sheet (and the next request asks again); a
    // file chosen there is the preview's, and the choice from then on.
    void goneprinter()
    {
        Fixture f(2, false);
        SetProgramPrinter(PrinterChoice{GonePrinter, QString(), QPageLayout()});
        QCOMPARE(ProgramPrinterState(), PrinterState::Gone);
        // The second round shows that cancelling is not remembered: the message and the printer
        // dialog both come again.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            // Queued anew in each round, since every request opens its own dialog.
            ModalSeam::push([](QDialog *d) { d->reject(); });
            GenererFiche(*f.doc, &f.owner, f.view);
            QCOMPARE(ModalSeam::shown().size(), attempt);
            QCOMPARE(ModalSeam::shown().last(), QStringLiteral("dlgCommonDialog"));
            QCOMPARE(f.env.boxes().count(), attempt);
            QVERIFY2(GonePrinterTold(f.env.boxes(), QStringLiteral("EN")), qPrintable(f.env.boxes().dump()));
            QVERIFY(!f.doc->DocumentOpen());
            QVERIFY(!f.preview());
        }

        const QString chosen = f.dir.filePath(QStringLiteral("choisi.pdf"));
        ModalSeam::push(ChoosePdfFile(chosen));
        GenererFiche(*f.doc, &f.owner, f.view);
        // Two boxes from the cancelled rounds and one from this request, which also tells about
        // the missing printer before the file is chosen.
        QCOMPARE(f.env.boxes().count(), 3);
        QVERIFY(f.doc->DocumentOpen());
        QVERIFY(f.preview());
        QCOMPARE(f.preview()->printer()->outputFileName(), chosen);
        QCOMPARE(ProgramPrinterState(), PrinterState::Ready);
        // The file is also written to the settings, so it is more than a choice for this one
        // sheet.
        QCOMPARE(LireReglage(Settings::ImprimanteFichier), chosen);
        f.closePreview();
    }

    void templateFailures_data()
    {
        QTest::addColumn<QByteArray>("content");   // empty: the file is missing
        QTest::addColumn<QString>("box");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("53: File not found: ");
        // The first line is the usual heading; "sideways" on the second is what makes the file
        // malformed.
        QTest::newRow("malformed") << QByteArray("talvorine-template 1\npaper A4 sideways\n")
                                   << QStringLiteral("321: Invalid file format: ");
    }

    // A template that cannot be used: its box, no preview, no document
    // left open, and the next request is not refused.
    void templateFailures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, box);
        Fixture f(2, false);
        // The template is removed from the test's environment in both cases, and written again
        // only when the row has content.
        QFile::remove(f.env.file(QStringLiteral("ft1.tpl")));
        if (!content.isEmpty())
            WriteTestFile(f.env.file(QStringLiteral("ft1.tpl")), content);
        // The second request must fail with the same message. If the first failure had left the
        // document open, the refusal for an open document would appear instead.
        for (int attempt = 0; attempt < 2; ++attempt) {
            GenererFiche(*f.doc, &f.owner, f.view);
            QCOMPARE(f.env.boxes().count(), attempt + 1);
            QCOMPARE(f.env.boxes().last().title, QStringLiteral("GenererFiche"));
            // The box text must start with the error number, its message and the full path of the
            // template.
            QVERIFY2(f.env.boxes().last().text.startsWith(box + f.env.file(QStringLiteral("ft1.tpl"))),
                     qPrintable(f.env.boxes().last().text));
            QVERIFY(!f.doc->DocumentOpen());
            QVERIFY(!f.preview());
        }
    }

    // The record window prints what it shows, unsaved edits included: the
    // sheet from "F&iche", the labels from "&Etiquette".
    void fromTheRecordWindow()
    {
        Fixture f(0, false);
        iModeArticle = 2;
        // Mode and product are globals that the record window reads, so both are set before it is
        // constructed.
        lIdProduitCourant = ProductFixture::Id;
        frmArticle record;
        // Changed in the window only and never saved, so finding this word in the PDF proves that
        // the sheet takes its text from the fields and not from the catalogue.
        record.txtNom[1]->setText(QStringLiteral("Unsaved"));
        record.cmdFiche->click();
        QVERIFY(record.PrintDoc1->DocumentOpen());
        QVERIFY(record.findChild<QPrintPreviewDialog *>());
        const QString sheet = f.dir.filePath(QStringLiteral("record.pdf"));
        record.PrintDoc1->WritePdf(sheet);
        const QString text = PdfText(sheet);
        QVERIFY(text.contains(QStringLiteral("Unsaved")));
        QVERIFY(text.contains(QStringLiteral("BrandX")));

        const QString labels = f.dir.filePath(QStringLiteral("labels.pdf"));
        // Runs while the label window is open: it starts the labels, writes them to a file while
        // the window and its document still exist, then closes the window so that the click below
        // can return. The path is captured by reference, which holds because the handler has
        // finished before this function ends.
        ModalSeam::push([&labels](QDialog *d) {
            auto *w = qobject_cast<frmEtiquette *>(d);
            QVERIFY(w);
            w->cmdValider0->click();
            w->PrintDoc1->WritePdf(labels);
            d->reject();
        });
        record.cmdEtiquette->click();
        QVERIFY(ModalSeam::shown().contains(QStringLiteral("frmEtiquette")));
        // The unsaved name must reach the labels as well, 14 times.
        QCOMPARE(CountWords(PdfWords(labels), QStringLiteral("Unsaved")), 14);
    }

    // A picture that cannot be read: its box naming the file, the sheet
    // without it.
    void unreadablePicture()
    {
        Fixture f(2, false);
        const QString bad = f.dir.filePath(QStringLiteral("broken.jpg"));
        // The file exists and has a picture's extension, but its content cannot be decoded, so the
        // error comes from reading it and not from a missing file.
        WriteTestFile(bad, "not a picture");
        f.view.lstPicture = QStringList{bad};
        const Sheet s = f.build();
        QCOMPARE(f.env.boxes().count(), 1);
        QCOMPARE(f.env.boxes().last().title, QStringLiteral("GenererFiche"));
        QVERIFY(f.env.boxes().last().text.startsWith(QStringLiteral("481: Invalid picture: ") + bad));
        // Unlike an unusable template, a bad picture does not stop the sheet: the preview opens
        // and the other fields are printed.
        QVERIFY(f.preview());
        QVERIFY(s.text.contains(QStringLiteral("BrandX")));
    }
};

// Windows, previews and fonts need the full application object, which this macro creates.
QTEST_MAIN(TestProductSheet)
#include "tst_productsheet.moc"
