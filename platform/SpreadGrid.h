#pragma once

#include "platform/TextRow.h"

#include <QColor>
#include <QPageLayout>
#include <QString>
#include <QTableView>
#include <QVector>
#include <functional>
#include <optional>

class QPagedPaintDevice;
class QPainter;
class QPixmap;
class SpreadGridModel;

// Print settings of a grid (see SpreadGrid::Print).
//
// Header and footer texts take these codes:
//   /n new line            /l /c /r  what follows goes left, centred, right
//   /fb1 /fb0 bold on/off  /fi1 /fi0 italic on/off  /fu1 /fu0 underline on/off
//   /fn"Arial" font name   /fz"12" font size in points
//   /p page number         /pc page count            // a slash
// Fonts set by codes last until the end of the text.
struct SpreadPrintSettings {
    QString jobName;
    QString header;
    QString footer;
    QString abortMessage;          // text shown while printing
    // Page margins in twips (1/1440 inch).
    int marginLeft = 720;
    int marginTop = 720;
    int marginRight = 720;
    int marginBottom = 720;
    bool colHeaders = true;
    bool rowHeaders = true;
    bool gridLines = true;
    bool border = true;
    bool shadows = false;          // headers printed on grey
    bool useDataMax = true;        // only the rows up to the last row holding data
    bool color = false;            // false: black and white
    // Page orientation of the printed pages (PrintGrid).
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// The spreadsheet grid of the windows (product list, reference editors,
// translation editor...) over QTableView, addressed like the original
// control: columns and rows count from 1, row 0 is the header row. The
// rows live in a model of the grid's own (texts by row, colours by row or
// by cell, the few cells of another kind apart), so that tens of thousands
// of rows fill and show quickly.
//
// - Cell access by (col, row): GetText/SetText; or through the current cell
//   (SetCol/SetRow, then Text/SetText and the other "current" operations).
//   -1 as column or row selects every column or every data row (1..MaxRows;
//   the header row is not part of it): SetCol(-1), SetRow(-1), SetText("")
//   empties every data cell.
// - MaxCols/MaxRows: column and row counts. Rows added by a larger count
//   start empty with the grid's own colours; hidden columns stay hidden.
// - Column widths in the grid's own unit: one unit is PixelsPerWidthUnit
//   pixels (about one character). The width of a hidden column is the one
//   it had before it was hidden.
// - An empty cell reads "". Writes beyond MaxCols/MaxRows do nothing.
// - While the redraw is off (SetReDraw(false)) changes of cells are not
//   shown one by one: the view catches up once when it is turned on again.
class SpreadGrid : public QTableView
{
    Q_OBJECT

public:
    static constexpr double PixelsPerWidthUnit = 8.0;
    static constexpr double DefaultColWidth = 9.0;

    // Values of SetOperationMode.
    enum OperationMode { OperationNormal = 0, OperationSingleSelect = 3 };
    // Values of SetAction.
    enum Action { ActionDeleteRow = 5, ActionPrint = 32 };

    explicit SpreadGrid(QWidget *parent = nullptr);

    int MaxCols() const;
    void SetMaxCols(int cols);
    int MaxRows() const;
    void SetMaxRows(int rows);
    // Replaces every row by these: row i + 1 takes the texts of rows[i] in
    // columns 1, 2, ... (texts beyond MaxCols are dropped), as plain text
    // cells in the grid's own colours. The way to fill a large grid at once.
    void SetRows(QVector<TextRow> rows);
    // Number of the last row holding a non-empty cell; 0 when none.
    int DataRowCnt() const;

    double ColWidth(int col) const;
    void SetColWidth(int col, double width);

    QString GetText(int col, int row) const;
    void SetText(int col, int row, const QString &text);
    // A column whose cells keep their texts (GetText, the exports) but show
    // shown(text) on the screen and in print, such as stored dates in the
    // user's format. An empty function shows the texts again.
    void SetColShownText(int col, std::function<QString(const QString &)> shown);
    // The text of a cell as the grid shows it (the header row as it is).
    QString ShownText(int col, int row) const;

    // Current cell (or block with -1).
    int Col() const { return m_col; }
    void SetCol(int col) { m_col = col; }
    int Row() const { return m_row; }
    void SetRow(int row) { m_row = row; }
    // Text of the current cell ("" when it is a block).
    QString Text() const;
    // Writes every cell of the current cell or block.
    void SetText(const QString &text);
    // Hides or shows the current column (every column with -1).
    void SetColHidden(bool hidden);
    bool ColHidden(int col) const;
    void SetColHidden(int col, bool hidden);
    // Text and background colours of the cells of the current cell or block.
    void SetForeColor(const QColor &color);
    void SetBackColor(const QColor &color);
    QColor ForeColor(int col, int row) const;
    QColor BackColor(int col, int row) const;

    // OperationSingleSelect: one whole row selected at a time, no editing in
    // place. OperationNormal: cell selection and editing.
    void SetOperationMode(int mode);
    int OperationModeValue() const { return m_operationMode; }

    // Redraw off while many cells or widths change.
    void SetReDraw(bool on);
    bool ReDraw() const { return m_redraw; }

    // ActionDeleteRow removes the current row (the rows below move up and
    // MaxRows drops by one); ActionPrint prints with the print settings
    // (PrintGrid).
    void SetAction(int action);
    void DeleteRow(int row);

    SpreadPrintSettings &PrintSettings() { return m_print; }
    const SpreadPrintSettings &PrintSettings() const { return m_print; }
    // Prints the grid as it shows it (visible columns, shown texts) onto a
    // paged device.
    bool Print(QPagedPaintDevice *device) const;
    // Prints on the program's printer, the one every print of the program
    // starts from (UseProgramPrinter: the printer or file chosen in the
    // printer set-up, with its paper; the grid's own orientation and
    // margins), or into the tests' redirection when it is on. Asks nothing.
    // NoPrinter: none is chosen; PrinterGone: the chosen printer is no
    // longer on the system; nothing is printed then. Refused: the printer
    // would not take the document.
    enum class PrintOutcome { Printed, NoPrinter, PrinterGone, Refused };
    PrintOutcome PrintGrid();
    // The outcome of the last print by SetAction(ActionPrint).
    PrintOutcome LastPrintOutcome() const { return m_lastPrint; }

    // Exports the visible columns: the header row, then rows 1 to
    // DataRowCnt, with the cells' texts (not their shown texts). UTF-8. True
    // when the file was written.
    bool SaveTabFile(const QString &fileName) const;
    // An HTML page holding one table; with append the table is added to the
    // end of an existing file. The log file is not used. True when written.
    bool SaveToHtml(const QString &fileName, bool append = false, const QString &logFile = QString()) const;

    // Drop-down list columns: each cell of the column chooses one item of the
    // column's own list; it shows the chosen item's text and keeps its
    // 0-based index (-1: none). The user chooses in place.
    void SetColComboList(int col);
    bool IsColComboList(int col) const;
    // Sets item index of the column's list (the list grows as needed with
    // empty items); the cells that chose it show the new text.
    void SetComboListItem(int col, int index, const QString &text);
    QStringList ComboListItems(int col) const;
    int ComboIndex(int col, int row) const;
    // Chooses item index in one cell (-1 chooses none); false and nothing
    // changes for an index outside the list or a cell outside the grid.
    bool SetComboIndex(int col, int row, int index);

    // Kinds of single cells (rows from 1); a cell is plain text until given
    // another kind, and keeps its kind when its row moves.
    enum CellType { CellText = 0, CellNumber = 1, CellInteger = 2, CellComboEdit = 3 };
    // A number from min to max, shown with that many decimals ("119.60").
    // SetText and the user's entry take "" or a number in the range and
    // refuse anything else (the cell keeps its text).
    void SetCellNumber(int col, int row, double min, double max, int decimals);
    // A whole number from min to max.
    void SetCellInteger(int col, int row, qint64 min, qint64 max);
    // An editable drop-down: the user picks one of the items or types any
    // text. A text that names an item (ItemNamed: letter case, and blanks
    // and line ends at either end, aside) is taken as that item (the first
    // such), however it came in (typed, pasted) and however the entry ends;
    // any other text is taken as it is. Typing into the cell replaces what
    // it held, and the arrow keys end the entry and move, as in a text
    // cell (the mouse wheel scrolls the grid); the list opens with
    // Alt+Down, F4 or a click on its arrow.
    void SetCellComboEdit(int col, int row, const QStringList &items);
    int CellTypeOf(int col, int row) const;
    QStringList CellComboItems(int col, int row) const;

    // Decimals shown by a number cell (0 for any other cell).
    int CellDecimals(int col, int row) const;

    // The user's entry of a cell's text, as its editor commits it: the text
    // as SetText takes it (in an editable drop-down, the item it names),
    // then EditChange when the cell's text changed. False when the cell
    // refused the text (or its column is locked).
    bool EnterText(int col, int row, const QString &text);

    // A column whose entries by the user are checked as they end:
    // check(text) gives the text the cell takes (the entry tidied), or none
    // to refuse it: the cell keeps its text and EntryRefused tells it, and
    // the command of the window whose input ended the entry does not run
    // (CommandGuard). Texts set by code are not checked. An empty function
    // checks nothing.
    void SetColEntryCheck(int col, std::function<std::optional<QString>(const QString &)> check);

    // Ends the user's entry in the cell being edited, as leaving the cell
    // does: the editor's text goes through EnterText. Nothing happens when
    // no cell is being edited.
    void EndEdit();

    // Locked columns: the user changes nothing in their cells (no editor
    // opens, no box is ticked, EnterText is refused); code still writes
    // them, and they are shown and picked as before. -1 locks or unlocks
    // every column the grid has. Tab and Back-tab within the grid, and into
    // it while it has no current cell or a locked one, pass over locked
    // cells to the next cell the user can enter (every cell locked: the grid
    // moves as usual).
    void SetColLocked(int col, bool locked);
    bool ColLocked(int col) const;

    // Check-box cells: no text, a box the user ticks in place (the cell is
    // neither selected nor edited otherwise).
    void SetCellCheck(int col, int row, bool ticked);
    bool IsCellCheck(int col, int row) const;
    bool CellChecked(int col, int row) const;
    // A picture shown in a cell (the cell is not edited).
    void SetCellPicture(int col, int row, const QPixmap &picture);
    QPixmap CellPicture(int col, int row) const;

    // The current cell of the view, 0-based as the view counts.
    void setCurrentCell(int row, int col);
    int currentRow() const;
    int currentColumn() const;

signals:
    // The user changed a cell (an entry or a choice in place; code never
    // raises it).
    void EditChange(int col, int row);
    // The user's entry of a cell was refused by its column's check
    // (SetColEntryCheck); text is the entry as typed.
    void EntryRefused(int col, int row, const QString &text);
    // The current cell moved away from this cell (by the user or by code).
    void LeaveCell(int col, int row);

    // A click or double-click on a cell; row 0 for the header row.
    void CellClick(int col, int row);
    void CellDblClick(int col, int row);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void setCellKind(int col, int row, CellType kind, const QVariant &min, const QVariant &max, int decimals,
                     const QStringList &items);
    // Whether the cell takes the text, and the text it then shows.
    bool cellTakes(int col, int row, const QString &text, QString *shown) const;
    // The item of an editable drop-down cell that the text names; else the text.
    QString itemNamed(int col, int row, const QString &text) const;
    bool inGrid(int col, int row) const;
    // Colours the current cell or block: kind 0 the text, 1 the background.
    void paintBlock(int kind, const QColor &color);
    QList<int> blockCols() const;
    QList<int> blockRows() const;
    QList<int> visibleCols() const;
    // Draws every page onto the device with an open painter.
    bool paintPages(QPainter &p, QPagedPaintDevice *device) const;

    SpreadGridModel *m_model;
    int m_col = 1;
    int m_row = 1;
    int m_operationMode = OperationNormal;
    bool m_redraw = true;
    QHash<int, int> m_hiddenWidthPx;   // by 1-based column
    QHash<int, QStringList> m_comboLists;   // drop-down list columns, by 1-based column
    QHash<int, std::function<std::optional<QString>(const QString &)>> m_entryChecks;   // by 1-based column
    SpreadPrintSettings m_print;
    PrintOutcome m_lastPrint = PrintOutcome::Printed;
};
