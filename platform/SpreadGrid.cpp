#include "SpreadGrid.h"

#include "platform/NumberFormat.h"
#include "platform/PrinterDocument.h"
#include "platform/WholeFile.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTextStream>

#include <cmath>

namespace {

// Data of the cells that are not plain text.
constexpr int ComboIndexRole = Qt::UserRole + 1;   // chosen item of a drop-down list cell
constexpr int KindRole = Qt::UserRole + 2;         // SpreadGrid::CellType
constexpr int MinRole = Qt::UserRole + 3;
constexpr int MaxRole = Qt::UserRole + 4;
constexpr int DecimalsRole = Qt::UserRole + 5;
constexpr int ItemsRole = Qt::UserRole + 6;        // items of an editable drop-down cell

// The editors of the cells: every entry of the user goes through
// SpreadGrid::EnterText, which applies the cell's kind and signals the change.
class SpreadCellDelegate : public QStyledItemDelegate
{
public:
    explicit SpreadCellDelegate(SpreadGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const int col = index.column() + 1;
        const int row = index.row() + 1;
        if (m_grid->IsColComboList(col)) {
            auto *combo = new QComboBox(parent);
            combo->addItems(m_grid->ComboListItems(col));
            return combo;
        }
        switch (m_grid->CellTypeOf(col, row)) {
        case SpreadGrid::CellComboEdit: {
            auto *combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->addItems(m_grid->CellComboItems(col, row));
            return combo;
        }
        case SpreadGrid::CellNumber:
        case SpreadGrid::CellInteger: {
            auto *edit = new QLineEdit(parent);
            const int decimals = m_grid->CellTypeOf(col, row) == SpreadGrid::CellNumber
                ? m_grid->item(index.row(), index.column())->data(DecimalsRole).toInt()
                : 0;
            const QString pattern = decimals > 0 ? QStringLiteral("-?\\d*(\\.\\d{0,%1})?").arg(decimals)
                                                 : QStringLiteral("-?\\d*");
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
            return edit;
        }
        default:
            return new QLineEdit(parent);
        }
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const int col = index.column() + 1;
        const int row = index.row() + 1;
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            if (combo->isEditable())
                combo->setEditText(m_grid->GetText(col, row));
            else
                combo->setCurrentIndex(m_grid->ComboIndex(col, row));
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            edit->setText(m_grid->GetText(col, row));
        }
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        const int col = index.column() + 1;
        const int row = index.row() + 1;
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            if (combo->isEditable()) {
                m_grid->EnterText(col, row, combo->currentText());
            } else {
                const int was = m_grid->ComboIndex(col, row);
                if (m_grid->SetComboIndex(col, row, combo->currentIndex()) && was != combo->currentIndex())
                    emit m_grid->EditChange(col, row);
            }
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            m_grid->EnterText(col, row, edit->text());
        }
    }

private:
    SpreadGrid *m_grid;
};

}

SpreadGrid::SpreadGrid(QWidget *parent) : QTableWidget(parent)
{
    setItemDelegate(new SpreadCellDelegate(this));
    horizontalHeader()->setDefaultSectionSize(qRound(DefaultColWidth * PixelsPerWidthUnit));
    // Narrow widths set by code (or read back from the saved widths) must
    // come back as they were set, whatever the style's own minimum.
    horizontalHeader()->setMinimumSectionSize(1);
    connect(this, &QTableWidget::cellClicked, this, [this](int r, int c) { emit CellClick(c + 1, r + 1); });
    connect(this, &QTableWidget::cellDoubleClicked, this,
            [this](int r, int c) { emit CellDblClick(c + 1, r + 1); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { emit CellClick(c + 1, 0); });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int c) { emit CellDblClick(c + 1, 0); });
}

int SpreadGrid::MaxCols() const
{
    return columnCount();
}

void SpreadGrid::SetMaxCols(int cols)
{
    const int before = columnCount();
    setColumnCount(qMax(0, cols));
    for (int c = before; c < columnCount(); ++c) {
        if (!horizontalHeaderItem(c))
            setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
    }
    for (auto it = m_hiddenWidthPx.begin(); it != m_hiddenWidthPx.end();) {
        if (it.key() > columnCount())
            it = m_hiddenWidthPx.erase(it);
        else
            ++it;
    }
}

int SpreadGrid::MaxRows() const
{
    return rowCount();
}

void SpreadGrid::SetMaxRows(int rows)
{
    setRowCount(qMax(0, rows));
}

int SpreadGrid::DataRowCnt() const
{
    for (int r = rowCount(); r >= 1; --r) {
        for (int c = 1; c <= columnCount(); ++c) {
            const QTableWidgetItem *it = cellItem(c, r);
            if (it && !it->text().isEmpty())
                return r;
        }
    }
    return 0;
}

double SpreadGrid::ColWidth(int col) const
{
    if (col < 1 || col > columnCount())
        return 0;
    const int px = isColumnHidden(col - 1)
        ? m_hiddenWidthPx.value(col, horizontalHeader()->defaultSectionSize())
        : columnWidth(col - 1);
    // Two decimals are enough to give the same pixels back.
    return std::round(px / PixelsPerWidthUnit * 1000.0) / 1000.0;
}

void SpreadGrid::SetColWidth(int col, double width)
{
    if (col < 1 || col > columnCount() || width < 0 || !std::isfinite(width))
        return;
    const int px = qRound(width * PixelsPerWidthUnit);
    if (isColumnHidden(col - 1)) {
        m_hiddenWidthPx.insert(col, px);   // applied when shown again
        return;
    }
    setColumnWidth(col - 1, px);
}

const QTableWidgetItem *SpreadGrid::cellItem(int col, int row) const
{
    if (col < 1 || col > columnCount() || row < 0 || row > rowCount())
        return nullptr;
    return row == 0 ? horizontalHeaderItem(col - 1) : item(row - 1, col - 1);
}

QTableWidgetItem *SpreadGrid::cellItem(int col, int row, bool create)
{
    if (col < 1 || col > columnCount() || row < 0 || row > rowCount())
        return nullptr;
    QTableWidgetItem *it = row == 0 ? horizontalHeaderItem(col - 1) : item(row - 1, col - 1);
    if (!it && create) {
        it = new QTableWidgetItem();
        if (row == 0)
            setHorizontalHeaderItem(col - 1, it);
        else
            setItem(row - 1, col - 1, it);
    }
    return it;
}

QString SpreadGrid::GetText(int col, int row) const
{
    const QTableWidgetItem *it = cellItem(col, row);
    return it ? it->text() : QString();
}

void SpreadGrid::SetText(int col, int row, const QString &text)
{
    QString shown = text;
    if (!cellTakes(col, row, text, &shown))
        return;
    QTableWidgetItem *it = cellItem(col, row, !shown.isEmpty());
    if (it)
        it->setText(shown);
}

QList<int> SpreadGrid::blockCols() const
{
    QList<int> out;
    if (m_col == -1) {
        for (int c = 1; c <= columnCount(); ++c)
            out << c;
    } else if (m_col >= 1 && m_col <= columnCount()) {
        out << m_col;
    }
    return out;
}

QList<int> SpreadGrid::blockRows() const
{
    QList<int> out;
    if (m_row == -1) {
        for (int r = 1; r <= rowCount(); ++r)
            out << r;
    } else if (m_row >= 0 && m_row <= rowCount()) {
        out << m_row;
    }
    return out;
}

QList<int> SpreadGrid::visibleCols() const
{
    QList<int> out;
    for (int c = 1; c <= columnCount(); ++c) {
        if (!isColumnHidden(c - 1))
            out << c;
    }
    return out;
}

QString SpreadGrid::Text() const
{
    if (m_col == -1 || m_row == -1)
        return QString();
    return GetText(m_col, m_row);
}

void SpreadGrid::SetText(const QString &text)
{
    const QList<int> rows = blockRows();
    const QList<int> cols = blockCols();
    for (int r : rows) {
        for (int c : cols)
            SetText(c, r, text);
    }
}

void SpreadGrid::SetColHidden(bool hidden)
{
    for (int c : blockCols())
        SetColHidden(c, hidden);
}

bool SpreadGrid::ColHidden(int col) const
{
    return col >= 1 && col <= columnCount() && isColumnHidden(col - 1);
}

void SpreadGrid::SetColHidden(int col, bool hidden)
{
    if (col < 1 || col > columnCount() || isColumnHidden(col - 1) == hidden)
        return;
    if (hidden) {
        m_hiddenWidthPx.insert(col, columnWidth(col - 1));
        setColumnHidden(col - 1, true);
    } else {
        setColumnHidden(col - 1, false);
        if (m_hiddenWidthPx.contains(col))
            setColumnWidth(col - 1, m_hiddenWidthPx.take(col));
    }
}

void SpreadGrid::SetForeColor(const QColor &color)
{
    for (int r : blockRows()) {
        if (r == 0)
            continue;
        for (int c : blockCols()) {
            if (QTableWidgetItem *it = cellItem(c, r, true))
                it->setForeground(color);
        }
    }
}

void SpreadGrid::SetBackColor(const QColor &color)
{
    for (int r : blockRows()) {
        if (r == 0)
            continue;
        for (int c : blockCols()) {
            if (QTableWidgetItem *it = cellItem(c, r, true))
                it->setBackground(color);
        }
    }
}

QColor SpreadGrid::ForeColor(int col, int row) const
{
    const QTableWidgetItem *it = cellItem(col, row);
    if (it && it->foreground().style() != Qt::NoBrush)
        return it->foreground().color();
    return palette().color(QPalette::Text);
}

QColor SpreadGrid::BackColor(int col, int row) const
{
    const QTableWidgetItem *it = cellItem(col, row);
    if (it && it->background().style() != Qt::NoBrush)
        return it->background().color();
    return palette().color(QPalette::Base);
}

void SpreadGrid::SetOperationMode(int mode)
{
    m_operationMode = mode;
    if (mode == OperationSingleSelect) {
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
    } else {
        setSelectionBehavior(QAbstractItemView::SelectItems);
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                        | QAbstractItemView::AnyKeyPressed);
    }
}

void SpreadGrid::SetReDraw(bool on)
{
    m_redraw = on;
    setUpdatesEnabled(on);
    if (on)
        viewport()->update();
}

void SpreadGrid::SetAction(int action)
{
    if (action == ActionDeleteRow)
        DeleteRow(m_row);
    else if (action == ActionPrint)
        m_lastPrint = PrintGrid();
}

void SpreadGrid::DeleteRow(int row)
{
    if (row >= 1 && row <= rowCount())
        removeRow(row - 1);
}

// -------------------------------------------------------------- cell kinds

void SpreadGrid::SetColComboList(int col)
{
    if (col >= 1 && col <= columnCount() && !m_comboLists.contains(col))
        m_comboLists.insert(col, QStringList());
}

bool SpreadGrid::IsColComboList(int col) const
{
    return m_comboLists.contains(col);
}

void SpreadGrid::SetComboListItem(int col, int index, const QString &text)
{
    auto list = m_comboLists.find(col);
    if (list == m_comboLists.end() || index < 0)
        return;
    while (list->size() <= index)
        list->append(QString());
    (*list)[index] = text;
    for (int r = 1; r <= rowCount(); ++r) {
        if (ComboIndex(col, r) == index)
            cellItem(col, r, true)->setText(text);
    }
}

QStringList SpreadGrid::ComboListItems(int col) const
{
    return m_comboLists.value(col);
}

int SpreadGrid::ComboIndex(int col, int row) const
{
    const QTableWidgetItem *it = row >= 1 ? cellItem(col, row) : nullptr;
    if (!it || !IsColComboList(col))
        return -1;
    const QVariant v = it->data(ComboIndexRole);
    return v.isValid() ? v.toInt() : -1;
}

bool SpreadGrid::SetComboIndex(int col, int row, int index)
{
    if (!IsColComboList(col) || row < 1 || row > rowCount())
        return false;
    const QStringList items = m_comboLists.value(col);
    if (index < -1 || index >= items.size())
        return false;
    QTableWidgetItem *it = cellItem(col, row, true);
    it->setData(ComboIndexRole, index);
    it->setText(index >= 0 ? items.at(index) : QString());
    return true;
}

void SpreadGrid::setCellKind(int col, int row, CellType kind, const QVariant &min, const QVariant &max,
                             int decimals, const QStringList &items)
{
    if (row < 1)
        return;
    QTableWidgetItem *it = cellItem(col, row, true);
    if (!it)
        return;
    it->setData(KindRole, int(kind));
    it->setData(MinRole, min);
    it->setData(MaxRole, max);
    it->setData(DecimalsRole, decimals);
    it->setData(ItemsRole, items);
}

void SpreadGrid::SetCellNumber(int col, int row, double min, double max, int decimals)
{
    setCellKind(col, row, CellNumber, min, max, decimals, {});
}

void SpreadGrid::SetCellInteger(int col, int row, qint64 min, qint64 max)
{
    setCellKind(col, row, CellInteger, min, max, 0, {});
}

void SpreadGrid::SetCellComboEdit(int col, int row, const QStringList &items)
{
    setCellKind(col, row, CellComboEdit, QVariant(), QVariant(), 0, items);
}

int SpreadGrid::CellTypeOf(int col, int row) const
{
    const QTableWidgetItem *it = row >= 1 ? cellItem(col, row) : nullptr;
    return it && it->data(KindRole).isValid() ? it->data(KindRole).toInt() : CellText;
}

QStringList SpreadGrid::CellComboItems(int col, int row) const
{
    const QTableWidgetItem *it = row >= 1 ? cellItem(col, row) : nullptr;
    return it && CellTypeOf(col, row) == CellComboEdit ? it->data(ItemsRole).toStringList() : QStringList();
}

bool SpreadGrid::cellTakes(int col, int row, const QString &text, QString *shown) const
{
    *shown = text;
    const int kind = CellTypeOf(col, row);
    if (kind != CellNumber && kind != CellInteger)
        return true;
    if (text.trimmed().isEmpty()) {
        shown->clear();
        return true;
    }
    double value = 0;
    if (!ParseNumberText(text, &value))
        return false;
    const QTableWidgetItem *it = cellItem(col, row);
    const int decimals = kind == CellNumber ? it->data(DecimalsRole).toInt() : 0;
    if (kind == CellInteger && value != std::floor(value))
        return false;
    if (value < it->data(MinRole).toDouble() || value > it->data(MaxRole).toDouble())
        return false;
    *shown = FormatNumber(value, decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0'))
                                             : QStringLiteral("0"));
    return true;
}

bool SpreadGrid::EnterText(int col, int row, const QString &text)
{
    if (col < 1 || col > columnCount() || row < 1 || row > rowCount())
        return false;
    QString shown;
    if (!cellTakes(col, row, text, &shown))
        return false;
    const QString before = GetText(col, row);
    SetText(col, row, text);
    if (GetText(col, row) != before)
        emit EditChange(col, row);
    return true;
}

void SpreadGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The base class commits an open editor first, so the entry is in the
    // cell before the cell is reported as left.
    QTableWidget::currentChanged(current, previous);
    if (previous.isValid())
        emit LeaveCell(previous.column() + 1, previous.row() + 1);
}

// ------------------------------------------------------------------ export

namespace {

QString oneLine(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

}

bool SpreadGrid::SaveTabFile(const QString &fileName) const
{
    if (fileName.isEmpty())
        return false;
    const QList<int> cols = visibleCols();
    QString out;
    const int last = DataRowCnt();
    for (int r = 0; r <= last; ++r) {
        QStringList cells;
        for (int c : cols)
            cells << oneLine(GetText(c, r));
        out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return WriteWholeFile(fileName, out.toUtf8());
}

bool SpreadGrid::SaveToHtml(const QString &fileName, bool append, const QString &logFile) const
{
    Q_UNUSED(logFile);
    if (fileName.isEmpty())
        return false;
    const QList<int> cols = visibleCols();
    QString table = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n");
    const int last = DataRowCnt();
    for (int r = 0; r <= last; ++r) {
        table += QStringLiteral("<tr>");
        const QString tag = r == 0 ? QStringLiteral("th") : QStringLiteral("td");
        for (int c : cols) {
            QString attrs;
            if (r > 0) {
                const QTableWidgetItem *it = cellItem(c, r);
                if (it && it->background().style() != Qt::NoBrush)
                    attrs += QStringLiteral(" bgcolor=\"%1\"").arg(it->background().color().name());
            }
            table += QStringLiteral("<%1%2>%3</%1>").arg(tag, attrs, GetText(c, r).toHtmlEscaped());
        }
        table += QStringLiteral("</tr>\n");
    }
    table += QStringLiteral("</table>\n");

    if (append && QFile::exists(fileName)) {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        const QByteArray bytes = table.toUtf8();
        return file.write(bytes) == bytes.size() && file.flush();
    }
    const QString page = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>")
        + m_print.jobName.toHtmlEscaped() + QStringLiteral("</title>\n</head>\n<body>\n") + table
        + QStringLiteral("</body>\n</html>\n");
    return WriteWholeFile(fileName, page.toUtf8());
}

// ------------------------------------------------------------------ print

namespace {

struct Run {
    QString text;
    QFont font;
};
struct PrintLine {
    QVector<Run> zones[3];   // left, centre, right
};

// Splits a header or footer text into lines of font runs.
QVector<PrintLine> parsePrintCodes(const QString &codes, const QFont &base, int page, int pages)
{
    QVector<PrintLine> lines(1);
    QFont font = base;
    int zone = 0;
    QString text;
    auto flush = [&]() {
        if (!text.isEmpty())
            lines.last().zones[zone] << Run{text, font};
        text.clear();
    };
    auto quoted = [&](int &i) {
        // i is on the opening quote; returns the text up to the closing one.
        QString value;
        if (i < codes.size() && codes.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < codes.size() && codes.at(i) != QLatin1Char('"'))
                value += codes.at(i++);
            ++i;
        }
        return value;
    };
    int i = 0;
    while (i < codes.size()) {
        const QChar ch = codes.at(i);
        if (ch != QLatin1Char('/') || i + 1 >= codes.size()) {
            text += ch;
            ++i;
            continue;
        }
        const QStringView rest = QStringView(codes).mid(i + 1);
        if (rest.startsWith(QLatin1Char('/'))) {
            text += QLatin1Char('/');
            i += 2;
        } else if (rest.startsWith(QLatin1Char('n'))) {
            flush();
            lines.append(PrintLine());
            zone = 0;
            i += 2;
        } else if (rest.startsWith(QLatin1Char('l')) || rest.startsWith(QLatin1Char('c'))
                   || rest.startsWith(QLatin1Char('r'))) {
            flush();
            zone = rest.at(0) == QLatin1Char('l') ? 0 : rest.at(0) == QLatin1Char('c') ? 1 : 2;
            i += 2;
        } else if (rest.startsWith(QLatin1String("pc"))) {
            text += QString::number(pages);
            i += 3;
        } else if (rest.startsWith(QLatin1Char('p'))) {
            text += QString::number(page);
            i += 2;
        } else if (rest.size() >= 3 && rest.at(0) == QLatin1Char('f')
                   && (rest.at(1) == QLatin1Char('b') || rest.at(1) == QLatin1Char('i')
                       || rest.at(1) == QLatin1Char('u'))
                   && (rest.at(2) == QLatin1Char('0') || rest.at(2) == QLatin1Char('1'))) {
            flush();
            const bool on = rest.at(2) == QLatin1Char('1');
            if (rest.at(1) == QLatin1Char('b'))
                font.setBold(on);
            else if (rest.at(1) == QLatin1Char('i'))
                font.setItalic(on);
            else
                font.setUnderline(on);
            i += 4;
        } else if (rest.startsWith(QLatin1String("fn")) || rest.startsWith(QLatin1String("fz"))) {
            flush();
            const bool name = rest.at(1) == QLatin1Char('n');
            i += 3;
            const QString value = quoted(i);
            if (name && !value.isEmpty())
                font.setFamily(value);
            else if (!name && value.toDouble() > 0)
                font.setPointSizeF(value.toDouble());
        } else {
            text += ch;
            ++i;
        }
    }
    flush();
    return lines;
}

int lineHeight(const PrintLine &line, const QFont &base, QPaintDevice *device)
{
    int h = QFontMetrics(base, device).height();
    for (const auto &zone : line.zones) {
        for (const Run &run : zone)
            h = qMax(h, QFontMetrics(run.font, device).height());
    }
    return h;
}

int blockHeight(const QVector<PrintLine> &lines, const QFont &base, QPaintDevice *device)
{
    int h = 0;
    for (const PrintLine &line : lines) {
        const bool empty = line.zones[0].isEmpty() && line.zones[1].isEmpty() && line.zones[2].isEmpty();
        h += empty && lines.size() == 1 ? 0 : lineHeight(line, base, device);
    }
    return h;
}

void drawBlock(QPainter &p, const QVector<PrintLine> &lines, const QFont &base, const QRect &area, int top)
{
    int y = top;
    for (const PrintLine &line : lines) {
        const int h = lineHeight(line, base, p.device());
        for (int z = 0; z < 3; ++z) {
            int width = 0;
            for (const Run &run : line.zones[z])
                width += QFontMetrics(run.font, p.device()).horizontalAdvance(run.text);
            int x = z == 0 ? area.left() : z == 1 ? area.center().x() - width / 2 : area.right() - width;
            for (const Run &run : line.zones[z]) {
                p.setFont(run.font);
                const QFontMetrics fm(run.font, p.device());
                p.drawText(x, y + fm.ascent(), run.text);
                x += fm.horizontalAdvance(run.text);
            }
        }
        y += h;
    }
}

}

bool SpreadGrid::Print(QPagedPaintDevice *device) const
{
    if (!device)
        return false;
    QPainter p;
    if (!p.begin(device))
        return false;
    const bool drawn = paintPages(p, device);
    return p.end() && drawn;
}

bool SpreadGrid::paintPages(QPainter &p, QPagedPaintDevice *device) const
{
    const SpreadPrintSettings &s = m_print;

    const double dpi = device->logicalDpiX();
    const double dpiY = device->logicalDpiY();
    auto twipsX = [&](int t) { return qRound(t / 1440.0 * dpi); };
    auto twipsY = [&](int t) { return qRound(t / 1440.0 * dpiY); };
    const QRect pageRect(0, 0, device->width(), device->height());
    const QRect area = pageRect.adjusted(twipsX(s.marginLeft), twipsY(s.marginTop), -twipsX(s.marginRight),
                                         -twipsY(s.marginBottom));

    QFont base = font();
    base.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() : 9);
    const QFontMetrics fm(base, device);
    const int rowH = qRound(fm.height() * 1.4);
    const int pad = qMax(1, fm.averageCharWidth() / 2);

    // Columns at their screen widths, shrunk together when the page is too narrow.
    const QList<int> cols = visibleCols();
    const double screenToDevice = dpi / qMax(1.0, double(logicalDpiX()));
    const int lastRow = s.useDataMax ? DataRowCnt() : rowCount();
    const int rowHeaderW = s.rowHeaders ? fm.horizontalAdvance(QString::number(qMax(1, lastRow))) + 4 * pad : 0;
    QVector<int> widths;
    int total = rowHeaderW;
    for (int c : cols) {
        widths << qRound(columnWidth(c - 1) * screenToDevice);
        total += widths.last();
    }
    double scale = total > area.width() && total > 0 ? double(area.width()) / total : 1.0;

    // Pages: the header and footer take their room first.
    const QVector<PrintLine> headProbe = parsePrintCodes(s.header, base, 1, 1);
    const QVector<PrintLine> footProbe = parsePrintCodes(s.footer, base, 1, 1);
    const int headH = s.header.isEmpty() ? 0 : blockHeight(headProbe, base, device) + rowH / 2;
    const int footH = s.footer.isEmpty() ? 0 : blockHeight(footProbe, base, device) + rowH / 2;
    const int tableTop = area.top() + headH;
    const int tableBottom = area.bottom() - footH;
    const int headerRowH = s.colHeaders ? rowH : 0;
    const int rowsPerPage = qMax(1, (tableBottom - tableTop - headerRowH) / rowH);
    const int pages = qMax(1, (lastRow + rowsPerPage - 1) / rowsPerPage);

    for (int page = 1; page <= pages; ++page) {
        if (page > 1 && !device->newPage())
            return false;
        if (!s.header.isEmpty())
            drawBlock(p, parsePrintCodes(s.header, base, page, pages), base, area, area.top());
        if (!s.footer.isEmpty()) {
            const QVector<PrintLine> foot = parsePrintCodes(s.footer, base, page, pages);
            drawBlock(p, foot, base, area, area.bottom() - blockHeight(foot, base, device));
        }

        p.save();
        p.translate(area.left(), tableTop);
        p.scale(scale, 1.0);
        p.setFont(base);
        const int first = (page - 1) * rowsPerPage + 1;
        const int last = qMin(lastRow, page * rowsPerPage);
        auto drawRow = [&](int r, int y) {
            int x = 0;
            const bool header = r == 0;
            QRect cell(0, y, rowHeaderW, rowH);
            if (s.rowHeaders) {
                if (s.shadows)
                    p.fillRect(cell, QColor(224, 224, 224));
                if (s.gridLines)
                    p.drawRect(cell);
                if (!header)
                    p.drawText(cell.adjusted(pad, 0, -pad, 0), Qt::AlignRight | Qt::AlignVCenter, QString::number(r));
                x = rowHeaderW;
            }
            for (int k = 0; k < cols.size(); ++k) {
                cell = QRect(x, y, widths.at(k), rowH);
                const int c = cols.at(k);
                if (header && s.shadows)
                    p.fillRect(cell, QColor(224, 224, 224));
                else if (!header && s.color)
                    p.fillRect(cell, BackColor(c, r));
                if (s.gridLines)
                    p.drawRect(cell);
                p.setPen(!header && s.color ? ForeColor(c, r) : QColor(Qt::black));
                p.drawText(cell.adjusted(pad, 0, -pad, 0),
                           (header ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, GetText(c, r));
                p.setPen(Qt::black);
                x += widths.at(k);
            }
        };
        int y = 0;
        if (s.colHeaders) {
            drawRow(0, y);
            y += rowH;
        }
        for (int r = first; r <= last; ++r, y += rowH)
            drawRow(r, y);
        if (s.border)
            p.drawRect(QRect(0, 0, total, y));
        p.restore();
    }
    return true;
}

SpreadGrid::PrintOutcome SpreadGrid::PrintGrid()
{
    const QPrinter *chosen = ProgramPrinter();
    if (!PrinterChosen(chosen))
        return PrintOutcome::NoPrinter;
    // A printer of the print's own on the chosen one, so that the grid's
    // orientation and job name do not stay with the program's printer.
    QPrinter printer(QPrinter::HighResolution);
    if (chosen->outputFormat() == QPrinter::PdfFormat) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(chosen->outputFileName());
    } else {
        printer.setPrinterName(chosen->printerName());
    }
    printer.setPageSize(chosen->pageLayout().pageSize());
    printer.setDocName(m_print.jobName);
    printer.setColorMode(m_print.color ? QPrinter::Color : QPrinter::GrayScale);
    printer.setPageOrientation(m_print.orientation);
    PrinterDocument document(&printer);
    QPainter *p = document.painter();
    if (!p)
        return PrintOutcome::Refused;
    const bool drawn = paintPages(*p, &printer);
    return document.EndDoc() && drawn ? PrintOutcome::Printed : PrintOutcome::Refused;
}
