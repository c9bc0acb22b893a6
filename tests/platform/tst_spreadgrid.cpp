#include "platform/Modal.h"
#include "platform/PrinterDocument.h"
#include "platform/SpreadGrid.h"
#include "support/PdfTools.h"
#include "support/ShowActive.h"
#include "support/TestEnv.h"

#include <QDialog>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QHeaderView>
#include <QPdfWriter>
#include <QPrinter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QComboBox>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QWheelEvent>
#include <QtTest>

namespace {
QString slurp(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A window holding a grid of two columns whose cells of column 2 are list
// cells of the items.
struct ListGrid {
    QWidget window;
    SpreadGrid grid{&window};
    ListGrid(int rows, const QStringList &items)
    {
        grid.SetMaxCols(2);
        grid.SetMaxRows(rows);
        grid.SetOperationMode(SpreadGrid::OperationNormal);
        for (int r = 1; r <= rows; ++r)
            grid.SetCellComboEdit(2, r, items);
        grid.setGeometry(0, 0, 500, 200);
    }
    // Opens the list cell of a row with F2, as the owner does; the cell's
    // editor, which has the focus (null when none opened).
    QComboBox *editListCell(int row)
    {
        grid.setFocus();
        grid.setCurrentCell(row, 1);
        QTest::keyClick(&grid, Qt::Key_F2);
        return qobject_cast<QComboBox *>(QApplication::focusWidget());
    }
};

// 4 columns, 3 rows, headers H1..H4, cells "c<col>r<row>".
void fill(SpreadGrid &g)
{
    g.SetMaxCols(4);
    g.SetMaxRows(3);
    for (int c = 1; c <= 4; ++c) {
        g.SetText(c, 0, QStringLiteral("H%1").arg(c));
        for (int r = 1; r <= 3; ++r)
            g.SetText(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
    }
}
}

class TestSpreadGrid : public QObject
{
    Q_OBJECT

private slots:
    void oneBasedCells()
    {
        SpreadGrid g;
        fill(g);
        QCOMPARE(g.model()->columnCount(), 4);
        QCOMPARE(g.model()->rowCount(), 3);
        QCOMPARE(g.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("H1"));
        QCOMPARE(g.model()->index(2, 3).data().toString(), QStringLiteral("c4r3"));
        QCOMPARE(g.GetText(4, 3), QStringLiteral("c4r3"));
        QCOMPARE(g.GetText(2, 0), QStringLiteral("H2"));
        // Through the current cell.
        g.SetCol(2);
        g.SetRow(1);
        QCOMPARE(g.Text(), QStringLiteral("c2r1"));
        g.SetText(QStringLiteral("new"));
        QCOMPARE(g.model()->index(0, 1).data().toString(), QStringLiteral("new"));
        // Out of range: nothing, and reads "".
        g.SetText(5, 1, QStringLiteral("x"));
        g.SetText(1, 4, QStringLiteral("x"));
        QCOMPARE(g.GetText(5, 1), QString());
        QCOMPARE(g.GetText(0, 1), QString());
        QCOMPARE(g.MaxCols(), 4);
        QCOMPARE(g.MaxRows(), 3);
        // An empty cell reads "".
        g.SetMaxRows(5);
        QCOMPARE(g.GetText(1, 5), QString());
    }

    void blockAndDataRows()
    {
        SpreadGrid g;
        fill(g);
        QCOMPARE(g.DataRowCnt(), 3);
        g.SetMaxRows(10);
        QCOMPARE(g.DataRowCnt(), 3);
        g.SetText(2, 7, QStringLiteral("x"));
        QCOMPARE(g.DataRowCnt(), 7);
        // Every column of every row: empties the data, keeps the headers.
        g.SetCol(-1);
        g.SetRow(-1);
        g.SetText(QString());
        QCOMPARE(g.DataRowCnt(), 0);
        QCOMPARE(g.GetText(1, 1), QString());
        QCOMPARE(g.GetText(3, 0), QStringLiteral("H3"));
        g.SetMaxRows(0);
        QCOMPARE(g.MaxRows(), 0);
        QCOMPARE(g.DataRowCnt(), 0);
    }

    void widths_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("readBack");
        QTest::newRow("27.25") << 27.25 << 27.25;
        QTest::newRow("3.62 to whole pixels") << 3.62 << 3.625;
        QTest::newRow("12.12") << 12.12 << 12.125;
        QTest::newRow("zero") << 0.0 << 0.0;
    }

    void widths()
    {
        QFETCH(double, width);
        QFETCH(double, readBack);
        SpreadGrid g;
        g.SetMaxCols(3);
        g.SetColWidth(2, width);
        QCOMPARE(g.ColWidth(2), readBack);
        QCOMPARE(g.columnWidth(1), qRound(width * SpreadGrid::PixelsPerWidthUnit));
        // What was read gives the same width back.
        g.SetColWidth(3, g.ColWidth(2));
        QCOMPARE(g.ColWidth(3), readBack);
        QCOMPARE(g.ColWidth(1), SpreadGrid::DefaultColWidth);
    }

    void hiddenColumnsStayHidden()
    {
        SpreadGrid g;
        fill(g);
        g.SetColWidth(2, 14.75);
        g.SetCol(2);
        g.SetColHidden(true);
        QVERIFY(g.ColHidden(2));
        QCOMPARE(g.ColWidth(2), 14.75);
        g.SetColWidth(2, 20);
        g.SetMaxRows(8);
        g.SetMaxCols(6);
        QVERIFY(g.ColHidden(2));
        QVERIFY(!g.ColHidden(5));
        QCOMPARE(g.ColWidth(2), 20.0);
        g.SetColHidden(2, false);
        QCOMPARE(g.columnWidth(1), 160);
    }

    void rowColours()
    {
        SpreadGrid g;
        fill(g);
        const QColor back(204, 253, 245);
        g.SetRow(2);
        g.SetCol(-1);
        g.SetForeColor(QColor(0, 0, 0));
        g.SetBackColor(back);
        for (int c = 1; c <= 4; ++c)
            QCOMPARE(g.BackColor(c, 2), back);
        QCOMPARE(g.BackColor(1, 1), g.palette().color(QPalette::Base));
        // Rows added later start with the grid's colours.
        g.SetMaxRows(4);
        QCOMPARE(g.BackColor(1, 4), g.palette().color(QPalette::Base));
        // Colours move with their row.
        g.SetRow(1);
        g.SetAction(SpreadGrid::ActionDeleteRow);
        QCOMPARE(g.MaxRows(), 3);
        QCOMPARE(g.GetText(1, 1), QStringLiteral("c1r2"));
        QCOMPARE(g.BackColor(1, 1), back);
        QCOMPARE(g.BackColor(1, 2), g.palette().color(QPalette::Base));
        // Deleting a row that is not there does nothing.
        g.SetRow(0);
        g.SetAction(SpreadGrid::ActionDeleteRow);
        QCOMPARE(g.MaxRows(), 3);
    }

    void singleRowSelection()
    {
        SpreadGrid g;
        fill(g);
        g.SetOperationMode(SpreadGrid::OperationSingleSelect);
        QCOMPARE(g.selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(g.selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(g.editTriggers(), QAbstractItemView::NoEditTriggers);
        g.SetReDraw(false);
        QVERIFY(!g.updatesEnabled());
        g.SetReDraw(true);
        QVERIFY(g.updatesEnabled());
    }

    void clicksAreOneBased()
    {
        SpreadGrid g;
        fill(g);
        g.resize(600, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QSignalSpy click(&g, &SpreadGrid::CellClick);
        QSignalSpy dbl(&g, &SpreadGrid::CellDblClick);
        const QRect cell = g.visualRect(g.model()->index(2, 1));   // column 2, row 3
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(click.count(), 1);
        QCOMPARE(click.at(0).at(0).toInt(), 2);
        QCOMPARE(click.at(0).at(1).toInt(), 3);
        QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(dbl.count() >= 1);
        QCOMPARE(dbl.last().at(0).toInt(), 2);
        QCOMPARE(dbl.last().at(1).toInt(), 3);
        // The header row is row 0.
        click.clear();
        QHeaderView *h = g.horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(3) + 5, h->height() / 2));
        QCOMPARE(click.count(), 1);
        QCOMPARE(click.at(0).at(0).toInt(), 4);
        QCOMPARE(click.at(0).at(1).toInt(), 0);
    }

    void dropDownListColumn()
    {
        SpreadGrid g;
        g.SetMaxCols(3);
        g.SetMaxRows(3);
        g.SetColComboList(2);
        QVERIFY(g.IsColComboList(2));
        QVERIFY(!g.IsColComboList(1));
        g.SetComboListItem(2, 1, QStringLiteral("5.5"));
        g.SetComboListItem(2, 0, QStringLiteral("19.6"));
        QCOMPARE(g.ComboListItems(2), QStringList({QStringLiteral("19.6"), QStringLiteral("5.5")}));
        QCOMPARE(g.ComboIndex(2, 1), -1);
        QVERIFY(g.SetComboIndex(2, 1, 1));
        QCOMPARE(g.ComboIndex(2, 1), 1);
        QCOMPARE(g.GetText(2, 1), QStringLiteral("5.5"));
        QVERIFY(!g.SetComboIndex(2, 1, 2));
        QVERIFY(!g.SetComboIndex(1, 1, 0));
        QVERIFY(!g.SetComboIndex(2, 4, 0));
        QCOMPARE(g.ComboIndex(2, 1), 1);
        // A renamed item shows in the cells that chose it.
        g.SetComboListItem(2, 1, QStringLiteral("6"));
        QCOMPARE(g.GetText(2, 1), QStringLiteral("6"));
        // The choice moves with its row.
        g.DeleteRow(1);
        QCOMPARE(g.ComboIndex(2, 1), -1);
        QVERIFY(g.SetComboIndex(2, 2, 0));
        QVERIFY(g.SetComboIndex(2, 2, -1));
        QCOMPARE(g.GetText(2, 2), QString());

        // The user chooses in place.
        g.show();
        g.setCurrentCell(0, 1);
        g.edit(g.model()->index(0, 1));
        auto *editor = g.findChild<QComboBox *>();
        QVERIFY(editor);
        QCOMPARE(editor->count(), 2);
        editor->setCurrentIndex(0);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(g.ComboIndex(2, 1), 0);
        QCOMPARE(g.GetText(2, 1), QStringLiteral("19.6"));
    }

    // SetRows replaces every row at once: texts by column, plain cells in
    // the grid's colours; the rest reads as after cell-by-cell writes.
    void setRowsAtOnce()
    {
        SpreadGrid g;
        fill(g);
        g.SetRow(1);
        g.SetCol(-1);
        g.SetBackColor(QColor(1, 2, 3));
        g.SetCellNumber(2, 2, 0, 10, 2);
        QVector<TextRow> rows(3);
        for (const char16_t *t : {u"a", u"", u"c", u"d", u"dropped"})
            rows[0].append(t);
        rows[2].append(u"x");
        g.SetRows(rows);
        QCOMPARE(g.MaxRows(), 3);
        QCOMPARE(g.MaxCols(), 4);
        QCOMPARE(g.GetText(1, 1), QStringLiteral("a"));
        QCOMPARE(g.GetText(3, 1), QStringLiteral("c"));
        QCOMPARE(g.GetText(4, 1), QStringLiteral("d"));
        QCOMPARE(g.GetText(1, 2), QString());
        QCOMPARE(g.GetText(1, 3), QStringLiteral("x"));
        QCOMPARE(g.GetText(1, 0), QStringLiteral("H1"));
        QCOMPARE(g.DataRowCnt(), 3);
        QCOMPARE(g.BackColor(1, 1), g.palette().color(QPalette::Base));
        QCOMPARE(g.CellTypeOf(2, 2), int(SpreadGrid::CellText));
        // Cells written afterwards, and a row emptied as a block.
        g.SetText(2, 3, QStringLiteral("y"));
        QCOMPARE(g.GetText(2, 3), QStringLiteral("y"));
        QCOMPARE(g.GetText(1, 3), QStringLiteral("x"));
        g.SetRow(3);
        g.SetText(QString());
        QCOMPARE(g.DataRowCnt(), 1);
        // Fewer columns drop what the others held; more bring them back empty.
        g.SetMaxCols(2);
        g.SetMaxCols(4);
        QCOMPARE(g.GetText(3, 1), QString());
        QCOMPARE(g.GetText(1, 1), QStringLiteral("a"));
    }

    // While the redraw is off the view hears of no single cell; it hears of
    // the whole grid once when the redraw is on again.
    void redrawOffTellsOnce()
    {
        SpreadGrid g;
        fill(g);
        QSignalSpy changes(g.model(), &QAbstractItemModel::dataChanged);
        g.SetText(1, 1, QStringLiteral("one"));
        QCOMPARE(changes.count(), 1);
        g.SetReDraw(false);
        g.SetText(2, 2, QStringLiteral("two"));
        g.SetRow(3);
        g.SetCol(-1);
        g.SetForeColor(Qt::red);
        QCOMPARE(changes.count(), 1);
        g.SetReDraw(true);
        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.last().at(0).value<QModelIndex>(), g.model()->index(0, 0));
        QCOMPARE(changes.last().at(1).value<QModelIndex>(), g.model()->index(2, 3));
        QCOMPARE(g.model()->index(2, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        // Setting a cell to the text it holds tells nothing.
        g.SetText(2, 2, QStringLiteral("two"));
        QCOMPARE(changes.count(), 2);
    }

    // Check-box and picture cells: no text, ticked in place by the user.
    void checkAndPictureCells()
    {
        SpreadGrid g;
        fill(g);
        g.SetCellCheck(1, 2, true);
        g.SetCellCheck(3, 2, false);
        QVERIFY(g.IsCellCheck(1, 2));
        QVERIFY(g.CellChecked(1, 2));
        QVERIFY(!g.CellChecked(3, 2));
        QVERIFY(!g.IsCellCheck(2, 2));
        QCOMPARE(g.GetText(1, 2), QString());
        QCOMPARE(g.model()->flags(g.model()->index(1, 0)), Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        QVERIFY(g.model()->setData(g.model()->index(1, 2), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(g.CellChecked(3, 2));
        QVERIFY(!g.model()->setData(g.model()->index(1, 1), Qt::Checked, Qt::CheckStateRole));

        QPixmap picture(8, 4);
        picture.fill(Qt::blue);
        g.SetCellPicture(1, 3, picture);
        QCOMPARE(g.CellPicture(1, 3).size(), QSize(8, 4));
        QVERIFY(g.CellPicture(2, 3).isNull());
        QCOMPARE(g.model()->flags(g.model()->index(2, 0)), Qt::ItemIsEnabled);

        // They move with their row.
        g.DeleteRow(1);
        QVERIFY(g.IsCellCheck(1, 1));
        QCOMPARE(g.CellPicture(1, 2).size(), QSize(8, 4));
        // The user ticks a box in place.
        g.resize(600, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const QRect cell = g.visualRect(g.model()->index(0, 0));
        QStyleOptionViewItem option;
        option.initFrom(&g);
        option.rect = cell;
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = g.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &g);
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, box.center());
        QVERIFY(!g.CellChecked(1, 1));
    }

    // A locked column: the user changes nothing in it (typing, an editor,
    // a box ticked, EnterText), code still writes it; Tab and the focus
    // coming by Tab pass over it.
    void lockedColumns()
    {
        QWidget window;
        auto *before = new QLineEdit(&window);
        SpreadGrid g(&window);
        fill(g);
        g.SetOperationMode(SpreadGrid::OperationNormal);
        g.SetColHidden(4, true);
        g.SetCellCheck(3, 1, true);
        g.SetColLocked(1, true);
        g.SetColLocked(3, true);
        QVERIFY(g.ColLocked(1) && !g.ColLocked(2) && g.ColLocked(3) && !g.ColLocked(4));
        QVERIFY(!g.ColLocked(0) && !g.ColLocked(5));
        QCOMPARE(g.model()->flags(g.model()->index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        QCOMPARE(g.model()->flags(g.model()->index(0, 2)), Qt::ItemIsEnabled);
        QVERIFY(g.model()->flags(g.model()->index(0, 1)) & Qt::ItemIsEditable);
        QSignalSpy changes(&g, &SpreadGrid::EditChange);
        QVERIFY(!g.EnterText(1, 2, QStringLiteral("typed")));
        QCOMPARE(g.GetText(1, 2), QStringLiteral("c1r2"));
        g.SetText(1, 2, QStringLiteral("by code"));
        QCOMPARE(g.GetText(1, 2), QStringLiteral("by code"));

        before->setGeometry(0, 0, 100, 20);
        g.setGeometry(0, 30, 500, 200);
        QVERIFY(ShowActive(window));
        // Tab into the grid: the first cell the user can enter.
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(g.hasFocus());
        QCOMPARE(g.currentIndex(), g.model()->index(0, 1));
        QTest::keyClicks(&g, QStringLiteral("x"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(g.GetText(2, 1), QStringLiteral("x"));
        QCOMPARE(changes.count(), 1);
        // Tab and Back-tab go from column 2 to column 2, round the grid.
        g.setFocus();
        g.setCurrentCell(0, 1);
        QTest::keyClick(&g, Qt::Key_Tab);
        QCOMPARE(g.currentIndex(), g.model()->index(1, 1));
        QTest::keyClick(&g, Qt::Key_Backtab);
        QCOMPARE(g.currentIndex(), g.model()->index(0, 1));
        QTest::keyClick(&g, Qt::Key_Backtab);
        QCOMPARE(g.currentIndex(), g.model()->index(2, 1));
        // Typing on a locked cell opens nothing and changes nothing; the box
        // of a locked column cannot be ticked.
        g.setCurrentCell(0, 0);
        QTest::keyClicks(&g, QStringLiteral("XYZ"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(&g, Qt::Key_F2);
        QVERIFY(QApplication::focusWidget() == &g);
        QCOMPARE(g.GetText(1, 1), QStringLiteral("c1r1"));
        QStyleOptionViewItem option;
        option.initFrom(&g);
        option.rect = g.visualRect(g.model()->index(0, 2));
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = g.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &g);
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, box.center());
        QVERIFY(g.CellChecked(3, 1));
        QCOMPARE(changes.count(), 1);

        // Every column locked, then unlocked again.
        g.SetColLocked(-1, true);
        QVERIFY(!g.EnterText(2, 1, QStringLiteral("y")));
        g.setCurrentCell(0, 0);
        QTest::keyClick(&g, Qt::Key_Tab);
        QCOMPARE(g.currentIndex(), g.model()->index(0, 1));
        g.SetColLocked(-1, false);
        QVERIFY(g.EnterText(1, 1, QStringLiteral("y")));
        // Removed columns take their lock with them.
        g.SetColLocked(3, true);
        g.SetMaxCols(2);
        g.SetMaxCols(4);
        QVERIFY(!g.ColLocked(3));
    }

    // A column whose entries are checked: what the user enters (typed into
    // the cell's editor, ended by Enter or by EndEdit, or EnterText) is
    // taken as the check tidies it, or refused: the cell keeps its text,
    // EntryRefused tells the entry, and EditChange does not come. Code's
    // texts are not checked. EndEdit ends an entry as leaving the cell does.
    void checkedEntries()
    {
        QWidget window;
        SpreadGrid g(&window);
        fill(g);
        g.SetOperationMode(SpreadGrid::OperationNormal);
        g.SetColEntryCheck(2, [](const QString &text) -> std::optional<QString> {
            if (text.startsWith(QLatin1Char('!')))
                return std::nullopt;
            return text.trimmed().toUpper();
        });
        QSignalSpy changes(&g, &SpreadGrid::EditChange);
        QSignalSpy refused(&g, &SpreadGrid::EntryRefused);
        QVERIFY(g.EnterText(2, 1, QStringLiteral(" abc ")));
        QCOMPARE(g.GetText(2, 1), QStringLiteral("ABC"));
        QVERIFY(!g.EnterText(2, 1, QStringLiteral("!no")));
        QCOMPARE(g.GetText(2, 1), QStringLiteral("ABC"));
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.last(), (QList<QVariant>{2, 1, QStringLiteral("!no")}));
        QVERIFY(g.EnterText(1, 1, QStringLiteral("!free")));
        g.SetText(2, 2, QStringLiteral("!by code"));
        QCOMPARE(g.GetText(2, 2), QStringLiteral("!by code"));
        QCOMPARE(changes.count(), 2);

        g.setGeometry(0, 0, 500, 200);
        QVERIFY(ShowActive(window));
        g.setFocus();
        g.setCurrentCell(2, 1);
        QTest::keyClicks(&g, QStringLiteral("x"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("yz"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(g.GetText(2, 3), QStringLiteral("XYZ"));
        g.setCurrentCell(1, 1);
        QTest::keyClicks(&g, QStringLiteral("!"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
        QCOMPARE(qobject_cast<QLineEdit *>(QApplication::focusWidget())->text(), QStringLiteral("!typed"));
        g.EndEdit();
        QCOMPARE(refused.count(), 2);
        QCOMPARE(refused.last(), (QList<QVariant>{2, 2, QStringLiteral("!typed")}));
        QCOMPARE(g.GetText(2, 2), QStringLiteral("!by code"));
        QVERIFY(!qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        g.setCurrentCell(1, 1);
        QTest::keyClicks(&g, QStringLiteral("o"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("k"));
        g.EndEdit();
        QCOMPARE(g.GetText(2, 2), QStringLiteral("OK"));
        g.EndEdit();   // nothing being edited: nothing happens
        QCOMPARE(changes.count(), 4);

        // Without its function, or once its column is gone, no check.
        g.SetColEntryCheck(2, {});
        QVERIFY(g.EnterText(2, 1, QStringLiteral("!now")));
        g.SetColEntryCheck(4, [](const QString &) -> std::optional<QString> { return std::nullopt; });
        g.SetMaxCols(3);
        g.SetMaxCols(4);
        QVERIFY(g.EnterText(4, 1, QStringLiteral("free")));
    }

    // An editable drop-down cell takes a text that names one of its items
    // (letter case, and blanks and line ends at either end, aside) as that
    // item, the first such in the list, as Enter in its editor does; and so
    // does every other way the entry ends: Tab, EndEdit, a click on another
    // cell, EnterText. The text is typed or pasted (a cell copied from a
    // spreadsheet comes with its line end). A text that is no item stays as
    // it came; code's texts are never changed. (Blanks and line ends used to
    // make the text a value of its own, stored with them.)
    void comboCellTakesTheItemNamed_data()
    {
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("taken");
        QTest::newRow("small letters") << false << "noir" << "Noir";
        QTest::newRow("capitals: the first item but for case, as Enter takes")
            << false << "NOIR" << "Noir";
        QTest::newRow("accented capitals") << false << QStringLiteral("ÉCRU") << QStringLiteral("Écru");
        QTest::newRow("no item") << false << "bleu" << "bleu";
        QTest::newRow("blanks around") << false << " noir " << "Noir";
        QTest::newRow("a blank inside: no item") << false << "no ir" << "no ir";
        QTest::newRow("pasted with a line end") << true << "Noir\n" << "Noir";
        QTest::newRow("pasted with CR LF, other letters") << true << "noir\r\n" << "Noir";
        QTest::newRow("pasted with a tab before") << true << "\tnoir" << "Noir";
        QTest::newRow("pasted, no item, with a line end") << true << "bleu\n" << "bleu\n";
    }

    void comboCellTakesTheItemNamed()
    {
        QFETCH(bool, pasted);
        QFETCH(QString, typed);
        QFETCH(QString, taken);
        ListGrid w(2, {QStringLiteral("Noir"), QStringLiteral("NOIR"), QStringLiteral("Écru")});
        SpreadGrid &g = w.grid;
        QVERIFY(ShowActive(w.window));

        for (const QString &way : {QStringLiteral("Enter"), QStringLiteral("Tab"), QStringLiteral("EndEdit"),
                                  QStringLiteral("click")}) {
            g.SetText(2, 1, QString());
            auto *editor = w.editListCell(0);
            QVERIFY2(editor, qPrintable(way));
            if (pasted) {
                QGuiApplication::clipboard()->setText(typed);
                QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(editor, typed);
            }
            QCOMPARE(editor->currentText(), typed);
            if (way == QLatin1String("Enter")) {
                QTest::keyClick(editor, Qt::Key_Return);
            } else if (way == QLatin1String("Tab")) {
                QTest::keyClick(editor, Qt::Key_Tab);
            } else if (way == QLatin1String("EndEdit")) {
                g.EndEdit();
            } else {
                const QPoint other = g.visualRect(g.model()->index(1, 0)).center();
                QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, other);
            }
            QTRY_COMPARE(g.GetText(2, 1), taken);
        }
        QVERIFY(g.EnterText(2, 2, typed));
        QCOMPARE(g.GetText(2, 2), taken);
        // Not in a plain cell, nor by code.
        QVERIFY(g.EnterText(1, 1, typed));
        QCOMPARE(g.GetText(1, 1), typed);
        g.SetText(2, 2, typed);
        QCOMPARE(g.GetText(2, 2), typed);
    }

    // A list cell is typed into as a text cell is: the first key typed over
    // it (or after F2, or a double-click) replaces what it held, and an
    // arrow key that moves between rows ends the typing with what was typed
    // and moves the current cell, Enter and Tab as ever. Only Alt+Down opens
    // the list. (The first key used to go after the text: "Anthracite" and
    // "rouge" made "Anthraciterouge"; Down put the list's next item in the
    // cell whatever was typed.)
    void listCellTypedAsATextCell_data()
    {
        QTest::addColumn<int>("col");       // 1 a text cell, 2 a list cell
        QTest::addColumn<QString>("opened"); // how the typing starts: "key", "F2", "double-click"
        QTest::addColumn<int>("key");        // how it ends
        QTest::addColumn<int>("row");        // the current row afterwards (1-based), from row 2
        QTest::addColumn<QString>("taken");
        const struct {
            Qt::Key key;
            const char *name;
            int row;
        } ends[] = {{Qt::Key_Return, "Enter", 2}, {Qt::Key_Down, "Down", 3}, {Qt::Key_Up, "Up", 1},
                    {Qt::Key_PageDown, "Page Down", 3}, {Qt::Key_PageUp, "Page Up", 1}};
        for (int col : {1, 2}) {
            for (const char *opened : {"key", "F2", "double-click"}) {
                for (const auto &end : ends) {
                    QTest::addRow("%s cell, %s, %s", col == 1 ? "text" : "list", opened, end.name)
                        << col << QString::fromLatin1(opened) << int(end.key) << end.row
                        << (col == 1 ? "rouge" : "Rouge");
                }
            }
        }
        QTest::newRow("list cell, no item, Down") << 2 << "key" << int(Qt::Key_Down) << 3 << "bleu";
    }

    void listCellTypedAsATextCell()
    {
        QFETCH(int, col);
        QFETCH(QString, opened);
        QFETCH(int, key);
        QFETCH(int, row);
        QFETCH(QString, taken);
        const QString typed = taken == QLatin1String("bleu") ? taken : QStringLiteral("rouge");
        ListGrid w(3, {QStringLiteral("Anthracite"), QStringLiteral("Rouge"), QStringLiteral("Vert")});
        SpreadGrid &g = w.grid;
        for (int r = 1; r <= 3; ++r) {
            g.SetText(1, r, QStringLiteral("Anthracite"));
            g.SetText(2, r, QStringLiteral("Anthracite"));
        }
        QVERIFY(ShowActive(w.window));
        g.setFocus();
        g.setCurrentCell(1, col - 1);
        if (opened == QLatin1String("F2")) {
            QTest::keyClick(&g, Qt::Key_F2);
        } else if (opened == QLatin1String("double-click")) {
            const QPoint at = g.visualRect(g.model()->index(1, col - 1)).center();
            QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, at);
        }
        // Each key to the widget that has the focus, as the keyboard gives it.
        for (const QChar c : typed)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor != &g);
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            QCOMPARE(combo->currentText(), typed);
        else
            QCOMPARE(qobject_cast<QLineEdit *>(editor)->text(), typed);
        QTest::keyClick(editor, Qt::Key(key));
        QTRY_COMPARE(g.GetText(col, 2), taken);
        QCOMPARE(g.currentRow() + 1, row);
        QCOMPARE(g.currentColumn() + 1, col);
        // The typing ended: the grid has the keys again.
        QCOMPARE(QApplication::focusWidget(), &g);
        // The other rows kept their texts.
        QCOMPARE(g.GetText(col, 1), QStringLiteral("Anthracite"));
        QCOMPARE(g.GetText(col, 3), QStringLiteral("Anthracite"));
    }

    // The mouse wheel over a list cell being typed leaves the typing as it
    // is (a combo box would put the list's items in it).
    void wheelOverAListCellBeingTyped()
    {
        ListGrid w(2, {QStringLiteral("Anthracite"), QStringLiteral("Rouge"), QStringLiteral("Vert")});
        SpreadGrid &g = w.grid;
        g.SetText(2, 1, QStringLiteral("Anthracite"));
        QVERIFY(ShowActive(w.window));
        auto *editor = w.editListCell(0);
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("bleu"));
        const QPoint at = editor->rect().center();
        for (const int delta : {-120, -120, 120}) {
            QWheelEvent wheel(at, editor->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(editor, &wheel);
        }
        QCOMPARE(editor->currentText(), QStringLiteral("bleu"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(g.GetText(2, 1), QStringLiteral("bleu"));
    }

    // Alt+Down opens the list of a list cell being typed; the item chosen
    // is the cell's.
    void listCellOpensItsList()
    {
        ListGrid w(2, {QStringLiteral("Anthracite"), QStringLiteral("Rouge")});
        SpreadGrid &g = w.grid;
        g.SetText(2, 1, QStringLiteral("Anthracite"));
        QVERIFY(ShowActive(w.window));
        auto *editor = w.editListCell(0);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(editor->view()->isVisible());
        QCOMPARE(g.currentRow(), 0);
        QTest::keyClick(editor->view(), Qt::Key_Down);
        QTest::keyClick(editor->view(), Qt::Key_Return);
        QTRY_VERIFY(!editor->view()->isVisible());
        QCOMPARE(editor->currentText(), QStringLiteral("Rouge"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(g.GetText(2, 1), QStringLiteral("Rouge"));
    }

    void saveTabFile()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        SpreadGrid g;
        fill(g);
        g.SetMaxRows(6);                       // rows 4..6 empty: not written
        g.SetText(3, 2, QStringLiteral("a\tb é"));
        g.SetColHidden(1, true);
        const QString path = env.file(QStringLiteral("stock.txt"));
        QVERIFY(g.SaveTabFile(path));
        QCOMPARE(slurp(path), QStringLiteral("H2\tH3\tH4\n"
                                             "c2r1\tc3r1\tc4r1\n"
                                             "c2r2\ta b é\tc4r2\n"
                                             "c2r3\tc3r3\tc4r3\n"));
        QVERIFY(!g.SaveTabFile(env.file(QStringLiteral("no/such/folder/x.txt"))));
        QVERIFY(!g.SaveTabFile(QString()));
    }

    void saveHtml()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        SpreadGrid g;
        fill(g);
        g.SetText(2, 1, QStringLiteral("<b>&\"x\""));
        g.SetColHidden(4, true);
        const QString path = env.file(QStringLiteral("stock.xls"));
        QVERIFY(g.SaveToHtml(path, false, QString()));
        const QString html = slurp(path);
        QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        QVERIFY(html.contains(QStringLiteral("<tr><th>H1</th><th>H2</th><th>H3</th></tr>")));
        QVERIFY(html.contains(QStringLiteral("<tr><td>c1r1</td><td>&lt;b&gt;&amp;&quot;x&quot;</td><td>c3r1</td></tr>")));
        QVERIFY(!html.contains(QStringLiteral("c4r1")));
        QCOMPARE(html.count(QStringLiteral("<tr>")), 4);
        // Appending adds a second table.
        QVERIFY(g.SaveToHtml(path, true, QString()));
        QCOMPARE(slurp(path).count(QStringLiteral("<table")), 2);
        QVERIFY(!g.SaveToHtml(env.file(QStringLiteral("no/such/folder/x.html"))));
    }

    // A column may show its cells' texts otherwise than it keeps them (a
    // stored date in the user's format): the screen and the print show the
    // shown text, GetText and the exports the kept one.
    void shownTextColumn()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        SpreadGrid g;
        fill(g);
        g.SetColShownText(2, [](const QString &kept) { return QStringLiteral("<%1>").arg(kept.toUpper()); });
        QCOMPARE(g.GetText(2, 1), QStringLiteral("c2r1"));
        QCOMPARE(g.ShownText(2, 1), QStringLiteral("<C2R1>"));
        QCOMPARE(g.ShownText(2, 0), QStringLiteral("H2"));
        QCOMPARE(g.ShownText(3, 1), QStringLiteral("c3r1"));
        QCOMPARE(g.model()->index(0, 1).data(Qt::DisplayRole).toString(), QStringLiteral("<C2R1>"));
        QCOMPARE(g.model()->index(0, 1).data(Qt::EditRole).toString(), QStringLiteral("c2r1"));
        g.SetText(2, 2, QStringLiteral("neuf"));
        QCOMPARE(g.ShownText(2, 2), QStringLiteral("<NEUF>"));

        const QString text = env.file(QStringLiteral("stock.txt"));
        QVERIFY(g.SaveTabFile(text));
        QCOMPARE(slurp(text).section(QLatin1Char('\n'), 1, 1), QStringLiteral("c1r1\tc2r1\tc3r1\tc4r1"));
        const QString html = env.file(QStringLiteral("stock.html"));
        QVERIFY(g.SaveToHtml(html));
        QVERIFY(slurp(html).contains(QStringLiteral("<td>c2r1</td>")));
        const QString pdf = env.file(QStringLiteral("grid.pdf"));
        {
            QPdfWriter writer(pdf);
            QVERIFY(g.Print(&writer));
        }
        const QString page = PdfLayoutText(pdf);
        QVERIFY2(page.contains(QStringLiteral("<C2R1>")) && !page.contains(QStringLiteral("c2r1")), qPrintable(page));

        g.SetColShownText(2, {});
        QCOMPARE(g.ShownText(2, 1), QStringLiteral("c2r1"));
        QCOMPARE(g.model()->index(0, 1).data(Qt::DisplayRole).toString(), QStringLiteral("c2r1"));
    }

    void printToPdf()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        SpreadGrid g;
        fill(g);
        g.SetMaxRows(300);
        for (int r = 1; r <= 300; ++r)
            g.SetText(1, r, QString::number(r));
        SpreadPrintSettings &s = g.PrintSettings();
        s.jobName = QStringLiteral("Impression Catalog");
        s.header = QStringLiteral("/fb1Date: /fb0") + QStringLiteral("01 Jan 2024/n/fb1Operateur: /fb0ADMIN/c")
                 + QStringLiteral("/fn\"Arial\"/fz\"12\"/fb1/fu1Stocks/n/n");
        s.footer = QStringLiteral("Pages:/p///pc");
        s.marginLeft = s.marginTop = s.marginRight = s.marginBottom = 850;
        const QString path = env.file(QStringLiteral("grid.pdf"));
        {
            QPdfWriter pdf(path);
            QVERIFY(g.Print(&pdf));
        }
        const QByteArray bytes = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        QVERIFY(bytes.startsWith("%PDF"));
        // 300 rows do not fit one page: the page tree counts several.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("/Count (\\d+)"))
                                              .match(QString::fromLatin1(bytes));
        QVERIFY(m.hasMatch());
        QVERIFY2(m.captured(1).toInt() > 1, qPrintable(m.captured(1)));
        QVERIFY(!g.Print(nullptr));
    }

    // The grid prints on the program's printer, asking nothing: the file or
    // printer chosen in the printer set-up, or the tests' redirection. The
    // grid's orientation and job name go to that print alone.
    void printsOnTheProgramPrinter()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        QPrinter *program = ProgramPrinter();
        const auto restore = qScopeGuard([program, format = program->outputFormat(),
                                          file = program->outputFileName(), name = program->printerName()] {
            program->setOutputFormat(format);
            program->setPrinterName(name);
            program->setOutputFileName(file);
        });
        SpreadGrid g;
        fill(g);
        g.PrintSettings().orientation = QPageLayout::Landscape;
        g.PrintSettings().jobName = QStringLiteral("Impression Catalog");

        // What Qt makes of the program's printer without any printer: nothing printed.
        program->setOutputFormat(QPrinter::PdfFormat);
        program->setOutputFileName(QString());
        g.SetAction(SpreadGrid::ActionPrint);
        QCOMPARE(g.LastPrintOutcome(), SpreadGrid::PrintOutcome::NoPrinter);
        QCOMPARE(ModalSeam::shown(), QStringList());

        // "Print to file" chosen in the set-up.
        const QString chosen = env.file(QStringLiteral("chosen.pdf"));
        program->setOutputFileName(chosen);
        QCOMPARE(g.PrintGrid(), SpreadGrid::PrintOutcome::Printed);
        QVERIFY(PdfText(chosen).contains(QStringLiteral("c4r1")));
        const QImage page = PdfPage(chosen, 20);
        QVERIFY2(page.width() > page.height(), "landscape");
        QCOMPARE(program->pageLayout().orientation(), QPageLayout::Portrait);
        QCOMPARE(program->outputFileName(), chosen);

        // The tests' redirection wins over the chosen file.
        const QString redirected = env.file(QStringLiteral("redirected.pdf"));
        QFile::remove(chosen);
        PrinterSeam::redirectToPdf(redirected);
        QCOMPARE(g.PrintGrid(), SpreadGrid::PrintOutcome::Printed);
        QVERIFY(PdfText(redirected).contains(QStringLiteral("c2r3")));
        QVERIFY(!QFile::exists(chosen));

        // A file that cannot be written refuses the document.
        PrinterSeam::redirectToPdf(QString());
        program->setOutputFileName(env.file(QStringLiteral("no/such/folder/grid.pdf")));
        QCOMPARE(g.PrintGrid(), SpreadGrid::PrintOutcome::Refused);
        QCOMPARE(ModalSeam::shown(), QStringList());

        // A chosen printer that is no longer on the system: nothing is
        // printed anywhere else, nothing is asked.
        SetProgramPrinter(PrinterChoice{QStringLiteral("Talvorine test printer (gone)"), QString(), QPageLayout()});
        QCOMPARE(g.PrintGrid(), SpreadGrid::PrintOutcome::PrinterGone);
        QCOMPARE(ModalSeam::shown(), QStringList());
        // The tests' redirection still takes its place.
        PrinterSeam::redirectToPdf(redirected);
        QFile::remove(redirected);
        QCOMPARE(g.PrintGrid(), SpreadGrid::PrintOutcome::Printed);
        QVERIFY(PdfText(redirected).contains(QStringLiteral("c2r3")));
    }
};

QTEST_MAIN(TestSpreadGrid)
#include "tst_spreadgrid.moc"
