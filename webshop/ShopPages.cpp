// The page generators of the web shop: menu script and page list, home and
// search pages, contact and information pages, family list pages and product
// pages, search index script.

#include "ShopGenerator.h"

#include "core/Globales.h"
#include "core/LanguageColumns.h"
#include "platform/AppError.h"
#include "platform/Recordset.h"
#include "webshop/CatalogueTemplates.h"
#include "webshop/Module4.h"
#include "webshop/PageWriter.h"
#include "webshop/ParallelWork.h"
#include "webshop/RunFileList.h"
#include "webshop/WebText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The files a generator writes get their names together when it ends, as
// one batch (RunFileList::commit), also when it stops on an error.
class BatchOfTheStep
{
public:
    explicit BatchOfTheStep(RunFileList &files) : m_files(files) {}
    // Runs on every way out of a step, early returns and exceptions included. Each generator
    // declares its guard before its first write. Locals die in reverse order, so in GenererPages
    // the queues and the plan declared after the guard are gone before the names are committed.
    ~BatchOfTheStep() { m_files.commit(); }
    // A copy would commit the same list a second time when it dies, so one guard stands for one
    // batch.
    BatchOfTheStep(const BatchOfTheStep &) = delete;
    BatchOfTheStep &operator=(const BatchOfTheStep &) = delete;

private:
    // Borrowed, not owned: the list must outlive the guard, since the destructor still uses it.
    RunFileList &m_files;
};

const QLatin1String CRLF("\r\n");

QString Html(const QString &v)
{
    return EscapeHtmlText(v);
}

// A page's text for the search index: the converter's text without its
// line breaks ("" when the conversion fails).
QString IndexText(const QString &page, const std::function<void()> &pump = {})
{
    QString text = HtmlVersTexte(page, pump).value_or(QString());
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    return text;
}

// A text field of the menu: "@" shows as an apostrophe; everything else
// shows as typed and the script stays valid.
QString MenuText(QString v)
{
    // The "@" is turned before the escaping, so the apostrophe it gives is escaped like a typed
    // one. GenererMenu later swaps the quote characters of its whole script, which is why labels
    // have to pass through here before they join it.
    v.replace(QLatin1Char('@'), QLatin1Char('\''));
    return EscapeScriptString(v);
}

// Lines of a fragment whose condition holds, each followed by CR LF.
struct Line {
    // Number of spaces put in front of the text. They are part of the output, and Unlinked looks
    // for a line with exactly 12 of them.
    int blanks;
    const char *text;
    int when;   // 0 always, else a flag of the options
};
// Fragment compares these for equality and does not test bits, so a line carries one condition. A
// combination such as Pictures | Purchase (3) equals none of the tested values, and the line would
// come out whatever the options are.
enum : int { Always = 0, Pictures = 1, Purchase = 2, NoPurchase = 4 };

// Builds the lines in table order, dropping those whose option does not hold. With purchase off,
// for example, a Purchase line is skipped and a NoPurchase line is kept, so a pair of such lines
// works as an either/or inside a cell that unconditional lines open.
QString Fragment(const Line *lines, size_t n, bool pictures, bool purchase)
{
    QString out;
    for (size_t i = 0; i < n; ++i) {
        const Line &l = lines[i];
        if ((l.when == Pictures && !pictures) || (l.when == Purchase && !purchase) || (l.when == NoPurchase && purchase))
            continue;
        out += QString(l.blanks, QLatin1Char(' ')) + QLatin1String(l.text) + CRLF;
    }
    return out;
}

// The price cell is opened by an unconditional line and closed by one of two alternatives: the
// Purchase line with [LPRIX] or the empty NoPurchase line. Changing one of the two without the
// other leaves the cell unbalanced for one setting of the option.
const Line kHeader[] = {
    {0, "<tr>", Always},
    {1, "<td width='23%' bgcolor='#3366CC' align='center' height='38'>&nbsp;</td>", Pictures},
    {13, "<td width='12%' bgcolor='#3366CC' align='center' height='38'>", Always},
    {13, "<font color='#FFFFFF'><b>[LREFERENCE]</b></font></td>", Always},
    {13, "<td width='38%' bgcolor='#3366CC' align='center' height='38'><b>", Always},
    {13, "<font color='#FFFFFF'>[LNOM]</font></b></td>", Always},
    {13, "<td width='7%' bgcolor='#3366CC' align='center' height='38'><b>", Always},
    {13, "<font color='#FFFFFF'>[LPRIX]</font></b></td>", Purchase},
    {13, "<font color='#FFFFFF'></font></b></td>", NoPurchase},
    {13, "<td bgcolor='#3366CC' align='center' width='17%' height='38'><font color='#FFFFFF'><b>", Purchase},
    {13, "[LQTE]</b></font></td>", Purchase},
    {9, "</tr>", Always},
};

// The attributes are written with apostrophes, and "@" stands for an apostrophe wanted in the
// result. GenererPages swaps both once the list page is filled. Both link openings must keep their
// exact text, and the one on a line of its own its 12 blanks, because Unlinked finds them by
// comparing text.
const Line kRow[] = {
    {0, "<tr>", Always},
    {0, "<td align='left' colspan='5' background='images/bluebar1.gif' style='border-left-width: 1px; border-right-width: 1px; border-top-width: 1px; border-bottom-style: solid; border-bottom-width: 1px'>", Always},
    {12, "&nbsp;</td>", Always},
    {2, "</tr>", Always},
    {0, "<tr>", Always},
    {0, "<td width='23%' align='center'>", Pictures},
    {12, "<a href='[refprod]'>", Pictures},
    {12, "<img border='0' src='images/[imagesmall]' width='184' height='185'></a></td>", Pictures},
    {12, "<td width='12%' align='center'><a href='[refprod]'>[reference]</a></td>", Always},
    {12, "<td width='38%' align='center'>[nom]</td>", Always},
    {12, "<td width='7%' align='center'>[prix] [devis]</td>", Purchase},
    {12, "<td align='center' width='17%'>", Purchase},
    {6, "<FORM NAME=order onSubmit='AddToCart(this);' style='text-align: center'>", Purchase},
    {6, "<input type=hidden name=SHIPPING value='[transport]'>", Purchase},
    {6, "<input type=hidden name=ID_NUM value='[reference]'>", Purchase},
    {6, "<input type=hidden name=NAME value='[nom]'>", Purchase},
    {6, "<input type=hidden name=PRICE value='[prix]'>", Purchase},
    {6, "<p align='center'>", Purchase},
    {0, "<table border='0' width='100%' id='table5'>", Purchase},
    {4, "<tr>", Purchase},
    {7, "<td>&nbsp;</td>", Purchase},
    {7, "<td align='center' valign='bottom'>", Purchase},
    {7, "<input type=text size=2 maxlength=3 name=QUANTITY onChange=@this.value=CKquantity(this.value)@ value='1'></td>", Purchase},
    {7, "<td align='left'>", Purchase},
    {5, "<p align='left'>", Purchase},
    {6, "<input type='image' src='images/shopcart.gif' align=left name='add1' width='25' height='24' style='border-left: 2px solid #6699FF; border-bottom: 2px solid #6699FF'></td>", Purchase},
    {3, "</tr>", Purchase},
    {0, "</table>", Purchase},
    {6, "</FORM>", Purchase},
    {12, "</td>", Always},
    {8, "</tr>", Always},
};

}

// What the pages read of the catalogue, read once per run (four queries):
// products by family, pictures by product, characteristics by family,
// values by product and characteristic.
struct ShopGenerator::Catalogue {
    struct Product {
        qint64 id;
        QString reference;
        QString name;
        QString price;
        QString description;
    };
    struct Characteristic {
        qint64 id;
        QString label;   // null when the label is NULL
    };
    // The key uses the same two texts as the groupId and familyId of a PageListRow, and the
    // products keep the order of idProduit. A plan holds pointers to these elements while the
    // pages are made, so the lists must not change once ReadCatalogue has handed the catalogue
    // over.
    QHash<QPair<QString, QString>, QVector<Product>> products;   // (group id, family id)
    QHash<qint64, QStringList> pictures;
    // Filled by idRef_parent and looked up with the family id of the page being made. The order of
    // the rows in the table becomes the order of the lines on the product page.
    QHash<QString, QVector<Characteristic>> characteristics;     // family id
    QHash<QPair<qint64, qint64>, QString> values;                // (product, characteristic)
};

// The product query has no handler here: an AppError from it leaves m_catalogue unset and goes up
// to the caller. The three queries after it each catch their own error, note it in the report and
// go on, so the pages are still made, without the pictures, characteristics or values that could
// not be read.
void ShopGenerator::ReadCatalogue()
{
    // Kept only once read: a catalogue that could not be read is read again
    // by the next that needs it, which tells the failure.
    const auto catalogue = std::make_shared<Catalogue>();
    Catalogue &c = *catalogue;
    const QString lg = ProductLanguage();
    // The language decides which columns are read. The same computed names serve in the query text
    // and in columnIndex below, so the two cannot drift apart.
    const QString nameColumn = LanguageColumn(QStringLiteral("sNom"), lg);
    const QString descriptionColumn = LanguageColumn(QStringLiteral("sObservation"), lg);
    Recordset rs(m_cnx,
                 QStringLiteral("SELECT idProduit, sRef, %1, sPrixVenteHT, sPrixVenteTTC, %2, idCategorie, idFamille "
                                "FROM T_PRODUIT WHERE idCategorie IS NOT NULL AND idFamille IS NOT NULL ORDER BY idProduit")
                     .arg(nameColumn, descriptionColumn));
    {
        const int id = rs.columnIndex(QStringLiteral("idProduit"));
        const int reference = rs.columnIndex(QStringLiteral("sRef"));
        const int name = rs.columnIndex(nameColumn);
        const int price = rs.columnIndex(QStringLiteral("sPrixVenteTTC"));
        const int description = rs.columnIndex(descriptionColumn);
        const int group = rs.columnIndex(QStringLiteral("idCategorie"));
        const int family = rs.columnIndex(QStringLiteral("idFamille"));
        for (; !rs.eof(); rs.moveNext()) {
            c.products[qMakePair(rs.text(group), rs.text(family))].append(Catalogue::Product{
                rs.number(id), rs.text(reference), rs.text(name), rs.text(price), rs.text(description)});
        }
    }
    // The report line carries the name of the routine that will lack its data, where other lines
    // carry a file name.
    const auto failed = [this](const char *routine, const AppError &e) {
        m_report.addFile(QLatin1String(routine), RunReport::Reason::Failed, e.boxText());
    };
    try {
        // The row order matters: the first picture kept for a product becomes its large picture
        // and the one in the family list, and the thumbnails follow the same order.
        Recordset pr(m_cnx, QStringLiteral("SELECT idProduit, sImage FROM T_PRODUIT_IMAGE "
                                           "WHERE iSmall = 0 AND sImage IS NOT NULL ORDER BY rowid"));
        const int id = pr.columnIndex(QStringLiteral("idProduit"));
        const int path = pr.columnIndex(QStringLiteral("sImage"));
        for (; !pr.eof(); pr.moveNext())
            c.pictures[pr.number(id)] << pr.text(path);
    } catch (const AppError &e) {
        failed("ChercherImage", e);
    }
    try {
        Recordset cr(m_cnx, QStringLiteral("SELECT idRef_Categorie, sLibelle, idRef_parent FROM REF_CATEGORIE_P "
                                           "WHERE idRef_parent IS NOT NULL ORDER BY rowid"));
        const int id = cr.columnIndex(QStringLiteral("idRef_Categorie"));
        const int label = cr.columnIndex(QStringLiteral("sLibelle"));
        const int parent = cr.columnIndex(QStringLiteral("idRef_parent"));
        for (; !cr.eof(); cr.moveNext()) {
            // A NULL label is kept as a null string and an empty one as an empty string, because
            // AfficherFParam leaves out the first and shows a line for the second.
            c.characteristics[cr.text(parent)].append(
                Catalogue::Characteristic{cr.number(id), cr.isNull(label) ? QString() : cr.text(label)});
        }
    } catch (const AppError &e) {
        failed("AfficherFParam", e);
    }
    try {
        Recordset vr(m_cnx, QStringLiteral("SELECT idRef_produit, idRef_categorie, sValeur FROM REF_EXTENSION "
                                           "WHERE idRef_produit IS NOT NULL AND idRef_categorie IS NOT NULL ORDER BY rowid"));
        const int product = vr.columnIndex(QStringLiteral("idRef_produit"));
        const int characteristic = vr.columnIndex(QStringLiteral("idRef_categorie"));
        const int value = vr.columnIndex(QStringLiteral("sValeur"));
        for (; !vr.eof(); vr.moveNext()) {
            const QPair<qint64, qint64> key(vr.number(product), vr.number(characteristic));
            // The first row by rowid wins when a product has several values for one
            // characteristic: with "red" and then "blue" stored for the same pair, the page shows
            // "red".
            if (!c.values.contains(key))
                c.values.insert(key, vr.isNull(value) ? QString() : vr.text(value));
        }
    } catch (const AppError &e) {
        failed("ChercherValeur", e);
    }
    m_catalogue = catalogue;
}

// Works by side effect: it loads the picture paths of product iP into clImages and returns "IMAGE"
// when there are some, else a null string. The next call overwrites clImages, so PlanPages walks
// the list right after calling it. Since it changes a member, it must stay out of the page
// threads.
QString ShopGenerator::ChercherImage(qint64 iP)
{
    clImages.clear();
    if (m_catalogue)
        clImages = m_catalogue->pictures.value(iP);
    return clImages.isEmpty() ? QString() : QStringLiteral("IMAGE");
}

// Returns the characteristics table of product iP for family sCa, or an empty string when the
// family has none, which makes the [attribut] mark vanish from the page. The page threads call it
// side by side, so it must go on only reading the catalogue.
QString ShopGenerator::AfficherFParam(qint64 iP, const QString &sCa) const
{
    if (!m_catalogue)
        return QString();
    const auto found = m_catalogue->characteristics.constFind(sCa);
    if (found == m_catalogue->characteristics.constEnd() || found->isEmpty())
        return QString();
    QString table = QLatin1String("<table border='0' width='100%' id='table7'>    <tr>        <td>&nbsp;</td>    </tr>"
                                  "</table><table border='1' width='100%' id='table3'>")
                    + CRLF;
    for (const Catalogue::Characteristic &ch : *found) {
        if (ch.label.isNull())
            continue;
        table += QLatin1String("<tr>") + CRLF;
        table += QLatin1String("<td width='250' bgcolor='#CCCCFF'><b>") + Html(ch.label) + QLatin1String("</b></td>") + CRLF;
        table += QLatin1String("<td bgcolor='#CCCCFF'>") + Html(ChercherValeur(iP, ch.id)) + QLatin1String("</td>") + CRLF;
        table += QLatin1String("</tr>") + CRLF;
    }
    table += QLatin1String("</table>") + CRLF;
    // The product page is not swapped as a whole, unlike the list page, so this fragment turns its
    // own quotes. The swap also runs over the labels and values already filled in, which is why
    // they go through Html first.
    table.replace(QLatin1Char('\''), QLatin1Char('"'));
    return table;
}

// A pair without a stored value and a value stored as NULL both give a null string, so the table
// shows an empty cell in either case.
QString ShopGenerator::ChercherValeur(qint64 iP, qint64 iCat) const
{
    if (!m_catalogue)
        return QString();
    return m_catalogue->values.value(QPair<qint64, qint64>(iP, iCat));
}

// The places in the result, not those in the settings, are the option numbers GenererCheck writes
// into its scripts. With costs "5", "abc" and "9.5" the result is 0: "5" and 1: "9.5". Cart and
// checkout both call this function and so agree on the list.
QVector<ShippingOffer> ShopGenerator::ShippingOffers() const
{
    QVector<ShippingOffer> offers;
    if (m_s.params.optTrans != 0)
        return offers;
    for (const ShippingChoice &c : m_s.params.shipping) {
        if (PlainDecimal(c.cost))
            offers.append(ShippingOffer{c.label, c.cost});
    }
    return offers;
}

// Text of the cost the home page and the cart start from: "0" when optTrans is set, else the cost
// of the first offer, or a null string when no cost is usable.
QString ShopGenerator::DefaultShipping() const
{
    if (m_s.params.optTrans != 0)
        return QStringLiteral("0");
    const QVector<ShippingOffer> offers = ShippingOffers();
    return offers.isEmpty() ? QString() : offers.first().cost;
}

// Language of the catalogue columns. A site language for which there are no product columns falls
// back to the program's language; GenererPages tells this in the report as an ignored setting.
QString ShopGenerator::ProductLanguage() const
{
    const QString code = m_s.params.langHtm;
    return LANGUES_PRODUIT.contains(code) ? code : m_s.programLanguage;
}

// The file names do not follow the codes throughout (DE gives "ge", ES gives "sp"), hence a table
// and not a built name. A code outside the table gives an empty string.
QString ShopGenerator::LanguageScript() const
{
    static const QHash<QString, QString> scripts{
        {QStringLiteral("FR"), QStringLiteral("language-fr.js")}, {QStringLiteral("EN"), QStringLiteral("language-en.js")},
        {QStringLiteral("DE"), QStringLiteral("language-ge.js")}, {QStringLiteral("NL"), QStringLiteral("language-nl.js")},
        {QStringLiteral("IT"), QStringLiteral("language-it.js")}, {QStringLiteral("ES"), QStringLiteral("language-sp.js")}};
    return scripts.value(m_s.params.langHtm);
}

// For pages made on the calling thread: with progress shown, the conversion gets a function that
// keeps events moving. The page threads call IndexText without one, and GenererPages adds their
// rows afterwards through AppendIndexRow.
void ShopGenerator::AddIndexRow(const QString &fileName, const QString &page)
{
    AppendIndexRow(fileName,
                   IndexText(page, m_progress ? std::function<void()>([this] { pumpEvents(); }) : std::function<void()>()));
}

// Takes off the closing empty row, adds the new one and closes again: after index.htm and
// contact.htm the list holds two filled rows and one empty one. This edits the end of a shared
// list, so it has to run on one thread.
void ShopGenerator::AppendIndexRow(const QString &fileName, const QString &text)
{
    // The index always ends with one empty row.
    if (!m_index.isEmpty() && m_index.last().fileName.isEmpty() && m_index.last().text.isEmpty())
        m_index.removeLast();
    m_index.append(SearchIndexRow{QString(), QString(), fileName, QString(), QString(), QString(), text});
    m_index.append(SearchIndexRow{});
}

// ---------------------------------------------------------------- menu

void ShopGenerator::GenererMenu()
{
    // One walk over the grid gives both the menu's categories and m_pages; the script is then
    // written from these in the same order. The list in m_pages is what PlanPages works from, so
    // this step has to come before GenererPages.
    m_steps << QStringLiteral("GenererMenu");
    const BatchOfTheStep batch(*m_files);
    // Index 0 stays empty so that m[i] is the text of key "m" followed by i.
    QString m[9];
    for (int i = 1; i <= 8; ++i)
        m[i] = MenuText(Texte(QStringLiteral("m%1").arg(i)));
    // Starts at the five fixed entries, Menu1 to Menu5. It is raised before each optional entry is
    // written, so it is both that entry's number and, at the end, the total put into the template.
    int count = 5;
    // Built anew, so a second call does not double the list. A Plan holds pointers to these rows,
    // so the list must not be rebuilt while pages are being made.
    m_pages.clear();

    // Published categories and their families, in grid order.
    struct Category {
        QString label;
        QVector<int> families;   // grid rows (0-based)
    };
    QVector<Category> categories;
    const QVector<QStringList> &g = m_s.groupGrid;
    // Rows count from 0 and columns from 1. A place outside the grid gives an empty string, so a
    // short row simply fails the tests below and needs no check of its own.
    const auto cell = [&g](int row, int col) {
        return row >= 0 && row < g.size() && col >= 1 && col <= g.at(row).size() ? g.at(row).at(col - 1) : QString();
    };
    for (int r = 0; r < g.size(); ++r) {
        // A row counts as a published category when column 1 holds "1" and column 5 holds an id.
        // Families sit in the same grid, with their own mark in column 3 and their id in column 6.
        if (cell(r, 1) != QLatin1String("1") || cell(r, 5).isEmpty())
            continue;
        Category c;
        c.label = cell(r, 2);
        const int first = cell(r, 7).toInt();
        const int last = cell(r, 8).toInt();
        // Columns 7 and 8 hold the category's first and last family row, counted from 1: "3" and
        // "5" give the 0-based rows 2, 3 and 4. Empty or unreadable text becomes 0, and the test
        // for at least 1 then ends the loop before it starts.
        for (int f = first; f >= 1 && f <= last; ++f) {
            if (cell(f - 1, 3) == QLatin1String("1") && !cell(f - 1, 6).isEmpty()) {
                c.families << f - 1;
                // Group 12 and family 3 give g12_s3.htm. Two grid rows with the same pair of ids
                // give the same file name; both stay in the list, and PlanPages makes the page
                // once and reports the labels that share it.
                m_pages.append(PageListRow{cell(r, 5), cell(f - 1, 6), cell(r, 2), cell(f - 1, 4),
                                           QStringLiteral("g%1_s%2.htm").arg(cell(r, 5), cell(f - 1, 6))});
            }
        }
        // A category whose families are all unpublished is kept too: its menu entry then has a
        // count of 0 and no entries below it.
        categories << c;
    }

    QString block;
    block += QLatin1String("Menu1=new Array('") + m[1] + QLatin1String("','index.htm','',0,20,138);") + CRLF;
    block += QLatin1String("Menu2=new Array('") + m[2] + QLatin1String("','',''," ) + QString::number(categories.size())
             + QLatin1String(");") + CRLF;
    int pageRow = 0;
    for (int i = 0; i < categories.size(); ++i) {
        const Category &c = categories.at(i);
        block += QStringLiteral("Menu2_%1=new Array('").arg(i + 1) + MenuText(c.label.trimmed())
                 + QLatin1String("','blank.htm',''," ) + QString::number(c.families.size())
                 + (i == 0 ? QLatin1String(",20,150);") : QLatin1String(");")) + CRLF;
        for (int j = 0; j < c.families.size(); ++j) {
            // m_pages received one row for each entry of c.families, in the order these two loops
            // repeat, so a running index is enough. A condition added here or in the grid walk
            // alone would attach labels to the wrong files.
            const PageListRow &page = m_pages.at(pageRow++);
            // The numbers alone go through arg; the label is joined on afterwards, so a "%1" typed
            // in a label stays as it is. The file name is escaped as a link first and then as
            // script text, since it is a link inside a script string.
            block += QStringLiteral("Menu2_%1_%2=new Array('").arg(i + 1).arg(j + 1) + MenuText(page.familyLabel.trimmed())
                     + QLatin1String("','") + EscapeScriptString(EscapeUrlPart(page.fileName)) + QLatin1String("'")
                     + (j == 0 ? QLatin1String(",'',0,20,150);") : QLatin1String(",'',0);")) + CRLF;
        }
    }
    block += QLatin1String("Menu3=new Array('") + m[3] + QLatin1String("','contact.htm','',0);") + CRLF;
    block += QLatin1String("Menu4=new Array('") + m[4] + QLatin1String("','managecart.html','',0);") + CRLF;
    block += QLatin1String("Menu5=new Array('") + m[5] + QLatin1String("','checkout.htm','',0);") + CRLF;
    // The option decides about the menu entry alone: GenererContact writes these three pages in
    // either case. "key" is an index into m.
    const struct {
        int box;
        int key;
        const char *file;
    } optional[] = {{m_s.params.optTerme, 6, "terme.htm"},
                    {m_s.params.optExpedition, 7, "expedition.htm"},
                    {m_s.params.optPrivacy, 8, "privacy.htm"}};
    // With the terms and privacy pages on and the expedition page off, terme.htm becomes Menu6 and
    // privacy.htm Menu7, and the count ends at 7. The numbers must run without a gap because the
    // template is told just the total.
    for (const auto &o : optional) {
        if (o.box == 0)
            continue;
        ++count;
        block += QStringLiteral("Menu%1=new Array('").arg(count) + m[o.key] + QLatin1String("','")
                 + QLatin1String(o.file) + QLatin1String("','',0);") + CRLF;
    }
    // The order matters: apostrophes become double quotes first, and then "@" becomes an
    // apostrophe. The other way round, the apostrophes made from "@" would turn into double quotes
    // as well and break the strings they stand in.
    block.replace(QLatin1Char('\''), QLatin1Char('"'));
    block.replace(QLatin1Char('@'), QLatin1Char('\''));

    const QString head = Remplacer(LireModele(1, 7), QStringLiteral("[NB]"), QString::number(count)) + CRLF;
    m_writer.WriteBytes(QStringLiteral("menu_var.js"), EncodePage(head + block));
}

// ---------------------------------------------------------------- home and search

void ShopGenerator::GenererHome()
{
    m_steps << QStringLiteral("GenererHome");
    const BatchOfTheStep batch(*m_files);
    QString page = LireModele(1, 1) + CRLF;
    FillThemeAndLogo(page);
    // The message goes in as HTML with its line ends turned into HTML line breaks, whereas the
    // welcome text below is escaped.
    QString message = m_s.params.message;
    message.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    page = Remplacer(page, QStringLiteral("[SHIP]"), EscapeScriptString(DefaultShipping()));
    page = Remplacer(page, QStringLiteral("[messageaccueil]"), message);
    page = Remplacer(page, QStringLiteral("[bienvenue]"), Html(Texte(QStringLiteral("60"))));
    FillCommon(page, FillOrder::Common);
    m_writer.EcrirePage(QStringLiteral("index.htm"), page);
    // Taken once the page has its final text, so the index holds the filled words and not the
    // template's marks. The search page written below gets no row of its own.
    if (m_s.params.optSearch == 1)
        AddIndexRow(QStringLiteral("index.htm"), page);

    if (m_s.params.optSearch == 0)
        return;
    QString search = LireModele(1, 5) + CRLF;
    FillThemeAndLogo(search);
    // The mark stands inside a script string of this page, so the text is escaped for HTML first
    // and for the script last. The cart and checkout pages need the HTML step alone for the same
    // mark.
    search = Remplacer(search, QStringLiteral("[generated]"), EscapeScriptString(Html(m_s.signature)));
    // The credit links to the program's home page, when there is one.
    search = Remplacer(search, QStringLiteral("%%HOME_PAGE%%"), EscapeScriptString(m_s.homePage));
    m_writer.EcrirePage(QStringLiteral("searchfunc.html"), search);
}

// ---------------------------------------------------------------- contact and information pages

void ShopGenerator::GenererContact()
{
    m_steps << QStringLiteral("GenererContact");
    const BatchOfTheStep batch(*m_files);
    // Read and filled once for the four pages, which differ only in their title and content.
    QString base = LireModele(1, 2);
    FillThemeAndLogo(base);
    FillCommon(base, FillOrder::Common);

    const QStringList &info = m_s.info;
    // Positions count from 1. The test is about the length of the list, not about empty text: an
    // entry that is there but empty still gives its line, and a list of 8 entries gives every line
    // but the last one, Email.
    const auto has = [&info](int pos) { return pos <= info.size(); };
    const auto item = [&info](int pos) { return Html(info.at(pos - 1)); };
    QString bloc;
    if (has(1))
        bloc += item(1) + QLatin1String("<br>");
    bloc += QLatin1String("<br>") + CRLF;
    if (has(2))
        bloc += QLatin1String("<br>") + item(2) + CRLF;
    if (has(3))
        bloc += QLatin1String("<br>") + item(3) + CRLF;
    // Asking for entry 5 also covers entry 4, which stands before it in the list. With just four
    // entries the whole line is left out.
    if (has(5))
        bloc += QLatin1String("<br>") + item(4) + QLatin1String(" - ") + item(5) + CRLF;
    bloc += QLatin1String("<br>") + CRLF;
    if (has(7))
        bloc += QLatin1String("<br>") + Html(Texte(QStringLiteral("63"))) + QLatin1String(": ") + CRLF + item(7) + CRLF;
    if (has(8))
        bloc += QLatin1String("<br>Fax: ") + item(8) + CRLF;
    if (has(9))
        bloc += QLatin1String("<br>Email: ") + item(9) + CRLF;

    // The contact block is built above from escaped entries; the three other contents come from
    // the settings and go in as they are.
    const struct {
        const char *file;
        const char *key;
        QString content;
    } pages[] = {
        {"contact.htm", "m3", bloc},
        {"terme.htm", "m6", m_s.params.modalite},
        {"expedition.htm", "m7", m_s.params.expedition},
        {"privacy.htm", "m8", m_s.params.privacy},
    };
    for (const auto &p : pages) {
        // The title goes in before the content, so a "[tcontact]" that happens to stand in the
        // content is left as typed.
        QString page = Remplacer(base, QStringLiteral("[tcontact]"), Html(Texte(QLatin1String(p.key))));
        page = Remplacer(page, QStringLiteral("[contact]"), p.content);
        m_writer.EcrirePage(QLatin1String(p.file), page);
        if (m_s.params.optSearch == 1)
            AddIndexRow(QLatin1String(p.file), page);
    }
}

// ---------------------------------------------------------------- family list pages and product pages

namespace {

// The file a product page named stem.htm would stand for, letter case
// ignored: one of the pages every run writes, or a family page; "" when
// none. (Hosts and Windows disks fold case.)
QString ReservedPage(const QString &foldedStem)
{
    // The keys are in folded form, since the caller folds the stem before asking. The value is the
    // real page, .html ones included, and PlanPages gives it in the report as the holder of the
    // name.
    static const QHash<QString, QString> pages{
        {QStringLiteral("index"), QStringLiteral("index.htm")},
        {QStringLiteral("contact"), QStringLiteral("contact.htm")},
        {QStringLiteral("terme"), QStringLiteral("terme.htm")},
        {QStringLiteral("expedition"), QStringLiteral("expedition.htm")},
        {QStringLiteral("privacy"), QStringLiteral("privacy.htm")},
        {QStringLiteral("checkout"), QStringLiteral("checkout.htm")},
        {QStringLiteral("checkout_cc"), QStringLiteral("checkout_cc.htm")},
        {QStringLiteral("checkout_mf"), QStringLiteral("checkout_mf.htm")},
        {QStringLiteral("managecart"), QStringLiteral("managecart.html")},
        {QStringLiteral("searchfunc"), QStringLiteral("searchfunc.html")},
    };
    const auto found = pages.constFind(foldedStem);
    if (found != pages.constEnd())
        return *found;
    // g<group id>_s<family id>, ids that may be negative.
    const auto number = [&foldedStem](qsizetype &i) {
        // Steps i over one number, a "-" being allowed in front, and tells whether there was at
        // least one digit; a lone "-" is no number.
        if (i < foldedStem.size() && foldedStem.at(i) == QLatin1Char('-'))
            ++i;
        const qsizetype from = i;
        // isDigit also accepts the digits of other scripts, so the second test keeps to the ASCII
        // ones that the ids in family page names use.
        while (i < foldedStem.size() && foldedStem.at(i).isDigit() && foldedStem.at(i).unicode() < 0x80)
            ++i;
        return i > from;
    };
    // Starts past the "g". For "g12_s-3" i goes from 1 to 3, finds "_s", moves to 5 and ends at 7,
    // the length, so "g12_s-3.htm" is returned. For "g12_s3b" it stops at 6 of 7 and the name is
    // free. The form alone counts, whether or not such a family is published.
    qsizetype i = 1;
    if (foldedStem.startsWith(QLatin1Char('g')) && number(i) && foldedStem.mid(i, 2) == QLatin1String("_s")
        && (i += 2, number(i)) && i == foldedStem.size())
        return foldedStem + QLatin1String(".htm");
    return QString();
}

// A family's label as its list page and the report show it.
QString FamilyLabel(const PageListRow &row)
{
    return row.groupLabel + QLatin1String(" / ") + row.familyLabel;
}

// A product's list row without links (its page was refused).
QString Unlinked(QString row)
{
    // The link on a line of its own goes first, with its blanks and line end; the second call
    // would otherwise take the tag alone and leave a blank line. This works on the row before it
    // is filled, so no text of a product is touched.
    row.remove(QString(12, QLatin1Char(' ')) + QLatin1String("<a href='[refprod]'>") + CRLF);
    row.remove(QLatin1String("<a href='[refprod]'>"));
    row.remove(QLatin1String("</a>"));
    return row;
}

}

// What GenererPages decides, in the order a single walk meets it, before
// the pages and pictures are made.
struct ShopGenerator::Plan {
    struct Product {
        // Points into m_catalogue, which therefore has to stay unchanged for as long as the plan
        // lives.
        const Catalogue::Product *data = nullptr;
        QString pageName;      // "" when the product gets no page
        QStringList pictures;  // names in images/, the first one the large picture
        int seq = 0;           // place of its page in the report
        // Number of the row reserved in the search index; -1 when search is off or the page was
        // refused.
        int indexSlot = -1;

        // spacer.gif takes the place of the picture for a product that has none or whose pictures
        // were all left out.
        QString largePicture() const { return pictures.isEmpty() ? QStringLiteral("spacer.gif") : pictures.first(); }
    };
    struct Family {
        const PageListRow *row = nullptr;
        QVector<Product> products;
        int seq = 0;
        int indexSlot = -1;
    };
    struct Copy {
        QString source;
        QString name;
        int seq = 0;
        // A copying thread writes it, or StartCopies when there is no folder to copy to. It may be
        // read once the copier has finished.
        char failed = 0;   // set by the copying thread
    };
    QVector<Family> families;
    // Appending to a deque leaves its elements where they are, so the pointers held by pending and
    // by the copying threads stay valid while the walk adds more. A vector would move them as it
    // grows.
    std::deque<Copy> copies;   // in place while the copying thread reads them
    std::vector<std::pair<Copy *, QString>> pending;   // named, not yet handed to the copier (target)
    // Belongs to GenererPages, which sets it before PlanPages runs; StartCopies uses it without a
    // test.
    TaskQueue *copier = nullptr;
    QString images;            // the folder the pictures are copied to; "" when it is unusable
    QVector<QPair<int, RunReport::File>> entries;   // report lines, by place
    QStringList indexNames;                         // the index rows' files, by slot
    int seq = 0;
    // Answers a path met again: a picture shared by several products is named, copied and reported
    // once.
    QHash<QString, QString> pictureNames;   // source path -> name in images/ ("" when left out)
    QSet<QString> usedPictureNames;         // names in images/, case folded
    QHash<QString, bool> readable;          // source path -> whether it could be read, when looked at
    QHash<QString, QString> earlierCopies;  // unreadable source path -> the name of its earlier copy ("" when none)
    QHash<QString, QString> pageNames;      // product page names, case folded -> "page (reference)"

    // Takes the next place in the report. Copies and pages take theirs from the same counter when
    // they are planned, so a failure known much later still lands where the walk met the file.
    void note(const QString &name, RunReport::Reason reason, const QString &detail = QString())
    {
        entries.append(qMakePair(seq++, RunReport::File{name, reason, detail}));
    }
    // Reserves an index row in walk order; the thread that makes the page puts its text under the
    // same number.
    int slot(const QString &fileName)
    {
        indexNames << fileName;
        return int(indexNames.size()) - 1;
    }
};

// Works in three stages. The parts common to the pages are filled once; PlanPages then settles
// names and order on this thread; last, the threads fill, encode and write. What they leave behind
// is gathered by place afterwards, so their timing shows neither in the report nor in the index.
void ShopGenerator::GenererPages()
{
    m_steps << QStringLiteral("GenererPages");
    const BatchOfTheStep batch(*m_files);
    pumpEvents();
    const bool pictures = m_s.params.optPhoto == 1;
    const bool purchase = m_s.params.optAchat == 1;
    if (!LANGUES_PRODUIT.contains(m_s.params.langHtm))
        m_report.ignored.append(RunReport::Ignored{RunReport::Setting::SiteLanguage, m_s.params.langHtm, ProductLanguage()});

    // The marks with the same value on all product pages are filled here once; each page then
    // starts from a copy and fills its own five.
    QString productBase = LireModele(1, 4);
    FillThemeAndLogo(productBase);
    FillCommon(productBase, FillOrder::Common);

    QString header = Fragment(kHeader, std::size(kHeader), pictures, purchase);
    header = Remplacer(header, QStringLiteral("[LREFERENCE]"), Html(Texte(QStringLiteral("34"))));
    header = Remplacer(header, QStringLiteral("[LNOM]"), Html(Texte(QStringLiteral("21"))));
    header = Remplacer(header, QStringLiteral("[LPRIX]"), Html(Texte(QStringLiteral("22"))));
    header = Remplacer(header, QStringLiteral("[LQTE]"), Html(Texte(QStringLiteral("23"))));

    QString listBase = LireModele(1, 3) + CRLF;
    FillThemeAndLogo(listBase);
    FillCommon(listBase, FillOrder::List);
    listBase = Remplacer(listBase, QStringLiteral("[LANGUAGE]"), EscapeUrlPart(LanguageScript()));
    listBase = Remplacer(listBase, QStringLiteral("[ENTETE]"), header);

    // Both forms of the row are made once, since their lines depend on the options alone; each
    // product then picks one of them by whether it has a page.
    const QString linkedRow = Fragment(kRow, std::size(kRow), pictures, purchase);
    const QString unlinkedRow = Unlinked(linkedRow);
    if (!m_catalogue)
        ReadCatalogue();
    // The pictures are copied by threads of their own, each as soon as the
    // walk has named it: a few threads, since the file system creates the
    // files of a folder one at a time, while the bytes of large pictures go
    // side by side.
    if (m_catalogue)
        m_files->reserve(int(m_catalogue->pictures.size()));
    Plan plan;
    TaskQueue copier(std::min(4, UsableCores()), std::numeric_limits<int>::max());   // ends before plan, whose copies it reads
    plan.copier = &copier;
    // Left empty when the output folder cannot be used: pictures still get names so that the pages
    // can be filled, and StartCopies marks their copies as failed.
    if (m_s.outputUsable)
        plan.images = QDir(m_s.outputDir).filePath(ImagesFolder);
    PlanPages(plan);

    // The pages are made on every core and written by four threads while
    // the next ones are made (the file system creates and names the files
    // of a folder one at a time, but each write also sends its bytes on
    // their way to the disk, which goes on side by side). Each failure
    // keeps its place in the report: the files and the report are those of
    // one thread.
    QVector<QString> indexTexts(plan.indexNames.size());
    // The pointer is taken here once, because asking a QVector for writable data may make it copy
    // itself, which must not happen while threads fill it. The list has its full size already and
    // does not grow.
    QString *const texts = indexTexts.data();   // each slot written by one thread
    // With a product it stands for that product's page, without one for the family's list page.
    // The pointers lead into plan.families, which no longer changes after PlanPages.
    struct Job {
        const Plan::Product *product = nullptr;
        const Plan::Family *family = nullptr;
    };
    QVector<Job> jobs;
    for (const Plan::Family &f : std::as_const(plan.families)) {
        // The same order as the walk: the pages of a family's products, then its list. Two
        // families with 3 and 2 products, one of them refused, give 4 + 2 = 6 jobs.
        for (const Plan::Product &p : f.products) {
            if (!p.pageName.isEmpty())
                jobs.append(Job{&p, &f});
        }
        jobs.append(Job{nullptr, &f});
    }
    m_files->reserve(int(jobs.size()));
    // Chars and not a vector of bool, whose elements share bytes: threads marking neighbouring
    // jobs would then write to the same memory.
    std::vector<char> failed(size_t(jobs.size()), 0);
    // Declared after the marks its tasks write to, so that it is destroyed before them if an
    // exception ends the step.
    TaskQueue writer(std::min(4, UsableCores()));
    // Runs on several threads at once. It reads the plan, the catalogue and the prepared
    // templates, and writes just the places that belong to its own job, so no lock is taken here.
    const auto work = [&](int i) {
        const Job &job = jobs.at(i);
        try {
            QString fileName;
            QString page;
            int slot = -1;
            if (job.product) {
                const Plan::Product &p = *job.product;
                page = productBase;
                page = Remplacer(page, QStringLiteral("[imageprod]"), EscapeUrlPart(p.largePicture()));
                page = Remplacer(page, QStringLiteral("[attribut]"), AfficherFParam(p.data->id, job.family->row->familyId));
                page = Remplacer(page, QStringLiteral("[description]"), Html(p.data->description));
                page = Remplacer(page, QStringLiteral("[THUMB]"), Thumbnails(p.pictures));
                page = Remplacer(page, QStringLiteral("[produit]"), Html(p.data->reference + QLatin1String(" / ") + p.data->name));
                fileName = p.pageName;
                slot = p.indexSlot;
            } else {
                const Plan::Family &f = *job.family;
                QString rows;
                for (const Plan::Product &p : f.products) {
                    // A product without a page still has its row in the list. The unlinked form
                    // holds no [refprod], so the next line finds nothing to fill in it.
                    QString r = p.pageName.isEmpty() ? unlinkedRow : linkedRow;
                    r = Remplacer(r, QStringLiteral("[refprod]"), EscapeUrlPart(p.pageName));
                    r = Remplacer(r, QStringLiteral("[imagesmall]"), EscapeUrlPart(p.largePicture()));
                    r = Remplacer(r, QStringLiteral("[reference]"), Html(p.data->reference));
                    r = Remplacer(r, QStringLiteral("[nom]"), Html(p.data->name));
                    r = Remplacer(r, QStringLiteral("[prix]"), Html(p.data->price));
                    r = Remplacer(r, QStringLiteral("[devis]"), Html(m_s.currency));
                    r = Remplacer(r, QStringLiteral("[transport]"), QStringLiteral("0"));
                    rows += r;
                }
                page = Remplacer(listBase, QStringLiteral("[LISTEPROD]"), rows);
                page = Remplacer(page, QStringLiteral("[CATEGORIE]"), Html(FamilyLabel(*f.row)));
                // Done on the filled page, and in this order: the "@" around the quantity script
                // of kRow must become apostrophes after the other apostrophes have turned into
                // double quotes.
                page.replace(QLatin1Char('\''), QLatin1Char('"'));
                page.replace(QLatin1Char('@'), QLatin1Char('\''));
                fileName = f.row->fileName;
                slot = f.indexSlot;
            }
            // The list's digest of the bytes is made here, on every core.
            QByteArray bytes = EncodePage(page);
            QByteArray digest = m_files->digestFor(bytes);
            // The encoded bytes are moved into the task, so this thread can go on with the next
            // page while a writer sends them. The outcome is just marked under the job's number;
            // the report is filled later on the calling thread.
            writer.push([this, &failed, i, fileName, bytes = std::move(bytes), digest = std::move(digest)] {
                failed[size_t(i)] = m_writer.WriteQuietly(fileName, bytes, digest) == CopyResult::Failed;
            });
            if (slot >= 0)
                texts[slot] = IndexText(page);
        } catch (...) {
            // Out of memory: the file is told as not written.
            failed[size_t(i)] = 1;
        }
    };
    const int total = int(jobs.size());
    const auto tick = [this, total](int done) { pumpEvents(done, total); };
    ParallelWork(total, m_threads, work, tick);
    // Both queues must be done before the marks are read: the writer sets those of the pages, the
    // copier those in plan.copies. The progress function goes on being called meanwhile.
    writer.finish([&] { tick(total); });
    copier.finish([&] { tick(total); });

    for (const Plan::Copy &c : plan.copies) {
        if (c.failed)
            plan.entries.append(qMakePair(c.seq, RunReport::File{InImages(c.name), RunReport::Reason::Unwritable, QString()}));
    }
    for (int i = 0; i < total; ++i) {
        if (!failed[size_t(i)])
            continue;
        const Job &job = jobs.at(i);
        const int seq = job.product ? job.product->seq : job.family->seq;
        const QString &name = job.product ? job.product->pageName : job.family->row->fileName;
        plan.entries.append(qMakePair(seq, RunReport::File{name, RunReport::Reason::Unwritable, QString()}));
    }
    // The notes of the walk, the failed copies and the failed pages were appended one group after
    // the other; sorting by place mixes them back into walk order. For a first product with one
    // picture the copy has place 0, its page 1 and, if it is the family's only product, the list
    // page 2.
    std::stable_sort(plan.entries.begin(), plan.entries.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &e : std::as_const(plan.entries))
        m_report.addFile(e.second.name, e.second.reason, e.second.detail);

    // Added here, in slot order and on one thread, because AppendIndexRow edits the end of
    // m_index.
    for (int k = 0; k < plan.indexNames.size(); ++k)
        AppendIndexRow(plan.indexNames.at(k), indexTexts.at(k));
}

// Runs on the calling thread and decides everything that depends on order: which picture or page
// gets a name first, what is refused, and the places in report and index. It expects m_catalogue
// and plan.copier to be set, and uses both without a test.
void ShopGenerator::PlanPages(Plan &plan)
{
    const bool search = m_s.params.optSearch == 1;
    // The names already in images/: shipped pictures, the logos, and the
    // pictures read in place, which keep their names.
    const QDir img(QDir(m_s.programDir).filePath(QStringLiteral("img")));
    for (const QString &n : img.entryList({QStringLiteral("*.gif"), QStringLiteral("buy.*")}, QDir::Files))
        plan.usedPictureNames.insert(n.toCaseFolded());
    plan.usedPictureNames.insert(QStringLiteral("logo.gif"));
    for (const QString &logo : {m_s.params.file, m_logoFile}) {
        if (!logo.isEmpty())
            plan.usedPictureNames.insert(logo.toCaseFolded());
    }
    // The call also fills m_inPlace, which PictureName reads later on; it has to come before the
    // first picture is named.
    plan.usedPictureNames.unite(PicturesInPlace());
    // A picture whose source cannot be read (a drive not there) keeps the
    // copy an earlier run made of it: its name is kept for it before any
    // other picture is named.
    if (!plan.images.isEmpty()) {
        // A pass of its own over the same products as the main walk, since one reservation made
        // too late would let an earlier product take the name.
        for (const PageListRow &row : std::as_const(m_pages)) {
            const auto found = m_catalogue->products.constFind(qMakePair(row.groupId, row.familyId));
            if (found == m_catalogue->products.constEnd())
                continue;
            for (const Catalogue::Product &data : *found) {
                for (const QString &path : m_catalogue->pictures.value(data.id)) {
                    // Looks at the disk only where it can matter: once for a path, and just for a
                    // plain file name of which an earlier copy may exist.
                    if (plan.readable.contains(path) || !m_files->mayHaveEarlierCopy(path)
                        || !IsPlainFileName(LastPathPart(path)))
                        continue;
                    const bool readable = IsReadableFile(path);
                    // The answer is kept, so PictureName does not look at the same file again and
                    // both passes act on the same result.
                    plan.readable.insert(path, readable);
                    if (readable)
                        continue;
                    const QString earlier = m_files->useEarlierCopy(path);
                    plan.earlierCopies.insert(path, earlier);
                    if (!earlier.isEmpty())
                        plan.usedPictureNames.insert(earlier.toCaseFolded());
                }
            }
        }
    }

    // Holds an index and not a pointer, because plan.families may move its elements as it grows.
    QHash<QString, int> familyPages;   // file name -> index in plan.families
    for (const PageListRow &row : std::as_const(m_pages)) {
        const auto seen = familyPages.constFind(row.fileName);
        if (seen != familyPages.constEnd()) {
            // Another label of a family already walked: its page is written once.
            auto shared = std::find_if(m_report.shared.begin(), m_report.shared.end(),
                                       [&row](const RunReport::SharedPage &s) { return s.fileName == row.fileName; });
            // The first repeat opens the entry with the label whose page was made; each repeat
            // then adds its own. Three rows for one file give one entry with three labels.
            if (shared == m_report.shared.end()) {
                m_report.shared.append(RunReport::SharedPage{row.fileName, {FamilyLabel(*plan.families.at(*seen).row)}});
                // Appending may move the list, so the iterator found before is taken anew.
                shared = m_report.shared.end() - 1;
            }
            shared->labels << FamilyLabel(row);
            continue;
        }
        const auto found = m_catalogue->products.constFind(qMakePair(row.groupId, row.familyId));
        if (found == m_catalogue->products.constEnd() || found->isEmpty())
            continue;
        familyPages.insert(row.fileName, int(plan.families.size()));
        Plan::Family family;
        family.row = &row;
        for (const Catalogue::Product &data : *found) {
            Plan::Product p;
            p.data = &data;
            if (!ChercherImage(data.id).isEmpty()) {
                for (const QString &path : std::as_const(clImages)) {
                    // A picture that gets no name is skipped, and the next one that has a name
                    // moves up, possibly to be the large picture.
                    const QString n = PictureName(path, plan);
                    if (!n.isEmpty())
                        p.pictures << n;
                }
            }
            // Slashes are dropped from the reference: "AB/12" gives AB12.htm. A later product
            // "ab12" folds to the same name and is refused, the report naming "AB12.htm (AB/12)"
            // as the holder.
            QString pageName = data.reference;
            pageName.remove(QLatin1Char('/'));
            const QString folded = pageName.toCaseFolded();
            pageName += QLatin1String(".htm");
            // A refused page is named with its reference, which tells the product.
            const QString told = pageName + QLatin1String(" (") + data.reference + QLatin1Char(')');
            const QString reserved = ReservedPage(folded);
            // The folded stem is tested for emptiness, since pageName already ends in ".htm" by
            // now: a reference that is empty or just "/" is refused here.
            if (folded.isEmpty() || !IsPlainFileName(pageName)) {
                plan.note(told, RunReport::Reason::UnsafeName, data.reference);
            } else if (!reserved.isEmpty()) {
                plan.note(told, RunReport::Reason::NameTaken, reserved);
            } else if (plan.pageNames.contains(folded)) {
                plan.note(told, RunReport::Reason::NameTaken, plan.pageNames.value(folded));
            } else {
                plan.pageNames.insert(folded, told);
                p.pageName = pageName;
                p.seq = plan.seq++;
                if (search)
                    p.indexSlot = plan.slot(pageName);
            }
            // Added even when its page was refused, so the family's list still shows the product.
            family.products.append(p);
        }
        // Taken after the products' places, as the list page comes after their pages in the
        // report.
        family.seq = plan.seq++;
        if (search)
            family.indexSlot = plan.slot(row.fileName);
        plan.families.append(family);
        // Hands over the pictures of this family while the walk goes on to the next, so the
        // copying overlaps with the naming.
        StartCopies(plan);
        pumpEvents();
    }
}

// Reads once and keeps the result for later calls. The "::" is needed: without it the name would
// mean this member and not the function that does the reading. The logo entry is fetched with
// value, which gives an empty string when the list is too short.
const FilesInPlace &ShopGenerator::ReadFilesInPlace()
{
    if (!m_inPlace) {
        m_inPlace = ::ReadFilesInPlace(m_cnx, m_s.outputUsable ? m_s.outputDir : QString(),
                                       {m_s.params.logo, m_s.info.value(INFO_LOGO - 1)});
    }
    return *m_inPlace;
}

QSet<QString> ShopGenerator::PicturesInPlace()
{
    return ReadFilesInPlace().pictureNames();
}

// Returns the picture's name in images/, or an empty string when the pages must do without it.
// Each way out stores its answer under the path first, so a path met again gives the same name
// without a second copy or report line. Report places are taken here, so calls must follow walk
// order.
QString ShopGenerator::PictureName(const QString &path, Plan &plan)
{
    const auto known = plan.pictureNames.constFind(path);
    if (known != plan.pictureNames.constEnd())
        return *known;
    const QString name = LastPathPart(path);
    if (!IsPlainFileName(name)) {
        plan.note(InImages(name), RunReport::Reason::UnsafeName, path);
        plan.pictureNames.insert(path, QString());
        return QString();
    }
    const auto looked = plan.readable.constFind(path);
    if (!(looked != plan.readable.constEnd() ? *looked : IsReadableFile(path))) {
        // The copy an earlier run made stays and the pages show it; without
        // one the picture is left out of the pages, which then name no
        // missing picture.
        const QString earlier = plan.earlierCopies.value(path);
        // A copy of it of which the list does not know the source may be
        // there: no such picture is removed.
        if (earlier.isEmpty())
            m_files->keepPicturesOfNoKnownSource();
        plan.note(InImages(earlier.isEmpty() ? name : earlier),
                  earlier.isEmpty() ? RunReport::Reason::NoSource : RunReport::Reason::EarlierCopy, path);
        plan.pictureNames.insert(path, earlier);
        return earlier;
    }
    // A picture read in place keeps its name; another takes the first name
    // that no picture of the run took and that no file of the owner's holds.
    QString chosen = m_inPlace ? m_inPlace->pictures.value(path) : QString();
    if (chosen.isEmpty()) {
        bool ownersInTheWay = false;
        // The tests go from memory to disk: names of this run first, then the unusable folder,
        // then the names read at the start, and canTake last.
        chosen = FreePictureName(name, [&](const QString &n) {
            if (plan.usedPictureNames.contains(n.toCaseFolded()))
                return Take::Taken;
            // Without a folder nothing can be in the way, so a name is still given and the pages
            // can show it; the copy itself is told as failed.
            if (plan.images.isEmpty())
                return Take::Free;
            // A name images/ did not hold when the run began, and that no
            // picture of the run took, is free: not looked at again (the
            // copy never goes over a file that appeared meanwhile).
            if (m_inPlace && m_inPlace->imagesRead && !m_inPlace->inImages.contains(n))
                return Take::Free;
            const Take take = m_files->canTake(path, InImages(n));
            // Set just when the picture's own name is refused by the file list. A clash with
            // another picture of this run returns earlier and is not told as a file in the way.
            if (n == name && take == Take::Taken)
                ownersInTheWay = true;
            return take;
        });
        if (chosen.isEmpty()) {
            // No name could be found for it (images/ cannot be searched, a
            // disk error...): told as not written, and left out.
            plan.note(InImages(name), RunReport::Reason::Unwritable);
            plan.pictureNames.insert(path, QString());
            return QString();
        }
        if (ownersInTheWay)
            m_files->keptInTheWay(InImages(name), InImages(chosen));
    }
    plan.usedPictureNames.insert(chosen.toCaseFolded());
    plan.pictureNames.insert(path, chosen);
    plan.copies.push_back(Plan::Copy{path, chosen, plan.seq++, 0});
    // StartCopies merely tests whether the target is empty; the copy itself goes by the picture's
    // name. The pointer stays good because copies is a deque.
    plan.pending.emplace_back(&plan.copies.back(), plan.images.isEmpty() ? QString() : QDir(plan.images).filePath(chosen));
    return chosen;
}

// Called after each family. It sends the newly named pictures to the copying threads and empties
// the waiting list.
void ShopGenerator::StartCopies(Plan &plan)
{
    for (const auto &[copy, target] : plan.pending) {
        if (target.isEmpty()) {
            copy->failed = 1;
            continue;
        }
        // The capture makes its own copy of the pointer, so the task does not depend on the list
        // entry, which is cleared below while tasks may still be waiting.
        plan.copier->push([copy = copy, files = m_files] {
            copy->failed =
                files->copy(copy->source, InImages(copy->name), RunFileList::Role::Picture) == CopyResult::Failed;
        });
    }
    // Without this the next family would send the same copies again.
    plan.pending.clear();
}

// One cell for each picture, the large one included; without pictures the result is empty and the
// [THUMB] mark disappears. It changes no member, as the page threads call it side by side.
QString ShopGenerator::Thumbnails(const QStringList &names) const
{
    QString out;
    for (const QString &name : names) {
        const QString f = EscapeUrlPart(name);
        out += QLatin1String("<td align='center' width='92' height='92'>") + CRLF;
        out += QLatin1String("    <a  href='images/") + f + QLatin1String("' onclick='return(loadPosterImage(@images/") + f
               + QLatin1String("@))'>") + CRLF;
        out += QLatin1String("   <img border='1'  src='images/") + f + QLatin1String("' width='92' height='92' alt='")
               + Html(name) + QLatin1String("'>") + CRLF;
        out += QLatin1String("   </a>") + CRLF;
        out += QLatin1String("   </td>") + CRLF;
    }
    // For a.jpg the script call becomes loadPosterImage('images/a.jpg') inside a double-quoted
    // attribute. Swapped in the other order, both kinds of quotes would be double and the
    // attribute would end too early.
    out.replace(QLatin1Char('\''), QLatin1Char('"'));
    out.replace(QLatin1Char('@'), QLatin1Char('\''));
    return out;
}

// ---------------------------------------------------------------- search index script

void ShopGenerator::GenererSearch()
{
    // Writes out what the home, contact and page steps have put into m_index, so it has to run
    // after them.
    m_steps << QStringLiteral("GenererSearch");
    const BatchOfTheStep batch(*m_files);
    const QString title = EscapeScriptString(m_s.params.titre);
    // The empty closing row is left out, and numbering follows this list, so the script's array
    // has no gaps and file_count equals its length. The pointers lead into m_index, which must not
    // change until the lines are made.
    QVector<const SearchIndexRow *> rows;
    for (const SearchIndexRow &row : std::as_const(m_index)) {
        if (!row.fileName.isEmpty() || !row.text.isEmpty())
            rows << &row;
    }
    // The lines are made on every core, then joined in order.
    QVector<QByteArray> lines(rows.size());
    ParallelWork(int(rows.size()), m_threads, [&](int n) {
        const SearchIndexRow &row = *rows.at(n);
        // The number alone goes through arg, so a "%1" in a page's text stays. Title, file name
        // and text are escaped before toLatin1, which has no form for characters beyond Latin-1.
        lines[n] = (QStringLiteral("array_files[%1]=new Array(0,\"HTM\",\"").arg(n) + EscapeScriptString(row.fileName)
                    + QLatin1String("\",\"") + title + QLatin1String("\",\"\",\"\",\"") + EscapeScriptString(row.text)
                    + QLatin1String("\");") + CRLF)
                       .toLatin1();
    });
    QByteArray script = "array_files=new Array();\r\n";
    // The 32 extra bytes cover the closing line: 14 characters around the number and at most 10
    // digits for an int make 24.
    qsizetype size = script.size() + 32;
    for (const QByteArray &line : std::as_const(lines))
        size += line.size();
    script.reserve(size);
    for (const QByteArray &line : std::as_const(lines))
        script += line;
    script += "file_count=" + QByteArray::number(rows.size()) + ";\r\n";
    m_writer.WriteBytes(QStringLiteral("searchdb.js"), script);
}

// ---------------------------------------------------------------- cart and checkout

namespace {

// A number field's value as a script number ("" and text that is no
// number give 0).
double FieldNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

QString ScriptNumber(double v)
{
    // Twelve significant digits hide the rounding of binary fractions: a rate of 19.6 divided by
    // 100 is written 0.196. The decimal mark is a point whatever the system's language.
    return QString::number(v, 'g', 12);
}

}

void ShopGenerator::GenererCart()
{
    m_steps << QStringLiteral("GenererCart");
    const BatchOfTheStep batch(*m_files);
    const PublishingParams &p = m_s.params;
    QString script = LireModele(3, 12);
    if (p.optTrans != 0) {
        script = Remplacer(script, QStringLiteral("[SHIP]"), QStringLiteral("0"));
        script = Remplacer(script, QStringLiteral("[SHIPTRUE]"), QStringLiteral("false"));
    } else {
        script = Remplacer(script, QStringLiteral("[SHIP]"), EscapeScriptString(DefaultShipping()));
        script = Remplacer(script, QStringLiteral("[SHIPTRUE]"), QStringLiteral("true"));
    }
    // The costs the checkout page offers, as its scripts write them: the
    // cart charges one of them (the first when the visitor chose none).
    QStringList costs;
    // The same list, in the same text form, as the scripts of GenererCheck; "5" and "9.5" are
    // joined to 5,9.5. With optTrans set the list is empty.
    for (const ShippingOffer &offer : ShippingOffers())
        costs << offer.cost;
    script = Remplacer(script, QStringLiteral("[SHIPCOSTS]"), costs.join(QLatin1Char(',')));
    const double rate = FieldNumber(p.optTaxe);
    // A rate that is empty, unreadable, zero or negative means no tax. For "20" with the label
    // "TVA" the script gets 0.2 as the factor and "TVA(20 %)" as the text, the latter from the
    // typed field and not from the number.
    if (rate > 0) {
        script = Remplacer(script, QStringLiteral("[TAXE]"), ScriptNumber(rate / 100.0));
        script = Remplacer(script, QStringLiteral("[TAXETRUE]"), QStringLiteral("true"));
        script = Remplacer(script, QStringLiteral("[MTAXE]"),
                           EscapeScriptString(p.lbTaxe + QLatin1Char('(') + p.optTaxe.trimmed() + QLatin1String(" %)")));
    } else {
        script = Remplacer(script, QStringLiteral("[TAXE]"), QStringLiteral("0.0"));
        script = Remplacer(script, QStringLiteral("[TAXETRUE]"), QStringLiteral("false"));
    }
    script = Remplacer(script, QStringLiteral("[DEVISE]"), EscapeScriptString(p.symbol));
    script = Remplacer(script, QStringLiteral("[MINORDER]"), ScriptNumber(FieldNumber(p.minCmd)));
    script = Remplacer(script, QStringLiteral("[LBMINORDER]"), EscapeScriptString(Texte(QStringLiteral("65"))));
    script = Remplacer(script, QStringLiteral("[LBNOCOOKIE]"), EscapeScriptString(Texte(QStringLiteral("86"))));
    script += CRLF;
    m_writer.WriteBytes(QStringLiteral("cart.js"), EncodePage(script));

    QString page = LireModele(1, 9);
    FillThemeAndLogo(page);
    page += CRLF;
    // Filled in table order, each value escaped for its place: the script name as a link, the
    // texts as HTML. The empty value simply takes its mark off the page.
    const struct {
        const char *target;
        QString value;
    } fills[] = {
        {"[LANGUAGE]", EscapeUrlPart(LanguageScript())},
        {"[titre]", Html(Texte(QStringLiteral("67")))},
        {"[RETOUR]", Html(Texte(QStringLiteral("28")))},
        {"[CALCUL]", Html(Texte(QStringLiteral("69")))},
        {"[VERIFIER]", Html(Texte(QStringLiteral("33")))},
        {"[LBPANIER]", Html(Texte(QStringLiteral("m4")))},
        {"[LBLISTE]", Html(Texte(QStringLiteral("67")))},
        {"[LBMODIFERQTE]", QString()},
        {"[generated]", Html(m_s.signature)},
    };
    for (const auto &f : fills)
        page = Remplacer(page, QLatin1String(f.target), f.value);
    m_writer.EcrirePage(QStringLiteral("managecart.html"), page);
}

void ShopGenerator::GenererCheck()
{
    // Prepares the shipping table and two pieces of script, then fills the checkout page and the
    // order form with them. With optTrans set the two scripts stay empty, so their marks vanish
    // and the page shows the cart alone.
    m_steps << QStringLiteral("GenererCheck");
    const BatchOfTheStep batch(*m_files);
    const PublishingParams &p = m_s.params;
    QString fragment;
    QString addShip;
    QString setShip;
    if (p.optTrans != 0) {
        for (const char *l : {"<NOBR>", "<SCRIPT language=JavaScript", "type=text/javascript>", "        CheckoutCart();",
                              "    </SCRIPT>", "</NOBR>"})
            fragment += QLatin1String(l) + CRLF;
    } else {
        for (const char *l : {"<table id='table1' width='413'>",
                              "<tr><td align='center' bgcolor='#D2D2DA' width='276'><b>[LBSHIP]</b></td>",
                              "    <td align='center' bgcolor='#D2D2DA' width='127'><b>[PRIX]</b></td></tr>", "[FORSHIP]",
                              "<tr><td width='276'>[LBSELECT]</td>", "    <td width='127'>", "   <p align='center'>",
                              " <select name = 'Ship_cost' size ='1' onchange=AddShip(document.mycart.Ship_cost.options.selectedIndex);>",
                              "[FORSELECTSHIP]", "</select></td>", "</tr>", "<tr><td colspan='2'><br />", "&nbsp;", "</td>", "</tr>",
                              "</table>", "<NOBR>", "<SCRIPT language=JavaScript", "type=text/javascript>",
                              "        CheckoutCart();", "        SetShip();", "    </SCRIPT>", "</NOBR>"})
            fragment += QLatin1String(l) + CRLF;
        QString rows;
        QString options;
        for (size_t r = 0; r < p.shipping.size(); ++r) {
            // Only a plain decimal becomes a script number; another cost is
            // left out and told as an ignored setting.
            const QString &cost = p.shipping[r].cost;
            // Told here and not in ShippingOffers, which several steps call and which would tell
            // the same cost several times. The number is the choice's place in the settings,
            // counted from 1; an empty cost is left out silently.
            if (!cost.isEmpty() && !PlainDecimal(cost))
                m_report.ignored.append(RunReport::Ignored{RunReport::Setting::ShippingCost, QString::number(r + 1), cost});
        }
        const QVector<ShippingOffer> offers = ShippingOffers();
        // k is the place of the option in the selection list, which is built in this same loop.
        // With costs 5 and 9.5, choosing option 1 stores 9.5 in the cookie kvship, and a stored
        // 9.5 selects option 1 again. Leaving out an offer in just one of the four texts would
        // break this match.
        for (int k = 0; k < offers.size(); ++k) {
            const ShippingOffer &c = offers.at(k);
            addShip += QStringLiteral("if (selected==%1){SetCookie ('kvship', %2, null, '/');}").arg(k).arg(c.cost) + CRLF;
            setShip += QStringLiteral("if (sdb==%1){document.mycart.Ship_cost.options.selectedIndex=%2 ;}").arg(c.cost).arg(k) + CRLF;
            rows += QLatin1String("<tr><td width='276'>") + Html(c.label) + QLatin1String("</td><td width='127'>")
                    + Html(p.symbol + c.cost) + QLatin1String("</td></tr>") + CRLF;
            options += QLatin1String("<option value='") + Html(c.label) + QLatin1String("'>") + Html(c.label)
                       + QLatin1String("</option>") + CRLF;
        }
        // Done before the rows and options go in, so the swap touches the fixed lines alone and
        // leaves the apostrophes of the filled-in parts as they are.
        fragment.replace(QLatin1Char('\''), QLatin1Char('"'));
        fragment = Remplacer(fragment, QStringLiteral("[FORSELECTSHIP]"), options);
        fragment = Remplacer(fragment, QStringLiteral("[FORSHIP]"), rows);
        fragment = Remplacer(fragment, QStringLiteral("[LBSHIP]"), Html(Texte(QStringLiteral("50"))));
        fragment = Remplacer(fragment, QStringLiteral("[PRIX]"), Html(Texte(QStringLiteral("22"))));
        fragment = Remplacer(fragment, QStringLiteral("[LBSELECT]"), Html(Texte(QStringLiteral("66"))));
    }
    const QString shopName = m_s.info.isEmpty() ? QString() : m_s.info.at(INFO_NOM - 1);
    const QString language = EscapeUrlPart(LanguageScript());

    QString page = LireModele(1, 13);
    FillThemeAndLogo(page);
    const struct {
        const char *target;
        QString value;
    } fills[] = {
        {"[FORADDSHIP]", addShip},
        {"[FORSETSHIP]", setShip},
        {"[PPRETOUR]", Html(p.ppRetour)},
        {"[PPEMAIL]", Html(p.ppEmail)},
        {"[PPDEVISE]", Html(p.ppDevise)},
        {"[LANGUAGE]", language},
        {"[titre]", Html(shopName)},
        {"[generated]", Html(m_s.signature)},
        {"[TABLESHIP]", fragment},
        {"[LBCOMMANDE]", Html(Texte(QStringLiteral("m5")))},
    };
    for (const auto &f : fills)
        page = Remplacer(page, QLatin1String(f.target), f.value);
    m_writer.EcrirePage(QStringLiteral("checkout.htm"), page);

    // French has a form template of its own; the other languages share one.
    QString order = LireModele(p.langHtm == QLatin1String("FR") ? 3 : 2, 13);
    FillThemeAndLogo(order);
    order = Remplacer(order, QStringLiteral("[FORADDSHIP]"), addShip);
    order = Remplacer(order, QStringLiteral("[FORSETSHIP]"), setShip);
    order += CRLF;
    QString action = p.lForm;
    // Without a form address the order goes by mail to the shop's own address. When the info list
    // is too short to hold one, the link is made with an empty recipient.
    if (action.isEmpty()) {
        const QString email = m_s.info.size() >= INFO_EMAIL ? m_s.info.at(INFO_EMAIL - 1).trimmed() : QString();
        action = QLatin1String("mailto:") + email + QLatin1String("?subject=Order");
    }
    // The [PRINT] text stands inside a script string and is therefore escaped twice, for HTML and
    // then for the script; the others need just the form fit for HTML or a link.
    const struct {
        const char *target;
        QString value;
    } orderFills[] = {
        {"[ACTION]", Html(action)},
        {"[RECIPIENT]", Html(p.lDest)},
        {"[EMAIL]", Html(p.lExp)},
        {"[LANGUAGE]", language},
        {"[titre]", Html(shopName)},
        {"[generated]", Html(m_s.signature)},
        {"[MERCI]", Html(shopName + QLatin1Char(' ') + Texte(QStringLiteral("78")))},
        {"[AEMAIL]", Html(Texte(QStringLiteral("70")))},
        {"[PRINT]", EscapeScriptString(Html(Texte(QStringLiteral("57"))))},
        {"[RESET]", Html(Texte(QStringLiteral("71")))},
        {"[LBCOMMANDE]", Html(Texte(QStringLiteral("m5")))},
    };
    for (const auto &f : orderFills)
        order = Remplacer(order, QLatin1String(f.target), f.value);
    // The same text goes out under two names; ReservedPage holds both, so no product page can take
    // either.
    m_writer.EcrirePage(QStringLiteral("checkout_cc.htm"), order);
    m_writer.EcrirePage(QStringLiteral("checkout_mf.htm"), order);
}
