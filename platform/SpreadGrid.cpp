/*
 * A table widget whose callers count columns and rows from 1, with row 0 for the column headings,
 * on top of a model that counts from 0. Code changes cells through SetText() and its relatives,
 * which write into the model and then report through changed(). What a user types goes from the
 * delegate's editor to EnterText(), which applies the lock, the item list, the column's check and
 * the cell's kind before it stores the text and signals. The block calls work on the current
 * column and row, where -1 stands for the full range. Exports and printing read the same texts and
 * leave hidden columns out.
 */
#include "SpreadGrid.h"

#include "platform/CommandGuard.h"
#include "platform/ItemName.h"
#include "platform/NumberFormat.h"
#include "platform/PrinterDocument.h"
#include "platform/WholeFile.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QLineEdit>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QStyledItemDelegate>

#include <cmath>

// ------------------------------------------------------------------ model
//
// The rows of a grid. Each row keeps its texts (as many as it was given,
// the rest read ""), its own colours when a whole row was coloured, and the
// few cells that hold more than a text (colours of their own, a kind, a
// drop-down choice, a check box, a picture) by column. A row and everything
// it holds move together when rows are removed.

struct SpreadCell {
    QColor fore;                 // invalid: the row's, or the grid's
    QColor back;
    // Decides what cellTakes() accepts and which editor opens; in a drop-down list column the
    // delegate looks at the column first and opens its list whatever stands here.
    int kind = SpreadGrid::CellText;
    // Limits of a number or integer cell, both inclusive; an editable drop-down leaves them
    // invalid.
    QVariant min;
    QVariant max;
    int decimals = 0;
    QStringList items;           // items of an editable drop-down cell
    // Index into the column's list in m_comboLists, -1 for no choice. The chosen text is also
    // copied into the row's texts, so readers of the text need not know the list.
    int comboIndex = -1;         // choice in a drop-down list column
    bool check = false;          // a check-box cell
    bool ticked = false;
    QPixmap picture;
};

struct SpreadRow {
    TextRow texts;               // by 0-based column
    QColor fore;                 // invalid: the grid's
    QColor back;
    // Holds few entries: cellFor() makes one at the first write, findCell() just looks. A
    // reference into it is good until the next insertion, which may move the entries.
    QHash<int, SpreadCell> cells;   // by 0-based column
};

// Holds the grid's rows, headings and column properties, counted from 0. The calls that add or
// remove rows and columns tell the view themselves. row(), cellFor() and setText() change data
// silently: whoever uses them must call changed() or changedRow() afterwards, or the view keeps
// showing the old state.
class SpreadGridModel : public QAbstractTableModel
{
public:
    explicit SpreadGridModel(QObject *parent) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A valid parent means a cell, and the cells of a table have no rows below them.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_headers.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        const SpreadRow &r = m_rows.at(index.row());
        const SpreadCell *cell = cellAt(r, index.column());
        switch (role) {
        case Qt::DisplayRole:
            // The view gets the text as its column shows it, whereas the edit role below gives the
            // stored text.
            return shownText(r, index.column());
        case Qt::EditRole:
            return text(r, index.column());
        case Qt::ForegroundRole:
            return brush(foreOf(r, index.column()));
        case Qt::BackgroundRole:
            return brush(backOf(r, index.column()));
        case Qt::CheckStateRole:
            // Even an unticked state makes the view draw a box, so a cell that is no check box
            // must answer with an invalid value instead.
            return cell && cell->check ? QVariant(cell->ticked ? Qt::Checked : Qt::Unchecked) : QVariant();
        case Qt::DecorationRole:
            return cell && !cell->picture.isNull() ? QVariant(cell->picture) : QVariant();
        default:
            return QVariant();
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Only a box ticked in place comes this way: an entry goes through
        // the delegate to SpreadGrid::EnterText.
        if (!index.isValid() || role != Qt::CheckStateRole)
            return false;
        SpreadRow &r = m_rows[index.row()];
        // operator[] on the hash would add an entry for a plain cell, so its presence is tested
        // first. The lock of the column is not looked at here: flags() keeps a locked box from
        // being ticked by the user.
        SpreadCell *cell = r.cells.contains(index.column()) ? &r.cells[index.column()] : nullptr;
        if (!cell || !cell->check)
            return false;
        cell->ticked = value.toInt() == Qt::Checked;
        emit dataChanged(index, index, {role});
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        const SpreadCell *cell = cellAt(m_rows.at(index.row()), index.column());
        const bool locked = isLocked(index.column());
        // A cell with a box or a picture can be neither selected nor edited as text. A box stays
        // clickable unless its column is locked.
        if (cell && cell->check)
            return locked ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
        if (cell && !cell->picture.isNull())
            return Qt::ItemIsEnabled;
        return locked ? Qt::ItemIsSelectable | Qt::ItemIsEnabled
                      : Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    }

    // Locked columns, 0-based.
    bool isLocked(int col) const { return !m_locked.isEmpty() && m_locked.contains(col); }
    void setLocked(int col, bool locked)
    {
        if (locked)
            m_locked.insert(col);
        else
            m_locked.remove(col);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        // The numbers at the left start at 1, to agree with the row numbers of SpreadGrid's own
        // calls.
        if (orientation == Qt::Vertical)
            return section + 1;
        return section >= 0 && section < m_headers.size() ? QVariant(m_headers.at(section)) : QVariant();
    }

    // ---- the grid's own access, 0-based

    static const SpreadCell *cellAt(const SpreadRow &r, int col)
    {
        if (r.cells.isEmpty())
            return nullptr;
        const auto it = r.cells.constFind(col);
        return it == r.cells.constEnd() ? nullptr : &it.value();
    }
    // The colours a cell shows: its own, else its row's; invalid when it
    // has neither (it shows the grid's).
    static QColor foreOf(const SpreadRow &r, int col)
    {
        const SpreadCell *cell = cellAt(r, col);
        return cell && cell->fore.isValid() ? cell->fore : r.fore;
    }
    static QColor backOf(const SpreadRow &r, int col)
    {
        const SpreadCell *cell = cellAt(r, col);
        return cell && cell->back.isValid() ? cell->back : r.back;
    }
    static QString text(const SpreadRow &r, int col) { return r.texts.at(col).toString(); }
    // The text as the cell shows it: through its column's shown text, if any.
    QString shownText(const SpreadRow &r, int col) const
    {
        const auto it = m_shown.constFind(col);
        return it == m_shown.constEnd() ? text(r, col) : it.value()(text(r, col));
    }
    // Sets how a column's texts look without touching the texts stored; an empty function returns
    // to the plain text. The column is then reported as changed, so that cells already on screen
    // are drawn anew.
    void setShown(int col, std::function<QString(const QString &)> shown)
    {
        if (shown)
            m_shown.insert(col, std::move(shown));
        else
            m_shown.remove(col);
        // Without rows, rowCount() - 1 would be -1 and there would be no last cell to name.
        if (!m_rows.isEmpty())
            emit dataChanged(index(0, col), index(rowCount() - 1, col), {Qt::DisplayRole});
    }
    static void setText(SpreadRow &r, int col, const QString &t) { r.texts.set(col, t); }

    SpreadRow &row(int r) { return m_rows[r]; }
    // The cell's extras, made when missing.
    SpreadCell &cellFor(int r, int col) { return m_rows[r].cells[col]; }
    const SpreadCell *findCell(int r, int col) const { return cellAt(m_rows.at(r), col); }

    QString header(int col) const { return m_headers.at(col); }
    void setHeader(int col, const QString &t)
    {
        m_headers[col] = t;
        emit headerDataChanged(Qt::Horizontal, col, col);
    }

    // The view must be told the range before and after the change, and both ends count: growing
    // from 3 to 5 rows announces rows 3 to 4, and so does shrinking from 5 to 3. New rows start
    // without texts, colours or cells.
    void setRowCount(int n)
    {
        const int before = int(m_rows.size());
        if (n > before) {
            beginInsertRows(QModelIndex(), before, n - 1);
            m_rows.resize(n);
            endInsertRows();
        } else if (n < before) {
            beginRemoveRows(QModelIndex(), n, before - 1);
            m_rows.erase(m_rows.begin() + n, m_rows.end());
            endRemoveRows();
        }
    }

    void setColumnCount(int n)
    {
        const int before = int(m_headers.size());
        if (n > before) {
            beginInsertColumns(QModelIndex(), before, n - 1);
            m_headers.resize(n);
            endInsertColumns();
        } else if (n < before) {
            beginRemoveColumns(QModelIndex(), n, before - 1);
            m_headers.resize(n);
            // What the removed columns held goes with them.
            for (auto it = m_locked.begin(); it != m_locked.end();)
                it = *it >= n ? m_locked.erase(it) : std::next(it);
            // Texts and extras past the new edge are cut from the rows as well; if they stayed, a
            // column added later would show them again.
            for (SpreadRow &r : m_rows) {
                if (r.texts.size() > n)
                    r.texts.resize(n);
                if (r.cells.isEmpty())
                    continue;
                for (auto it = r.cells.begin(); it != r.cells.end();)
                    it = it.key() >= n ? r.cells.erase(it) : std::next(it);
            }
            endRemoveColumns();
        }
    }

    // Replaces the rows as a whole, so colours, kinds, ticks and pictures of the old rows go too,
    // while locks and headings, kept by column, remain. The texts are moved, not copied. The
    // column count has to be set before, since texts beyond it are cut off. The reset also makes
    // the view forget its current cell and selection.
    void setRows(QVector<TextRow> &&rows)
    {
        beginResetModel();
        m_rows.clear();
        m_rows.resize(rows.size());
        for (qsizetype r = 0; r < rows.size(); ++r) {
            if (rows[r].size() > m_headers.size())
                rows[r].resize(int(m_headers.size()));
            m_rows[r].texts = std::move(rows[r]);
        }
        endResetModel();
    }

    void removeRow(int r)
    {
        beginRemoveRows(QModelIndex(), r, r);
        m_rows.erase(m_rows.begin() + r);
        endRemoveRows();
    }

    // Changes of cells while the redraw is off are told once, at the end.
    void setQuiet(bool quiet)
    {
        // While quiet, changes just raise m_pending. Turning quiet off sends one signal for the
        // whole grid, however many cells changed, and sends none when nothing was held back.
        m_quiet = quiet;
        if (!quiet && m_pending) {
            m_pending = false;
            if (!m_rows.isEmpty() && !m_headers.isEmpty())
                emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        }
    }
    void changed(int r, int col)
    {
        if (m_quiet)
            m_pending = true;
        else
            emit dataChanged(index(r, col), index(r, col));
    }
    void changedRow(int r)
    {
        if (m_quiet)
            m_pending = true;
        else if (!m_headers.isEmpty())
            emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    }

private:
    // An invalid colour becomes an invalid value, not a brush, so that the view falls back to its
    // own palette.
    static QVariant brush(const QColor &c) { return c.isValid() ? QVariant(QBrush(c)) : QVariant(); }

    QVector<SpreadRow> m_rows;
    QVector<QString> m_headers;
    QSet<int> m_locked;
    QHash<int, std::function<QString(const QString &)>> m_shown;   // by 0-based column
    bool m_quiet = false;
    // Raised when a change was held back while quiet.
    bool m_pending = false;
};

namespace {

// The editor of an editable drop-down cell, which the user types into as
// into a text cell: it opens with its text selected, so that typing
// replaces it (SpreadCellDelegate::setEditorData), and the keys that move
// between rows (Up, Down, Page Up, Page Down) are the grid's: they end the
// entry with what was typed and move the current cell, where a combo box
// would put the items of its list in the cell; so is the mouse wheel, which
// scrolls the grid. Alt+Down and F4 open the list.
class SpreadComboEditor : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        event->ignore();   // on to the grid
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (!(event->modifiers() & Qt::AltModifier)) {
                event->ignore();   // on to the grid
                return;
            }
            // With Alt held the key goes to the combo box, which opens its list.
            break;
        default:
            break;
        }
        QComboBox::keyPressEvent(event);
    }
};

// The editors of the cells: every entry of the user goes through
// SpreadGrid::EnterText, which applies the cell's kind and signals the change.
class SpreadCellDelegate : public QStyledItemDelegate
{
public:
    explicit SpreadCellDelegate(SpreadGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // A text cell on one line is drawn the short way (the style's own way
    // lays every text out as a paragraph): background, selection and focus
    // by the style, then the text, cut with "..." when the column is too
    // narrow. Check boxes, pictures and texts of several lines go the
    // style's way.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        // Fills the option with the model's text, colours, check state and picture; the choice
        // between the two ways of drawing rests on it.
        initStyleOption(&opt, index);
        const bool plain = !(opt.features & (QStyleOptionViewItem::HasCheckIndicator
                                             | QStyleOptionViewItem::HasDecoration))
            && !opt.text.contains(QLatin1Char('\n')) && !opt.text.contains(QLatin1Char('\r'));
        if (!plain) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QWidget *view = opt.widget;
        QStyle *style = view ? view->style() : QApplication::style();
        const QString text = opt.text;
        if (opt.state & (QStyle::State_Selected | QStyle::State_HasFocus)
            || opt.features & QStyleOptionViewItem::Alternate) {
            // The style draws background, selection and focus here. The text is taken out first,
            // as it is drawn below and would otherwise appear twice.
            opt.text.clear();
            opt.features &= ~QStyleOptionViewItem::HasDisplay;
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view);
        } else if (opt.backgroundBrush.style() != Qt::NoBrush) {
            // A cell of a coloured row: its colour, nothing more.
            painter->fillRect(opt.rect, opt.backgroundBrush);
        }
        if (text.isEmpty())
            return;
        // The same inset that Qt's common style gives item texts, so that cells drawn the short
        // way line up with those drawn by the style.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const QRect area = opt.rect.adjusted(margin, 0, -margin, 0);
        QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        // In a window that is not active, the palette's inactive colours apply, which can differ
        // for selected text.
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        const QFontMetrics metrics(opt.font);
        const QString shown = metrics.elidedText(text, opt.textElideMode, area.width());
        int x = area.left();
        if (opt.displayAlignment & (Qt::AlignRight | Qt::AlignHCenter)) {
            // With 100 pixels of room and a text 60 wide, 40 are free: a right-aligned text starts
            // 40 pixels in, a centred one 20.
            const int free = area.width() - metrics.horizontalAdvance(shown);
            x += opt.displayAlignment & Qt::AlignRight ? free : free / 2;
        }
        // drawText() takes the baseline, not the top. In a cell 20 high, a font of height 14 and
        // ascent 11 gets 3 pixels above it, so the baseline lies 14 below the top.
        const int y = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
        // The view uses one painter for many cells, so font and pen are put back afterwards.
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                     : QPalette::Text));
        painter->drawText(QPoint(x, y), shown);
        painter->restore();
    }

    // Picks the editor by the column first and by the cell's kind second. Model indexes count from
    // 0, so column and row go up by one before the grid is asked.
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
            auto *combo = new SpreadComboEditor(parent);
            combo->setEditable(true);
            combo->addItems(m_grid->CellComboItems(col, row));
            return combo;
        }
        case SpreadGrid::CellNumber:
        case SpreadGrid::CellInteger: {
            auto *edit = new QLineEdit(parent);
            const int decimals = m_grid->CellDecimals(col, row);
            // With 2 decimals the pattern lets "-12.34" and "12." through but not "12.345"; with
            // none, digits and a leading minus. It guards the form alone: the limits are tested by
            // cellTakes() when the entry ends, since a number half typed may still be outside
            // them.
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
            if (combo->isEditable()) {
                // The stored text goes into the editor, not the shown one, because what the editor
                // holds is stored again at the end.
                combo->setEditText(m_grid->GetText(col, row));
                // As a text cell's editor opens (the view selects its text):
                // the first key typed replaces what the cell held.
                combo->lineEdit()->selectAll();
            } else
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
                // A choice from a list goes through SetComboIndex() and not EnterText(). That call
                // also succeeds when the index stays the same, so the old index is kept to signal
                // real changes alone.
                const int was = m_grid->ComboIndex(col, row);
                if (m_grid->SetComboIndex(col, row, combo->currentIndex()) && was != combo->currentIndex())
                    emit m_grid->EditChange(col, row);
            }
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            m_grid->EnterText(col, row, edit->text());
        }
    }

private:
    // Also the delegate's parent, so the delegate is deleted with the grid and the pointer stays
    // good.
    SpreadGrid *m_grid;
};

// The row numbers at the left, as wide as the widest number needs: the last
// row's (the base class measures two hundred rows to find out).
class SpreadRowHeader : public QHeaderView
{
public:
    explicit SpreadRowHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
    {
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    QSize sizeHint() const override
    {
        // Without rows there is no first or last number to measure.
        if (count() == 0)
            return QHeaderView::sizeHint();
        // With 1000 rows this measures "1" and "1000" and takes the larger width and height; the
        // numbers between have no more digits than the last.
        return sectionSizeFromContents(0).expandedTo(sectionSizeFromContents(count() - 1));
    }
};

}

SpreadGrid::SpreadGrid(QWidget *parent) : QTableView(parent), m_model(new SpreadGridModel(this))
{
    setVerticalHeader(new SpreadRowHeader(this));
    setModel(m_model);
    setItemDelegate(new SpreadCellDelegate(this));
    horizontalHeader()->setDefaultSectionSize(qRound(DefaultColWidth * PixelsPerWidthUnit));
    // Narrow widths set by code (or read back from the saved widths) must
    // come back as they were set, whatever the style's own minimum.
    horizontalHeader()->setMinimumSectionSize(1);
    // Model indexes count from 0, the grid's signals from 1.
    connect(this, &QTableView::clicked, this, [this](const QModelIndex &i) { emit CellClick(i.column() + 1, i.row() + 1); });
    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { emit CellDblClick(i.column() + 1, i.row() + 1); });
    // A click on a heading is reported in row 0, the number under which GetText() gives the
    // heading.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { emit CellClick(c + 1, 0); });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int c) { emit CellDblClick(c + 1, 0); });
}

int SpreadGrid::MaxCols() const
{
    return m_model->columnCount();
}

void SpreadGrid::SetMaxCols(int cols)
{
    m_model->setColumnCount(qMax(0, cols));
    // These keys count from 1, so with 5 columns left key 5 stays and 6 goes. A width kept for a
    // removed column must not return with a new column of that number.
    for (auto it = m_hiddenWidthPx.begin(); it != m_hiddenWidthPx.end();) {
        if (it.key() > MaxCols())
            it = m_hiddenWidthPx.erase(it);
        else
            ++it;
    }
    m_entryChecks.removeIf([this](const auto &check) { return check.key() > MaxCols(); });
}

int SpreadGrid::MaxRows() const
{
    return m_model->rowCount();
}

void SpreadGrid::SetMaxRows(int rows)
{
    m_model->setRowCount(qMax(0, rows));
}

void SpreadGrid::SetRows(QVector<TextRow> rows)
{
    m_model->setRows(std::move(rows));
}

int SpreadGrid::DataRowCnt() const
{
    // Looks from the bottom for the last row with a text. With texts in rows 1 and 4 of 10 the
    // result is 4, so blank rows between count. Rows that hold just colours, ticks or pictures do
    // not, as their texts are empty.
    for (int r = MaxRows(); r >= 1; --r) {
        if (!m_model->row(r - 1).texts.allEmpty())
            return r;
    }
    return 0;
}

double SpreadGrid::ColWidth(int col) const
{
    if (col < 1 || col > MaxCols())
        return 0;
    // Qt reports a width of 0 for a hidden column, so the width it had, or was given meanwhile,
    // comes from the map.
    const int px = isColumnHidden(col - 1)
        ? m_hiddenWidthPx.value(col, horizontalHeader()->defaultSectionSize())
        : columnWidth(col - 1);
    // Two decimals are enough to give the same pixels back.
    return std::round(px / PixelsPerWidthUnit * 1000.0) / 1000.0;
}

void SpreadGrid::SetColWidth(int col, double width)
{
    // isfinite() is needed beside the test for negative widths: a NaN compares false with 0 and
    // would pass that one.
    if (col < 1 || col > MaxCols() || width < 0 || !std::isfinite(width))
        return;
    const int px = qRound(width * PixelsPerWidthUnit);
    if (isColumnHidden(col - 1)) {
        // Setting the width of a hidden column does not bring it into view; SetColHidden() takes
        // the width from here later.
        m_hiddenWidthPx.insert(col, px);   // applied when shown again
        return;
    }
    setColumnWidth(col - 1, px);
}

bool SpreadGrid::inGrid(int col, int row) const
{
    // Row 0 counts as inside because it holds the headings. Calls that need a data cell also test
    // for row 1 or more themselves.
    return col >= 1 && col <= MaxCols() && row >= 0 && row <= MaxRows();
}

QString SpreadGrid::GetText(int col, int row) const
{
    if (!inGrid(col, row))
        return QString();
    return row == 0 ? m_model->header(col - 1) : SpreadGridModel::text(m_model->row(row - 1), col - 1);
}

QString SpreadGrid::ShownText(int col, int row) const
{
    // Differs from GetText() in passing a data cell through the function set by SetColShownText();
    // a heading comes back as it is.
    if (!inGrid(col, row))
        return QString();
    return row == 0 ? m_model->header(col - 1) : m_model->shownText(m_model->row(row - 1), col - 1);
}

void SpreadGrid::SetColShownText(int col, std::function<QString(const QString &)> shown)
{
    if (col >= 1 && col <= MaxCols())
        m_model->setShown(col - 1, std::move(shown));
}

void SpreadGrid::SetText(int col, int row, const QString &text)
{
    if (!inGrid(col, row))
        return;
    QString shown = text;
    // A text that the cell's kind refuses leaves the cell unchanged, without any signal;
    // EnterText() is the call that tells. Locks are not looked at here, as they hold back the user
    // and not the program.
    if (!cellTakes(col, row, text, &shown))
        return;
    if (row == 0) {
        m_model->setHeader(col - 1, shown);
        return;
    }
    SpreadRow &r = m_model->row(row - 1);
    // The comparison uses the text as the cell's kind has formatted it, so another spelling of the
    // same number causes no redraw.
    if (SpreadGridModel::text(r, col - 1) == shown)
        return;
    m_model->setText(r, col - 1, shown);
    m_model->changed(row - 1, col - 1);
}

QList<int> SpreadGrid::blockCols() const
{
    QList<int> out;
    // -1 stands for the present columns. A number outside the grid gives an empty list, and the
    // block calls then do nothing.
    if (m_col == -1) {
        for (int c = 1; c <= MaxCols(); ++c)
            out << c;
    } else if (m_col >= 1 && m_col <= MaxCols()) {
        out << m_col;
    }
    return out;
}

QList<int> SpreadGrid::blockRows() const
{
    QList<int> out;
    // -1 stands for the data rows and leaves the headings out; row 0 has to be chosen by itself.
    if (m_row == -1) {
        for (int r = 1; r <= MaxRows(); ++r)
            out << r;
    } else if (m_row >= 0 && m_row <= MaxRows()) {
        out << m_row;
    }
    return out;
}

// Exports and printing take their columns from here, which is how hidden columns stay out of both.
QList<int> SpreadGrid::visibleCols() const
{
    QList<int> out;
    for (int c = 1; c <= MaxCols(); ++c) {
        if (!isColumnHidden(c - 1))
            out << c;
    }
    return out;
}

QString SpreadGrid::Text() const
{
    // A block of several cells has no single text, so the answer is empty.
    if (m_col == -1 || m_row == -1)
        return QString();
    return GetText(m_col, m_row);
}

void SpreadGrid::SetText(const QString &text)
{
    const QList<int> rows = blockRows();
    const QList<int> cols = blockCols();
    // A block is told to the view once.
    const bool quiet = !m_redraw || rows.size() * cols.size() > 1;
    if (quiet)
        m_model->setQuiet(true);
    // Every cell takes "": a whole data row empties at once.
    const bool wholeRows = text.isEmpty() && !cols.isEmpty() && cols.size() == MaxCols();
    for (int r : rows) {
        // Emptying row by row skips cellTakes(), which is possible because an empty text is
        // accepted by the cells of each kind. The headings are not in a data row and go the normal
        // way below.
        if (wholeRows && r > 0) {
            m_model->row(r - 1).texts.clear();
            m_model->changedRow(r - 1);
            continue;
        }
        for (int c : cols)
            SetText(c, r, text);
    }
    // With the redraw switched off by SetReDraw(), the model must stay quiet until that is
    // switched on again.
    if (quiet && m_redraw)
        m_model->setQuiet(false);
}

void SpreadGrid::SetColHidden(bool hidden)
{
    for (int c : blockCols())
        SetColHidden(c, hidden);
}

bool SpreadGrid::ColHidden(int col) const
{
    return col >= 1 && col <= MaxCols() && isColumnHidden(col - 1);
}

void SpreadGrid::SetColHidden(int col, bool hidden)
{
    // Hiding a hidden column again would overwrite the kept width with 0, so a call without a
    // change stops here.
    if (col < 1 || col > MaxCols() || isColumnHidden(col - 1) == hidden)
        return;
    if (hidden) {
        // The width is read before the column is hidden, as it reads 0 afterwards.
        m_hiddenWidthPx.insert(col, columnWidth(col - 1));
        setColumnHidden(col - 1, true);
    } else {
        setColumnHidden(col - 1, false);
        // take() removes the kept width, so that the next hiding notes the width of that time.
        if (m_hiddenWidthPx.contains(col))
            setColumnWidth(col - 1, m_hiddenWidthPx.take(col));
    }
}

namespace {
enum class ColourKind { Fore, Back };

// Colours one cell, or the whole row when col is -1. An invalid colour takes the colour away, so
// that the row's or the grid's shows again.
void paintRow(SpreadGridModel *model, int row, int col, ColourKind kind, const QColor &colour)
{
    SpreadRow &r = model->row(row - 1);
    if (col == -1) {
        // The row's own colour; cells coloured before take it too.
        (kind == ColourKind::Fore ? r.fore : r.back) = colour;
        // A cell's own colour wins over its row's in foreOf() and backOf(), so cells that have one
        // would not follow the row unless it is cleared.
        if (!r.cells.isEmpty()) {
            for (SpreadCell &cell : r.cells)
                (kind == ColourKind::Fore ? cell.fore : cell.back) = QColor();
        }
    } else {
        SpreadCell &cell = model->cellFor(row - 1, col - 1);
        (kind == ColourKind::Fore ? cell.fore : cell.back) = colour;
    }
    model->changedRow(row - 1);
}
}

// Applies a colour to the current block. kind carries a ColourKind as an int, as that type is
// known within this source alone. -1 for the row means the data rows; the headings in row 0 take
// no colour.
void SpreadGrid::paintBlock(int kind, const QColor &color)
{
    if (m_col != -1 && (m_col < 1 || m_col > MaxCols()))
        return;
    const auto colourKind = static_cast<ColourKind>(kind);
    if (m_row == -1) {
        for (int r = 1; r <= MaxRows(); ++r)
            paintRow(m_model, r, m_col, colourKind, color);
    } else if (m_row >= 1 && m_row <= MaxRows()) {
        paintRow(m_model, m_row, m_col, colourKind, color);
    }
}

void SpreadGrid::SetForeColor(const QColor &color)
{
    paintBlock(int(ColourKind::Fore), color);
}

void SpreadGrid::SetBackColor(const QColor &color)
{
    paintBlock(int(ColourKind::Back), color);
}

// Looks for the cell's own colour, then the row's, then the palette's, so the answer is a colour
// to draw with even outside the grid.
QColor SpreadGrid::ForeColor(int col, int row) const
{
    const QColor own = inGrid(col, row) && row > 0 ? SpreadGridModel::foreOf(m_model->row(row - 1), col - 1) : QColor();
    return own.isValid() ? own : palette().color(QPalette::Text);
}

QColor SpreadGrid::BackColor(int col, int row) const
{
    const QColor own = inGrid(col, row) && row > 0 ? SpreadGridModel::backOf(m_model->row(row - 1), col - 1) : QColor();
    // SaveToHtml() compares with this same palette colour to find out which cells need a colour of
    // their own.
    return own.isValid() ? own : palette().color(QPalette::Base);
}

void SpreadGrid::SetOperationMode(int mode)
{
    m_operationMode = mode;
    // This mode selects whole rows, one at a time, and opens no editors. Any other number gives
    // single cells, extended selection and editing by double click or by typing.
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

// Holds back both the model's signals and the widget's painting. Calls do not nest: it is a plain
// switch, so one call with true ends the pause however many calls with false came before.
void SpreadGrid::SetReDraw(bool on)
{
    m_redraw = on;
    m_model->setQuiet(!on);
    setUpdatesEnabled(on);
    if (on)
        viewport()->update();
}

void SpreadGrid::SetAction(int action)
{
    // The current row number does not move: with row 3 set, deleting twice removes what were rows
    // 3 and 4.
    if (action == ActionDeleteRow)
        DeleteRow(m_row);
    else if (action == ActionPrint)
        m_lastPrint = PrintGrid();
}

void SpreadGrid::DeleteRow(int row)
{
    // Row 0 and the block number -1 are refused, so neither the headings nor a whole block can be
    // deleted this way.
    if (row >= 1 && row <= MaxRows())
        m_model->removeRow(row - 1);
}

// Unlike the grid's other calls, this one counts from 0 and takes the row first, as do
// currentRow() and currentColumn(), which give -1 when no cell is current.
void SpreadGrid::setCurrentCell(int row, int col)
{
    setCurrentIndex(m_model->index(row, col));
}

int SpreadGrid::currentRow() const
{
    return currentIndex().row();
}

int SpreadGrid::currentColumn() const
{
    return currentIndex().column();
}

// -------------------------------------------------------------- cell kinds

void SpreadGrid::SetColComboList(int col)
{
    // A second call for the same column keeps the items it already has.
    if (col >= 1 && col <= MaxCols() && !m_comboLists.contains(col))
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
    // Items may be set in any order: item 2 in an empty list first adds empty items 0, 1 and 2,
    // and then fills the last.
    while (list->size() <= index)
        list->append(QString());
    (*list)[index] = text;
    // Cells hold a copy of the chosen text, so those with this item chosen must get the new
    // wording.
    for (int r = 1; r <= MaxRows(); ++r) {
        if (ComboIndex(col, r) == index) {
            m_model->setText(m_model->row(r - 1), col - 1, text);
            m_model->changed(r - 1, col - 1);
        }
    }
}

QStringList SpreadGrid::ComboListItems(int col) const
{
    return m_comboLists.value(col);
}

int SpreadGrid::ComboIndex(int col, int row) const
{
    // -1 means no choice, and is also the answer for a column without a list or a cell outside the
    // data rows.
    if (!IsColComboList(col) || row < 1 || !inGrid(col, row))
        return -1;
    const SpreadCell *cell = m_model->findCell(row - 1, col - 1);
    return cell ? cell->comboIndex : -1;
}

bool SpreadGrid::SetComboIndex(int col, int row, int index)
{
    if (!IsColComboList(col) || row < 1 || !inGrid(col, row))
        return false;
    const QStringList items = m_comboLists.value(col);
    // -1 is allowed and clears the choice together with the text.
    if (index < -1 || index >= items.size())
        return false;
    // Index and text are set together, since the editor opens by the index while GetText(), the
    // exports and printing read the text.
    m_model->cellFor(row - 1, col - 1).comboIndex = index;
    m_model->setText(m_model->row(row - 1), col - 1, index >= 0 ? items.at(index) : QString());
    m_model->changed(row - 1, col - 1);
    return true;
}

void SpreadGrid::setCellKind(int col, int row, CellType kind, const QVariant &min, const QVariant &max,
                             int decimals, const QStringList &items)
{
    if (row < 1 || !inGrid(col, row))
        return;
    // Replaces the kind and what belongs to it; colours, tick and picture of the cell stay. The
    // text already there is not tested against the new limits, which take effect with the next
    // text set.
    SpreadCell &cell = m_model->cellFor(row - 1, col - 1);
    cell.kind = kind;
    cell.min = min;
    cell.max = max;
    cell.decimals = decimals;
    cell.items = items;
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
    const SpreadCell *cell = row >= 1 && inGrid(col, row) ? m_model->findCell(row - 1, col - 1) : nullptr;
    return cell ? cell->kind : CellText;
}

int SpreadGrid::CellDecimals(int col, int row) const
{
    const SpreadCell *cell = row >= 1 && inGrid(col, row) ? m_model->findCell(row - 1, col - 1) : nullptr;
    // Answers 0 for the other kinds, which makes the delegate choose the pattern without a decimal
    // point.
    return cell && cell->kind == CellNumber ? cell->decimals : 0;
}

QStringList SpreadGrid::CellComboItems(int col, int row) const
{
    const SpreadCell *cell = row >= 1 && inGrid(col, row) ? m_model->findCell(row - 1, col - 1) : nullptr;
    return cell && cell->kind == CellComboEdit ? cell->items : QStringList();
}

// Tells whether a cell accepts a text, and gives the form to store in *shown. Headings and cells
// that are no numbers take the text as it is. The caller must have made sure that the cell is in
// the grid; after a refusal *shown is not to be used.
bool SpreadGrid::cellTakes(int col, int row, const QString &text, QString *shown) const
{
    *shown = text;
    const SpreadCell *cell = row >= 1 ? m_model->findCell(row - 1, col - 1) : nullptr;
    if (!cell || (cell->kind != CellNumber && cell->kind != CellInteger))
        return true;
    // A number cell may be emptied whatever its limits; blanks are stored as an empty text.
    if (text.trimmed().isEmpty()) {
        shown->clear();
        return true;
    }
    double value = 0;
    if (!ParseNumberText(text, &value))
        return false;
    const int decimals = cell->kind == CellNumber ? cell->decimals : 0;
    // 2.5 differs from its floor 2 and is refused, while 2.0 passes and is stored without
    // decimals.
    if (cell->kind == CellInteger && value != std::floor(value))
        return false;
    // The limits apply to the number as typed, before it is rounded for display: with a maximum of
    // 10 and two decimals, 10.004 is refused.
    if (value < cell->min.toDouble() || value > cell->max.toDouble())
        return false;
    *shown = FormatNumber(value, decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0'))
                                             : QStringLiteral("0"));
    return true;
}

// Gives the item in the list's own spelling, so " red" is stored as "Red" when the list has that.
// Cells that are no editable drop-down have no list, and their text passes unchanged.
QString SpreadGrid::itemNamed(int col, int row, const QString &text) const
{
    // The first item that the text names (ItemNamed: letter case, and blanks
    // and line ends at either end, aside).
    const QStringList items = CellComboItems(col, row);
    const qsizetype named = ItemNamed(items, text);
    return named >= 0 ? items.at(named) : text;
}

// Takes an entry of the user. The order matters: a locked column stops first, then the text
// becomes the list item it names, then the column's check sees it and may replace it, and last the
// cell's kind decides. True means the entry was accepted, even when the cell's text stays the
// same.
bool SpreadGrid::EnterText(int col, int row, const QString &text)
{
    if (row < 1 || !inGrid(col, row) || ColLocked(col))
        return false;
    // However the entry ends (Enter, Tab, a click elsewhere, a command), a
    // text that names an item of the cell's list is that item.
    QString entry = itemNamed(col, row, text);
    const auto check = m_entryChecks.constFind(col);
    // The check answers with the text to store, which may differ from the entry, or with nothing
    // to refuse it. The signal of a refusal carries the text as the user typed it.
    if (check != m_entryChecks.cend()) {
        const std::optional<QString> taken = (*check)(entry);
        if (!taken) {
            emit EntryRefused(col, row, text);
            // The command whose input ended the entry does not run.
            CommandGuard::EntryRefused(window());
            return false;
        }
        entry = *taken;
    }
    QString shown;
    // Tested here because SetText() refuses without saying so. The formatted text is not used:
    // SetText() formats the entry itself.
    if (!cellTakes(col, row, entry, &shown))
        return false;
    const QString before = GetText(col, row);
    SetText(col, row, entry);
    // The stored texts are compared, so typing the same value again does not count as a change.
    if (GetText(col, row) != before)
        emit EditChange(col, row);
    return true;
}

void SpreadGrid::SetColEntryCheck(int col, std::function<std::optional<QString>(const QString &)> check)
{
    // An empty function removes the check of the column.
    if (!check)
        m_entryChecks.remove(col);
    else if (col >= 1 && col <= MaxCols())
        m_entryChecks.insert(col, std::move(check));
}

void SpreadGrid::EndEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        // Committing sends the text through the delegate to EnterText() and has to come before
        // closing, which drops the editor and what was typed. NoHint keeps the current cell where
        // it is.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void SpreadGrid::SetColLocked(int col, bool locked)
{
    // -1 covers the columns present now; columns added later start unlocked.
    if (col == -1) {
        for (int c = 1; c <= MaxCols(); ++c)
            m_model->setLocked(c - 1, locked);
    } else if (col >= 1 && col <= MaxCols()) {
        m_model->setLocked(col - 1, locked);
    }
}

bool SpreadGrid::ColLocked(int col) const
{
    return col >= 1 && col <= MaxCols() && m_model->isLocked(col - 1);
}

void SpreadGrid::SetCellCheck(int col, int row, bool ticked)
{
    if (row < 1 || !inGrid(col, row))
        return;
    SpreadCell &cell = m_model->cellFor(row - 1, col - 1);
    cell.check = true;
    cell.ticked = ticked;
    // The box stands alone in its cell, so a text already there is emptied. A row with nothing but
    // boxes therefore does not count in DataRowCnt().
    m_model->setText(m_model->row(row - 1), col - 1, QString());
    m_model->changed(row - 1, col - 1);
}

bool SpreadGrid::IsCellCheck(int col, int row) const
{
    const SpreadCell *cell = row >= 1 && inGrid(col, row) ? m_model->findCell(row - 1, col - 1) : nullptr;
    return cell && cell->check;
}

bool SpreadGrid::CellChecked(int col, int row) const
{
    const SpreadCell *cell = row >= 1 && inGrid(col, row) ? m_model->findCell(row - 1, col - 1) : nullptr;
    return cell && cell->check && cell->ticked;
}

void SpreadGrid::SetCellPicture(int col, int row, const QPixmap &picture)
{
    if (row < 1 || !inGrid(col, row))
        return;
    // Through flags(), a cell with a picture can no longer be selected or edited; a null picture
    // undoes that.
    m_model->cellFor(row - 1, col - 1).picture = picture;
    m_model->changed(row - 1, col - 1);
}

QPixmap SpreadGrid::CellPicture(int col, int row) const
{
    const SpreadCell *cell = row >= 1 && inGrid(col, row) ? m_model->findCell(row - 1, col - 1) : nullptr;
    return cell ? cell->picture : QPixmap();
}

void SpreadGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The base class commits an open editor first, so the entry is in the
    // cell before the cell is reported as left.
    QTableView::currentChanged(current, previous);
    // When no cell was current before, there is none to leave.
    if (previous.isValid())
        emit LeaveCell(previous.column() + 1, previous.row() + 1);
}

QModelIndex SpreadGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex moved = QTableView::moveCursor(cursorAction, modifiers);
    // Just the steps of Tab and Shift+Tab pass over locked columns; arrow keys and the others may
    // stop in one.
    if ((cursorAction != MoveNext && cursorAction != MovePrevious) || !moved.isValid()
        || !m_model->isLocked(moved.column()))
        return moved;
    // On, in reading order (round the grid as the view goes), to the next
    // shown cell of a column that is not locked.
    const int cols = m_model->columnCount();
    // Cells are numbered row by row: with 4 columns, row 1 and column 3 (from 0) is cell 7, and
    // the next, 8, is row 2, column 0. Adding cells before the remainder keeps a step back from 0
    // positive: in 12 cells it gives 11.
    const int cells = m_model->rowCount() * cols;
    const int step = cursorAction == MoveNext ? 1 : -1;
    int cell = moved.row() * cols + moved.column();
    // Looks at each of the other cells once. When none of them will do, for instance with all
    // columns locked, the move ends where the view wanted it.
    for (int n = 1; n < cells; ++n) {
        cell = (cell + step + cells) % cells;
        const int r = cell / cols;
        const int c = cell % cols;
        if (!isColumnHidden(c) && !isRowHidden(r) && !m_model->isLocked(c))
            return m_model->index(r, c);
    }
    return moved;
}

void SpreadGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
        return;
    const QModelIndex current = currentIndex();
    // Coming in by Tab, the user should land where typing is possible; a current cell in an
    // unlocked column already serves. Other ways into the grid, such as a click, returned above.
    if (current.isValid() && !m_model->isLocked(current.column()))
        return;
    const QModelIndex next = moveCursor(reason == Qt::TabFocusReason ? MoveNext : MovePrevious, Qt::NoModifier);
    // NoUpdate moves the current cell without changing what is selected.
    if (next.isValid())
        selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
}

// ------------------------------------------------------------------ export

namespace {

QString oneLine(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // The pair goes before its single characters, so that a line end "\r\n" becomes one blank and
    // not two.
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
    // Rows below the last text are left out. The loop begins at row 0, so the headings are written
    // even when there is no data.
    const int last = DataRowCnt();
    for (int r = 0; r <= last; ++r) {
        QStringList cells;
        for (int c : cols)
            cells << oneLine(GetText(c, r));
        // Tabs and line ends inside texts became blanks in oneLine(), so here a tab separates
        // cells and a line end separates rows and nothing else.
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
            // The attribute is written just for cells whose colour differs from the grid's
            // background, which keeps plain tables free of it.
            if (r > 0 && BackColor(c, r) != palette().color(QPalette::Base))
                attrs += QStringLiteral(" bgcolor=\"%1\"").arg(BackColor(c, r).name());
            // The three texts go into one arg() call, which fills the places in a single pass: a
            // cell text that holds "%1" or "%3" is not taken for a place to fill.
            table += QStringLiteral("<%1%2>%3</%1>").arg(tag, attrs, GetText(c, r).toHtmlEscaped());
        }
        table += QStringLiteral("</tr>\n");
    }
    table += QStringLiteral("</table>\n");

    // An existing file gets the table alone; a missing one gets a whole page below, even with
    // append set.
    if (append && QFile::exists(fileName)) {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        const QByteArray bytes = table.toUtf8();
        // Both the count and flush() are tested, because written bytes may still wait in a buffer
        // when write() returns.
        return file.write(bytes) == bytes.size() && file.flush();
    }
    const QString page = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>")
        + m_print.jobName.toHtmlEscaped() + QStringLiteral("</title>\n</head>\n<body>\n") + table
        + QStringLiteral("</body>\n</html>\n");
    return WriteWholeFile(fileName, page.toUtf8());
}

// ------------------------------------------------------------------ print

namespace {

// A stretch of text in one font.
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
    // Example: "/lReport/cPage /p" on page 2 gives one line with "Report" in the left zone and
    // "Page 2" in the centre one. Text before a zone code goes to the left.
    QVector<PrintLine> lines(1);
    QFont font = base;
    int zone = 0;
    QString text;
    // Closes the run collected so far with the font and zone in force. It has to run before either
    // of them changes, or the text already read would take the new ones.
    auto flush = [&]() {
        if (!text.isEmpty())
            lines.last().zones[zone] << Run{text, font};
        text.clear();
    };
    auto quoted = [&](int &i) {
        // i is on the opening quote; returns the text up to the closing one.
        QString value;
        // Without an opening quote the value is empty and i does not move. A quote that is not
        // closed takes the rest of the text.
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
        // A slash at the very end has no code after it and counts as text.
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
            // A new line starts at the left again, while the font carries on from the line before.
            zone = 0;
            i += 2;
        } else if (rest.startsWith(QLatin1Char('l')) || rest.startsWith(QLatin1Char('c'))
                   || rest.startsWith(QLatin1Char('r'))) {
            flush();
            zone = rest.at(0) == QLatin1Char('l') ? 0 : rest.at(0) == QLatin1Char('c') ? 1 : 2;
            i += 2;
        } else if (rest.startsWith(QLatin1String("pc"))) {
            // Tested before the shorter code below: the other way round, "/pc" would print the
            // page number followed by a "c".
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
            // Steps over four characters, as in "/fb1": the slash, the two letters and the digit.
            i += 4;
        } else if (rest.startsWith(QLatin1String("fn")) || rest.startsWith(QLatin1String("fz"))) {
            flush();
            const bool name = rest.at(1) == QLatin1Char('n');
            // After "/fn" or "/fz", i stands where the quoted value should begin, as in /fz"12". A
            // size that is no number reads as 0 and leaves the font as it was.
            i += 3;
            const QString value = quoted(i);
            if (name && !value.isEmpty())
                font.setFamily(value);
            else if (!name && value.toDouble() > 0)
                font.setPointSizeF(value.toDouble());
        } else {
            // An unknown code is printed as it stands: the slash here, its letters as ordinary
            // text in the next rounds.
            text += ch;
            ++i;
        }
    }
    // The last run has no code after it to close it.
    flush();
    return lines;
}

int lineHeight(const PrintLine &line, const QFont &base, QPaintDevice *device)
{
    // The base font sets the least height, so an empty line between others still takes its room.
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
        // A block made of one empty line takes no height; an empty line among several counts as a
        // normal one.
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
            // The width of the whole zone is needed before drawing, as a centred or right-hand
            // zone is placed by it: with the right edge at 1000 and runs of 200 together, the
            // first starts at 800.
            int width = 0;
            for (const Run &run : line.zones[z])
                width += QFontMetrics(run.font, p.device()).horizontalAdvance(run.text);
            int x = z == 0 ? area.left() : z == 1 ? area.center().x() - width / 2 : area.right() - width;
            for (const Run &run : line.zones[z]) {
                p.setFont(run.font);
                const QFontMetrics fm(run.font, p.device());
                // Each run hangs from the line's top by its own ascent, so runs of different sizes
                // share the top edge and not the baseline.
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
    // end() stands first, so that the painter is closed even when drawing failed.
    return p.end() && drawn;
}

// Draws the grid page by page with a painter that the caller has already started on the device;
// Print() and PrintGrid() share it. False means that a new page could not be begun.
bool SpreadGrid::paintPages(QPainter &p, QPagedPaintDevice *device) const
{
    const SpreadPrintSettings &s = m_print;

    const double dpi = device->logicalDpiX();
    const double dpiY = device->logicalDpiY();
    // Margins come in twips, 1440 to the inch: 720 at 600 dots per inch are 300 dots.
    auto twipsX = [&](int t) { return qRound(t / 1440.0 * dpi); };
    auto twipsY = [&](int t) { return qRound(t / 1440.0 * dpiY); };
    const QRect pageRect(0, 0, device->width(), device->height());
    const QRect area = pageRect.adjusted(twipsX(s.marginLeft), twipsY(s.marginTop), -twipsX(s.marginRight),
                                         -twipsY(s.marginBottom));

    QFont base = font();
    // A font set in pixels has no point size and reports -1; it gets 9 points, since a pixel size
    // would come out tiny at a printer's resolution.
    base.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() : 9);
    const QFontMetrics fm(base, device);
    // Rows are 1.4 times as high as the font, so a font of 100 dots gives rows of 140.
    const int rowH = qRound(fm.height() * 1.4);
    const int pad = qMax(1, fm.averageCharWidth() / 2);

    // Columns at their screen widths, shrunk together when the page is too narrow.
    const QList<int> cols = visibleCols();
    // Keeps columns as wide on paper as on the screen: from 96 to 1200 dots per inch the factor is
    // 12.5, and 80 pixels become 1000 dots.
    const double screenToDevice = dpi / qMax(1.0, double(logicalDpiX()));
    const int lastRow = s.useDataMax ? DataRowCnt() : MaxRows();
    // Wide enough for the largest row number that will be printed, with padding around it.
    const int rowHeaderW = s.rowHeaders ? fm.horizontalAdvance(QString::number(qMax(1, lastRow))) + 4 * pad : 0;
    QVector<int> widths;
    int total = rowHeaderW;
    for (int c : cols) {
        widths << qRound(columnWidth(c - 1) * screenToDevice);
        total += widths.last();
    }
    // Shrinks but does not enlarge: columns of 8000 dots in an area of 6000 give 0.75, narrower
    // ones keep 1.0.
    double scale = total > area.width() && total > 0 ? double(area.width()) / total : 1.0;

    // Pages: the header and footer take their room first.
    const QVector<PrintLine> headProbe = parsePrintCodes(s.header, base, 1, 1);
    const QVector<PrintLine> footProbe = parsePrintCodes(s.footer, base, 1, 1);
    // Measured as page 1 of 1, because page numbers change neither the count of lines nor the
    // fonts, on which the height depends. Half a row is added as a gap to the table.
    const int headH = s.header.isEmpty() ? 0 : blockHeight(headProbe, base, device) + rowH / 2;
    const int footH = s.footer.isEmpty() ? 0 : blockHeight(footProbe, base, device) + rowH / 2;
    const int tableTop = area.top() + headH;
    const int tableBottom = area.bottom() - footH;
    const int headerRowH = s.colHeaders ? rowH : 0;
    // At least one row, even when margins and header leave no room; the division below needs a
    // number above 0.
    const int rowsPerPage = qMax(1, (tableBottom - tableTop - headerRowH) / rowH);
    // Rounds up: 45 rows at 20 to a page give (45 + 19) / 20 = 3 pages. Without rows the result
    // would be 0, and one page is still printed.
    const int pages = qMax(1, (lastRow + rowsPerPage - 1) / rowsPerPage);

    for (int page = 1; page <= pages; ++page) {
        if (page > 1 && !device->newPage())
            return false;
        if (!s.header.isEmpty())
            drawBlock(p, parsePrintCodes(s.header, base, page, pages), base, area, area.top());
        if (!s.footer.isEmpty()) {
            const QVector<PrintLine> foot = parsePrintCodes(s.footer, base, page, pages);
            // The footer grows upwards from the bottom margin, so its height is taken off first.
            drawBlock(p, foot, base, area, area.bottom() - blockHeight(foot, base, device));
        }

        p.save();
        // From here the table's corner is the origin and just the widths are scaled: long tables
        // keep their row height, and texts get narrower together with their columns.
        p.translate(area.left(), tableTop);
        p.scale(scale, 1.0);
        p.setFont(base);
        // With 20 rows to a page, page 3 starts at row 41; with 45 rows in all it ends at 45 and
        // not at 60.
        const int first = (page - 1) * rowsPerPage + 1;
        const int last = qMin(lastRow, page * rowsPerPage);
        // Draws one row at height y, row 0 being the headings. In a cell the fill comes first,
        // then the frame, then the text, so that none is covered by the one before.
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
                // The columns start to the right of the row numbers.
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
                           (header ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, ShownText(c, r));
                // The frame of the next cell is drawn with the same pen and must not take this
                // cell's text colour.
                p.setPen(Qt::black);
                x += widths.at(k);
            }
        };
        int y = 0;
        if (s.colHeaders) {
            // The headings are repeated at the top of each page, which rowsPerPage has allowed
            // for.
            drawRow(0, y);
            y += rowH;
        }
        for (int r = first; r <= last; ++r, y += rowH)
            drawRow(r, y);
        // The frame ends below the last row drawn, so on a short last page it is shorter too.
        if (s.border)
            p.drawRect(QRect(0, 0, total, y));
        // Takes back the shift and the scale before the next page's header, which is placed in
        // page coordinates.
        p.restore();
    }
    return true;
}

SpreadGrid::PrintOutcome SpreadGrid::PrintGrid()
{
    // A printer of the print's own on the chosen one, so that the grid's
    // orientation and job name do not stay with the program's printer.
    QPrinter printer(QPrinter::HighResolution);
    switch (UseProgramPrinter(printer)) {
    case PrinterState::Ready:
        break;
    case PrinterState::NoPrinter:
        return PrintOutcome::NoPrinter;
    case PrinterState::Gone:
        return PrintOutcome::PrinterGone;
    }
    // Name, colour mode and orientation are set before the document starts, as a print already
    // running would not take them over.
    printer.setDocName(m_print.jobName);
    printer.setColorMode(m_print.color ? QPrinter::Color : QPrinter::GrayScale);
    printer.setPageOrientation(m_print.orientation);
    PrinterDocument document(&printer);
    QPainter *p = document.painter();
    if (!p)
        return PrintOutcome::Refused;
    const bool drawn = paintPages(*p, &printer);
    // EndDoc() stands first so that the document is ended even when a page failed.
    return document.EndDoc() && drawn ? PrintOutcome::Printed : PrintOutcome::Refused;
}
