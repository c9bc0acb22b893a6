/*
 * Turns the text of a print template into paper, fields, an optional label grid and objects, then
 * expands these into print items in page coordinates. Load reads the bytes, Parse decodes them,
 * and a Parser fills the template line by line, throwing an AppError at the first thing it
 * refuses. Order in the text matters: the version line, then the paper, then a field before the
 * objects that use it and the grid before any object. Values set later are kept apart from the
 * defaults and looked up on every call of Items, so one loaded template can be filled and expanded
 * again and again.
 */
#include "PrintTemplate.h"

#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>

namespace {

// The key under which m_defaults and m_values hold a field, written as a template declares it:
// "Article" and "Price" give "Article.Price".
QString fieldKey(const QString &source, const QString &field)
{
    return source + QLatin1Char('.') + field;
}

// One word of a line: a bare word ("bold"), or a name and its value
// ("size=10", "text=\"Prix TTC\"").
struct Word {
    QString name;
    QString value;
    // Tells text="" from a bare text: value is empty in both cases.
    bool hasValue = false;
};

struct Paper {
    const char *name;
    QPageSize::PageSizeId id;
};

// Names are compared exactly, case included: "a4" is not known.
const Paper PAPERS[] = {
    {"A3", QPageSize::A3},         {"A4", QPageSize::A4},         {"A5", QPageSize::A5},
    {"B5", QPageSize::B5},         {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal},
};

}

// Writes straight into the template it is given, so a refused text leaves that template half
// filled. Parse keeps it as a local, which the exception discards.
class PrintTemplate::Parser
{
public:
    Parser(PrintTemplate &tpl, const QString &name, const QString &folder)
        : t(tpl), m_name(name), m_folder(folder)
    {
    }

    void parse(const QString &text)
    {
        // Blank lines are kept by the split, so index + 1 is the line number an editor shows.
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            m_line = i + 1;
            QString line = lines.at(i);
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            const QString trimmed = line.trimmed();
            // A # starts a comment only at the head of a line; further on it belongs to a word.
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
                continue;
            // The line is not blank here, so split returns at least one word and handle may take
            // the first.
            handle(split(trimmed));
        }
        // What is still wrong concerns the whole text, so fail must name the file without a line.
        // An empty text ends up here too.
        m_line = 0;
        if (t.m_version == 0)
            fail(UserText::key(QStringLiteral("tpl1")));
        if (!m_paper)
            fail(UserText::key(QStringLiteral("tpl2")));
    }

    // Every refusal of the parser goes through here. Being noreturn, it lets the checks below
    // carry on without a return or an else after the call.
    [[noreturn]] void fail(const UserText &what, long number = ErrorNumbers::InvalidFileFormat) const
    {
        const UserText where =
            m_line > 0 ? UserText::key(QStringLiteral("tpl0"), {m_name, QString::number(m_line)}) : UserText::outside(m_name);
        // Builds the description from the general to the particular: the text of the error number,
        // then the file and line, then what is wrong.
        throw AppError(number, Detailed(Detailed(ErrorText(number), where), what));
    }

private:
    // Cuts a line into words at white space outside quotes. Quoted and bare parts that touch join
    // into one word: a"b c"d is the single word ab cd.
    QVector<Word> split(const QString &line) const
    {
        QVector<Word> words;
        int i = 0;
        const int n = int(line.size());
        while (i < n) {
            while (i < n && line.at(i).isSpace())
                ++i;
            if (i >= n)
                break;
            Word w;
            // Characters go to the name until the first = outside quotes, then to the value.
            QString *target = &w.name;
            while (i < n && !line.at(i).isSpace()) {
                const QChar c = line.at(i);
                // A second = is plain text of the value: text=a=b gives the value a=b.
                if (c == QLatin1Char('=') && !w.hasValue) {
                    w.hasValue = true;
                    target = &w.value;
                    ++i;
                } else if (c == QLatin1Char('"')) {
                    ++i;
                    bool closed = false;
                    while (i < n) {
                        const QChar q = line.at(i++);
                        if (q == QLatin1Char('"')) {
                            closed = true;
                            break;
                        }
                        // Inside quotes a backslash may precede only a quote or another backslash;
                        // outside quotes it is an ordinary character. One that ends the line is
                        // kept as text, and the missing closing quote is then refused below.
                        if (q == QLatin1Char('\\') && i < n) {
                            const QChar e = line.at(i++);
                            if (e != QLatin1Char('"') && e != QLatin1Char('\\'))
                                fail(UserText::key(QStringLiteral("tpl3"), {QString(e)}));
                            target->append(e);
                        } else {
                            target->append(q);
                        }
                    }
                    // The quote must close on its own line, since a value never continues on the
                    // next one.
                    if (!closed)
                        fail(UserText::key(QStringLiteral("tpl4")));
                } else {
                    target->append(c);
                    ++i;
                }
            }
            words << w;
        }
        return words;
    }

    // Sends a line to the method for its keyword and enforces the order of the text through
    // t.m_version and m_paper.
    void handle(const QVector<Word> &words)
    {
        const Word &keyword = words.first();
        if (keyword.hasValue)
            fail(UserText::key(QStringLiteral("tpl5"), {keyword.name}));
        const QString k = keyword.name;
        // Until the version is known, the one line accepted is the keyword followed by a bare 1.
        // Blank lines and comments may come before it, as parse skips them.
        if (t.m_version == 0) {
            if (k != QLatin1String("talvorine-template"))
                fail(UserText::key(QStringLiteral("tpl6")));
            if (words.size() != 2 || words.at(1).hasValue || words.at(1).name != QLatin1String("1"))
                fail(UserText::key(QStringLiteral("tpl7")));
            t.m_version = 1;
            return;
        }
        if (k == QLatin1String("talvorine-template"))
            fail(UserText::key(QStringLiteral("tpl8")));
        if (k == QLatin1String("paper"))
            return paper(words);
        // Grid and objects are checked against the paper's size, so the paper must be settled
        // first.
        if (!m_paper)
            fail(UserText::key(QStringLiteral("tpl9"), {k}));
        if (k == QLatin1String("field"))
            return field(words);
        if (k == QLatin1String("grid"))
            return grid(words);
        if (k == QLatin1String("text") || k == QLatin1String("barcode") || k == QLatin1String("picture") ||
            k == QLatin1String("box") || k == QLatin1String("line"))
            return object(k, words);
        fail(UserText::key(QStringLiteral("tpl10"), {k}));
    }

    void paper(const QVector<Word> &words)
    {
        if (m_paper)
            fail(UserText::key(QStringLiteral("tpl11")));
        // Exactly three bare words, as in: paper A4 portrait.
        if (words.size() != 3 || words.at(1).hasValue || words.at(2).hasValue)
            fail(UserText::key(QStringLiteral("tpl12")));
        bool known = false;
        for (const Paper &p : PAPERS) {
            if (words.at(1).name == QLatin1String(p.name)) {
                t.m_pageSize = QPageSize(p.id);
                known = true;
            }
        }
        if (!known)
            fail(UserText::key(QStringLiteral("tpl13"), {words.at(1).name}));
        if (words.at(2).name == QLatin1String("portrait"))
            t.m_orientation = QPageLayout::Portrait;
        else if (words.at(2).name == QLatin1String("landscape"))
            t.m_orientation = QPageLayout::Landscape;
        else
            fail(UserText::key(QStringLiteral("tpl14"), {words.at(2).name}));
        // Set once size and orientation are both accepted; from here handle lets the other
        // keywords through and refuses a second paper.
        m_paper = true;
    }

    void field(const QVector<Word> &words)
    {
        if (words.size() < 2 || words.at(1).hasValue)
            fail(UserText::key(QStringLiteral("tpl15")));
        const QString name = words.at(1).name;
        // Exactly one dot, with 1 to 64 ASCII letters, digits or underscores on each side and no
        // digit first. That single dot makes each key from fieldKey split in one way only.
        static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}\\.[A-Za-z_][A-Za-z0-9_]{0,63}$"));
        if (!valid.match(name).hasMatch())
            fail(UserText::key(QStringLiteral("tpl16"), {name}));
        if (t.m_defaults.contains(name))
            fail(UserText::key(QStringLiteral("tpl17"), {name}));
        // Tested before the insertion: the 100th field is accepted, the 101st refused.
        if (t.m_fieldOrder.size() >= MaxFields)
            fail(UserText::key(QStringLiteral("tpl18"), {QString::number(MaxFields)}));
        const auto attrs = attributes(words, 2, {QStringLiteral("default")}, {});
        // A field without a default gets an empty text, but its entry must exist: the keys of
        // m_defaults are the set of declared fields.
        t.m_defaults.insert(name, attrs.value(QStringLiteral("default")));
        t.m_fieldOrder << name;
    }

    // Reads and checks all of the grid before storing any of it. All five attributes are required,
    // the pitch too when there is a single cell.
    void grid(const QVector<Word> &words)
    {
        if (t.hasGrid())
            fail(UserText::key(QStringLiteral("tpl19")));
        // Objects already read were checked against the page; a grid coming after them would turn
        // their positions into positions in a cell.
        if (!t.m_objects.isEmpty())
            fail(UserText::key(QStringLiteral("tpl20")));
        const auto a = attributes(words, 1,
                                  {QStringLiteral("cell"), QStringLiteral("columns"), QStringLiteral("rows"),
                                   QStringLiteral("origin"), QStringLiteral("pitch")},
                                  {}, true);
        const QPointF cell = pair(a, QStringLiteral("cell"));
        const QPointF origin = pair(a, QStringLiteral("origin"));
        const QPointF pitch = pair(a, QStringLiteral("pitch"));
        const int columns = count(a, QStringLiteral("columns"));
        const int rows = count(a, QStringLiteral("rows"));
        if (cell.x() <= 0 || cell.y() <= 0)
            fail(UserText::key(QStringLiteral("tpl21")));
        if (qint64(columns) * rows > MaxCells)
            fail(UserText::key(QStringLiteral("tpl22"), {QString::number(MaxCells)}));
        // The pitch runs from the start of one cell to the start of the next, so a pitch below the
        // cell size would make cells overlap. Along a direction with a single cell it plays no
        // part.
        if ((columns > 1 && pitch.x() < cell.x()) || (rows > 1 && pitch.y() < cell.y()))
            fail(UserText::key(QStringLiteral("tpl23")));
        const QSizeF paper = t.paperSize();
        // Far edge of the last column. On A4 portrait, 2100 wide, three columns with origin 0,
        // cell 700 and pitch 700 give 0 + 2 * 700 + 700 = 2100, which just fits.
        const double right = origin.x() + (columns - 1) * pitch.x() + cell.x();
        const double bottom = origin.y() + (rows - 1) * pitch.y() + cell.y();
        // The small margin absorbs rounding in the sums, so a grid that ends exactly at the
        // paper's edge is not refused.
        if (origin.x() < 0 || origin.y() < 0 || right > paper.width() + 1e-6 || bottom > paper.height() + 1e-6)
            fail(UserText::key(QStringLiteral("tpl24")));
        // With m_columns above 0, hasGrid() turns true, and area() gives the cell instead of the
        // page for the objects that follow.
        t.m_columns = columns;
        t.m_rows = rows;
        t.m_cell = QSizeF(cell.x(), cell.y());
        t.m_origin = origin;
        t.m_pitch = QSizeF(pitch.x(), pitch.y());
    }

    // Builds one object and appends it only when all its attributes have passed. The kind decides
    // which attributes are known.
    void object(const QString &kind, const QVector<Word> &words)
    {
        if (t.m_objects.size() >= MaxObjects)
            fail(UserText::key(QStringLiteral("tpl25"), {QString::number(MaxObjects)}));
        Object o;
        o.line = m_line;
        if (kind == QLatin1String("text")) {
            const auto a = attributes(words, 1,
                                      {QStringLiteral("rect"), QStringLiteral("text"), QStringLiteral("field"),
                                       QStringLiteral("font"), QStringLiteral("size"), QStringLiteral("minsize"),
                                       QStringLiteral("align"), QStringLiteral("valign")},
                                      {QStringLiteral("bold"), QStringLiteral("italic"), QStringLiteral("wrap")});
            o.kind = Object::Text;
            o.rect = rect(a);
            // Equal means both or neither; a text needs exactly one of the two. An empty text=""
            // counts as given.
            if (a.contains(QStringLiteral("text")) == a.contains(QStringLiteral("field")))
                fail(UserText::key(QStringLiteral("tpl26")));
            o.text = a.value(QStringLiteral("text"));
            // A declared name is never empty, which lets Items take an empty field as the sign of
            // a fixed text.
            if (a.contains(QStringLiteral("field")))
                o.field = declaredField(a.value(QStringLiteral("field")));
            if (a.contains(QStringLiteral("font")))
                o.family = family(a.value(QStringLiteral("font")));
            if (a.contains(QStringLiteral("size")))
                o.points = number(a, QStringLiteral("size"), 1.0, 144.0);
            if (a.contains(QStringLiteral("minsize")))
                o.minPoints = number(a, QStringLiteral("minsize"), 1.0, 144.0);
            o.bold = a.contains(QStringLiteral("bold"));
            o.italic = a.contains(QStringLiteral("italic"));
            o.wrap = a.contains(QStringLiteral("wrap"));
            o.alignment = alignment(a.value(QStringLiteral("align"), QStringLiteral("left")),
                                    a.value(QStringLiteral("valign"), QStringLiteral("top")));
        } else if (kind == QLatin1String("barcode")) {
            const auto a = attributes(words, 1,
                                      {QStringLiteral("rect"), QStringLiteral("field"), QStringLiteral("module"),
                                       QStringLiteral("height")},
                                      {QStringLiteral("digits")}, true);
            o.kind = Object::Barcode;
            o.rect = rect(a);
            o.field = declaredField(a.value(QStringLiteral("field")));
            o.module = number(a, QStringLiteral("module"), MinModule, 20.0);
            o.barHeight = number(a, QStringLiteral("height"), 1.0, 10000.0);
            o.digits = a.contains(QStringLiteral("digits"));
            // A trial item gives the size of the symbol from module, bar height and digits. The
            // code is left out, as the field's text may be set long after loading.
            PrintBarcodeItem b;
            b.module = o.module;
            b.barHeight = o.barHeight;
            b.digits = o.digits;
            // A symbol larger than its rectangle is refused at load rather than found out in
            // print.
            if (b.symbolWidth() > o.rect.width() + 1e-6)
                fail(UserText::key(QStringLiteral("tpl27")));
            if (b.symbolHeight() > o.rect.height() + 1e-6)
                fail(UserText::key(QStringLiteral("tpl28")));
        } else if (kind == QLatin1String("picture")) {
            const auto a = attributes(words, 1, {QStringLiteral("rect"), QStringLiteral("file")}, {}, true);
            o.kind = Object::Picture;
            o.rect = rect(a);
            o.file = pictureFile(a.value(QStringLiteral("file")));
            // The picture is read now, so Items needs no file later. A failure is raised again
            // through fail to add the template's name and line, and keeps its own error number.
            try {
                o.image = ReadPrintPicture(QDir(m_folder).filePath(o.file), o.rect.size());
            } catch (const AppError &e) {
                fail(e.descriptionText(), e.number());
            }
        } else if (kind == QLatin1String("box")) {
            const auto a = attributes(words, 1, {QStringLiteral("rect"), QStringLiteral("width")}, {});
            o.kind = Object::Frame;
            o.rect = rect(a);
            if (a.contains(QStringLiteral("width")))
                o.pen = number(a, QStringLiteral("width"), 0.5, 50.0);
        } else {
            // Only "line" is left, since handle passes no kind but the five.
            const auto a = attributes(words, 1,
                                      {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("width")}, {});
            o.kind = Object::Line;
            // The ends may come in any order, unlike the corners of a rectangle; each just has to
            // lie in the area.
            o.from = inside(pair(a, QStringLiteral("from")));
            o.to = inside(pair(a, QStringLiteral("to")));
            if (a.contains(QStringLiteral("width")))
                o.pen = number(a, QStringLiteral("width"), 0.5, 50.0);
        }
        t.m_objects << o;
    }

    // The attributes of a line from word `first` on: names from `valued`
    // take a value, names from `flags` none. With `allRequired` every valued
    // name must be there; "rect", "from" and "to" always must.
    QHash<QString, QString> attributes(const QVector<Word> &words, int first, const QStringList &valued,
                                       const QStringList &flags, bool allRequired = false) const
    {
        QHash<QString, QString> result;
        for (int i = first; i < words.size(); ++i) {
            const Word &w = words.at(i);
            // Covers values and flags alike: a repeated name is refused rather than the last one
            // winning.
            if (result.contains(w.name))
                fail(UserText::key(QStringLiteral("tpl29"), {w.name}));
            // A flag is stored with an empty text, so callers ask contains() for it, not its
            // value. The branches after these two only choose the message: value missing, value
            // not wanted, or name unknown.
            if (w.hasValue && valued.contains(w.name))
                result.insert(w.name, w.value);
            else if (!w.hasValue && flags.contains(w.name))
                result.insert(w.name, QString());
            else if (valued.contains(w.name))
                fail(UserText::key(QStringLiteral("tpl30"), {w.name}));
            else if (flags.contains(w.name))
                fail(UserText::key(QStringLiteral("tpl31"), {w.name}));
            else
                fail(UserText::key(QStringLiteral("tpl32"), {w.name}));
        }
        for (const QString &name : valued) {
            const bool required = allRequired || name == QLatin1String("rect") || name == QLatin1String("from") ||
                                  name == QLatin1String("to");
            if (required && !result.contains(name))
                fail(UserText::key(QStringLiteral("tpl33"), {name}));
        }
        return result;
    }

    // Reads exactly `expected` numbers parted by commas, the dot being the decimal mark: 12.5,40
    // is two numbers.
    QVector<double> numbers(const QHash<QString, QString> &a, const QString &name, int expected) const
    {
        // Up to six digits and four decimals: -3 and 12.5 pass, while 1e3, .5, +2 and an empty
        // part are refused. The values stay finite and small enough for the sums made with them.
        static const QRegularExpression plain(QStringLiteral("^-?[0-9]{1,6}(\\.[0-9]{1,4})?$"));
        const QStringList parts = a.value(name).split(QLatin1Char(','));
        if (parts.size() != expected)
            fail(UserText::key(QStringLiteral("tpl34"), {name, QString::number(expected)}));
        QVector<double> result;
        for (const QString &p : parts) {
            if (!plain.match(p).hasMatch())
                fail(UserText::key(QStringLiteral("tpl35"), {p, name}));
            result << p.toDouble();
        }
        return result;
    }

    // Both bounds are allowed values.
    double number(const QHash<QString, QString> &a, const QString &name, double least, double most) const
    {
        const double v = numbers(a, name, 1).first();
        if (v < least || v > most)
            fail(UserText::key(QStringLiteral("tpl36"), {name, QString::number(least), QString::number(most)}));
        return v;
    }

    int count(const QHash<QString, QString> &a, const QString &name) const
    {
        // Three digits at most, so the range is 1 to 999; 000 fits the pattern and is refused by
        // the test for less than 1.
        static const QRegularExpression whole(QStringLiteral("^[0-9]{1,3}$"));
        const QString v = a.value(name);
        if (!whole.match(v).hasMatch() || v.toInt() < 1)
            fail(UserText::key(QStringLiteral("tpl37"), {name}));
        return v.toInt();
    }

    QPointF pair(const QHash<QString, QString> &a, const QString &name) const
    {
        const QVector<double> v = numbers(a, name, 2);
        return QPointF(v[0], v[1]);
    }

    // The area objects are placed in: the cell, or the page.
    QRectF area() const
    {
        // Starts at zero in both cases because objects are placed from the corner of their cell;
        // Items adds the cell's position on the page.
        return t.hasGrid() ? QRectF(QPointF(0, 0), t.m_cell) : QRectF(QPointF(0, 0), t.paperSize());
    }

    // The four numbers are left, top, right and bottom, not a width and height: 100,50,400,90 is
    // 300 wide and 40 high.
    QRectF rect(const QHash<QString, QString> &a) const
    {
        const QVector<double> v = numbers(a, QStringLiteral("rect"), 4);
        const QRectF r(QPointF(v[0], v[1]), QPointF(v[2], v[3]));
        // Refuses empty rectangles and swapped corners, so later code can count on a positive
        // width and height.
        if (v[2] <= v[0] || v[3] <= v[1])
            fail(UserText::key(QStringLiteral("tpl38")));
        const QRectF bounds = area().adjusted(-1e-6, -1e-6, 1e-6, 1e-6);
        if (!bounds.contains(r))
            fail(t.hasGrid() ? UserText::key(QStringLiteral("tpl39"))
                             : UserText::key(QStringLiteral("tpl40")));
        return r;
    }

    QPointF inside(const QPointF &p) const
    {
        const QRectF bounds = area().adjusted(-1e-6, -1e-6, 1e-6, 1e-6);
        if (!bounds.contains(p))
            fail(t.hasGrid() ? UserText::key(QStringLiteral("tpl41"))
                             : UserText::key(QStringLiteral("tpl42")));
        return p;
    }

    // Looks among the fields read so far, hence a field line must stand above the objects that
    // name it. Returns the name for direct assignment.
    QString declaredField(const QString &name) const
    {
        if (!t.m_defaults.contains(name))
            fail(UserText::key(QStringLiteral("tpl43"), {name}));
        return name;
    }

    // Checks the form of the name, not whether such a font is installed.
    QString family(const QString &name) const
    {
        if (name.isEmpty() || name.size() > 64)
            fail(UserText::key(QStringLiteral("tpl44")));
        // Spaces pass, as in "Courier New"; a tab or another control character does not.
        for (const QChar c : name) {
            if (!c.isPrint())
                fail(UserText::key(QStringLiteral("tpl45")));
        }
        return name;
    }

    // Joins exactly one horizontal flag with one vertical flag; the caller supplies left and top
    // for what the line leaves out.
    Qt::Alignment alignment(const QString &horizontal, const QString &vertical) const
    {
        Qt::Alignment a;
        if (horizontal == QLatin1String("left"))
            a = Qt::AlignLeft;
        else if (horizontal == QLatin1String("center"))
            a = Qt::AlignHCenter;
        else if (horizontal == QLatin1String("right"))
            a = Qt::AlignRight;
        else
            fail(UserText::key(QStringLiteral("tpl46")));
        if (vertical == QLatin1String("top"))
            a |= Qt::AlignTop;
        else if (vertical == QLatin1String("middle"))
            a |= Qt::AlignVCenter;
        else if (vertical == QLatin1String("bottom"))
            a |= Qt::AlignBottom;
        else
            fail(UserText::key(QStringLiteral("tpl47")));
        return a;
    }

    // A picture lies beside the template: a bare file name, never a path.
    QString pictureFile(const QString &name) const
    {
        // Separators, a colon and the two dot names are refused, so joining the name to m_folder
        // gives an entry directly in that folder.
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
            name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
            fail(UserText::key(QStringLiteral("tpl48"), {name}));
        return name;
    }

    // A reference: the template must outlive the parser.
    PrintTemplate &t;
    QString m_name;
    QString m_folder;
    // Counted from 1 while a line is read; 0 before and after, which makes fail name the file
    // alone.
    int m_line = 0;
    bool m_paper = false;
};

PrintTemplate PrintTemplate::Load(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw AppError(ErrorNumbers::FileNotFound,
                       Detailed(ErrorText(ErrorNumbers::FileNotFound), UserText::outside(path)));
    QFile file(path);
    // A folder exists too but is no file, so it is reported as an access error, not as missing.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw AppError(ErrorNumbers::PathFileAccess,
                       Detailed(ErrorText(ErrorNumbers::PathFileAccess), UserText::outside(path)));
    // One byte more than a template may have is enough to refuse it.
    const QByteArray content = file.read(MaxFileSize + 1);
    // The path as given names the template in messages, while pictures are looked for in its
    // absolute folder, so a relative path works too.
    return Parse(content, path, info.absolutePath());
}

PrintTemplate PrintTemplate::Parse(const QByteArray &content, const QString &name, const QString &folder)
{
    PrintTemplate tpl;
    Parser parser(tpl, name, folder);
    // Load passes at most 1048577 bytes, one over the limit of 1048576, and that is refused here.
    // No line has been read yet, so the error names just the file.
    if (content.size() > MaxFileSize)
        parser.fail(UserText::key(QStringLiteral("tpl49"), {QString::number(MaxFileSize)}));
    // Stateless makes a character cut off at the end of the content an error, instead of bytes
    // kept back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The type must be QString: decode() returns a proxy that does its work when converted, and
    // hasError() has nothing to report before that.
    QString text = decoder.decode(content);
    if (decoder.hasError())
        parser.fail(UserText::key(QStringLiteral("tpl50")));
    // A byte order mark still in the text would stick to the first keyword, and the version line
    // would not be recognised.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    parser.parse(text);
    return tpl;
}

bool PrintTemplate::SetFieldAsString(const QString &source, const QString &field, const QString &value)
{
    const QString key = fieldKey(source, field);
    if (!m_defaults.contains(key))
        return false;
    // The default stays in m_defaults; setting a field again replaces its earlier value.
    m_values.insert(key, value);
    return true;
}

bool PrintTemplate::HasField(const QString &source, const QString &field) const
{
    // Every declared field has an entry here, with or without a default text.
    return m_defaults.contains(fieldKey(source, field));
}

QString PrintTemplate::FieldText(const QString &source, const QString &field) const
{
    const QString key = fieldKey(source, field);
    // Asks whether a value was set, not whether it is empty: a field set to "" gives an empty text
    // and does not fall back to its default. An undeclared field gives an empty text.
    return m_values.contains(key) ? m_values.value(key) : m_defaults.value(key);
}

QSizeF PrintTemplate::paperSize() const
{
    // Millimetres to tenths: A4 is 2100 by 2970, and landscape swaps them to 2970 by 2100.
    const QSizeF mm = m_pageSize.size(QPageSize::Millimeter) * 10.0;
    return m_orientation == QPageLayout::Landscape ? mm.transposed() : mm;
}

QRectF PrintTemplate::cellRect(int index) const
{
    // Without a grid the index plays no part, and the zero corner leaves objects where they are.
    if (!hasGrid())
        return QRectF(QPointF(0, 0), paperSize());
    // Expects an index from 0 to cellCount() - 1. With 3 columns, index 4 is column 1, row 1; with
    // origin 0,150 and pitch 700,300 that cell starts at 700,450.
    const int column = index % m_columns;
    const int row = index / m_columns;
    return QRectF(QPointF(m_origin.x() + column * m_pitch.width(), m_origin.y() + row * m_pitch.height()), m_cell);
}

// Goes cell by cell and, within a cell, in the order of the template's lines. Each cell repeats
// the same objects with the same field texts.
QVector<PrintItem> PrintTemplate::Items() const
{
    QVector<PrintItem> items;
    for (int c = 0; c < cellCount(); ++c) {
        const QPointF offset = cellRect(c).topLeft();
        for (const Object &o : m_objects) {
            // The same rule as FieldText, on the full key that the object already holds. Pictures,
            // frames and lines have no field and leave the text unused.
            const QString text =
                o.field.isEmpty() ? o.text : (m_values.contains(o.field) ? m_values.value(o.field) : m_defaults.value(o.field));
            // A new kind of object needs a case here as well as a branch in Parser::object, or it
            // would load and draw nothing.
            switch (o.kind) {
            case Object::Text: {
                PrintTextItem i;
                i.rect = o.rect.translated(offset);
                i.text = text;
                i.family = o.family;
                i.points = o.points;
                i.minPoints = o.minPoints;
                i.bold = o.bold;
                i.italic = o.italic;
                i.alignment = o.alignment;
                i.wrap = o.wrap;
                items << i;
                break;
            }
            case Object::Barcode: {
                PrintBarcodeItem i;
                i.rect = o.rect.translated(offset);
                i.code = text;
                i.module = o.module;
                i.barHeight = o.barHeight;
                i.digits = o.digits;
                items << i;
                break;
            }
            case Object::Picture:
                items << PrintPictureItem{o.rect.translated(offset), o.image};
                break;
            case Object::Frame:
                items << PrintFrameItem{o.rect.translated(offset), o.pen};
                break;
            case Object::Line:
                // A line has no rectangle, so both its ends are moved by the cell's position.
                items << PrintLineItem{o.from + offset, o.to + offset, o.pen};
                break;
            }
        }
    }
    return items;
}
