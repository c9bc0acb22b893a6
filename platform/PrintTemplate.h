#pragma once

#include "platform/PrintItem.h"

#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QVector>

// A print template: the paper, the fields of its data sources, and the
// objects it draws (texts, EAN-13 barcodes, pictures, frames, lines), once
// on the page or once in every cell of a label grid. The format is the
// program's own line-based text, described in the README ("Print
// templates"). Lengths are tenths of a millimetre.
class PrintTemplate
{
public:
    struct Object {
        enum Kind { Text, Barcode, Picture, Frame, Line };
        Kind kind = Text;
        int line = 0;               // line of the template file
        QRectF rect;                // in the cell (grid) or on the page
        QPointF from, to;           // Line
        QString text;               // fixed text (Text without a field)
        QString field;              // "source.name", or "" for a fixed text
        QString family = PrintDefaultFamily;
        double points = 10.0;
        double minPoints = 0.0;     // Text: smallest size to fit (0: the default)
        bool bold = false;
        bool italic = false;
        bool wrap = false;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
        double module = 0.0;        // Barcode
        double barHeight = 0.0;     // Barcode
        bool digits = false;        // Barcode
        double pen = PrintThinPen;  // Frame, Line
        QString file;               // Picture, beside the template
        QImage image;               // Picture, as read at load
    };

    // Limits of what a template may ask for.
    static constexpr qint64 MaxFileSize = 1 << 20;
    static constexpr int MaxObjects = 1000;
    static constexpr int MaxFields = 100;
    static constexpr int MaxCells = 200;
    // The narrowest module a scanner reads reliably (0.264 mm).
    static constexpr double MinModule = 2.64;

    // Reads a template file. Throws AppError: 53 when the file is missing,
    // 75 when it cannot be read, 321 for a malformed template and 481 for
    // a picture that cannot be read; the description names the file and,
    // for the last two, the line.
    static PrintTemplate Load(const QString &path);
    // The same from the file's content; `name` names it in errors and
    // `folder` is where its pictures lie.
    static PrintTemplate Parse(const QByteArray &content, const QString &name, const QString &folder);

    // Sets the text of a field; false when the template has no such field
    // (nothing changes then).
    bool SetFieldAsString(const QString &source, const QString &field, const QString &value);
    bool HasField(const QString &source, const QString &field) const;
    // The field's text: its value once set, else the default the template gives.
    QString FieldText(const QString &source, const QString &field) const;

    int version() const { return m_version; }
    QPageSize pageSize() const { return m_pageSize; }
    QPageLayout::Orientation orientation() const { return m_orientation; }
    // The paper's width and height as it lies (orientation applied).
    QSizeF paperSize() const;

    // The label grid: cells in reading order (left to right, then down).
    // Without a grid there is one cell, the whole page.
    bool hasGrid() const { return m_columns > 0; }
    int columns() const { return hasGrid() ? m_columns : 1; }
    int rows() const { return hasGrid() ? m_rows : 1; }
    int cellCount() const { return columns() * rows(); }
    QRectF cellRect(int index) const;

    const QVector<Object> &objects() const { return m_objects; }

    // What the template draws: its objects in every cell, in page
    // coordinates, the fields' texts filled in.
    QVector<PrintItem> Items() const;

private:
    class Parser;

    int m_version = 0;
    QPageSize m_pageSize;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QStringList m_fieldOrder;
    QHash<QString, QString> m_defaults;
    QHash<QString, QString> m_values;
    int m_columns = 0;
    int m_rows = 0;
    QSizeF m_cell;
    QPointF m_origin;
    QSizeF m_pitch;
    QVector<Object> m_objects;
};
