/*
 * Collects drawing items for one page and paints them later, so nothing reaches a device while the
 * drawing calls run. Those calls check that the document is open, then append to one shared list
 * whose order is the painting order. WritePdf goes through Render, which sets the paper and hands
 * the list to PaintPrintItems. Neither checks for an open document: after CloseDocument the list
 * is empty and the page comes out blank.
 */
#include "PrintDocument.h"

#include "platform/AppError.h"

#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

PrintDocument::PrintDocument(QObject *parent)
    : QObject(parent)
{
}

void PrintDocument::NewDocument()
{
    m_items.clear();
    m_pageSize = QPageSize(QPageSize::A4);
    m_orientation = QPageLayout::Portrait;
    m_frameStyle = ThinFrame;
    m_bold = false;
    m_open = true;
}

void PrintDocument::CloseDocument()
{
    // A second close does nothing, so Closed() is emitted once per open document.
    if (!m_open)
        return;
    // The state is cleared before the signal, so a slot finds the document closed and may open a
    // new one.
    m_open = false;
    m_items.clear();
    emit Closed();
}

PrintTemplate PrintDocument::LoadTemplate(const QString &path) const
{
    return PrintTemplate::Load(path);
}

void PrintDocument::requireOpen() const
{
    if (!m_open)
        throw AppError(ErrorNumbers::InvalidCall,
                       Detailed(ErrorText(ErrorNumbers::InvalidCall), UserText::key(QStringLiteral("print1"))));
}

QRectF PrintDocument::rectangle(int left, int top, int right, int bottom)
{
    // Corners may come in either order: (100, 50, 20, 10) gives x from 20 to 100 and y from 10 to
    // 50.
    return QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
}

void PrintDocument::DrawPicture(int left, int top, int right, int bottom, const QString &file, int flags)
{
    requireOpen();
    const QRectF r = rectangle(left, top, right, bottom);
    if (flags != PictureFitCentred || r.isEmpty())
        throw AppError(ErrorNumbers::InvalidCall);
    // The file is decoded now, for this rectangle's size, so the item holds the pixels and Render
    // does not read the file.
    m_items << PrintPictureItem{r, ReadPrintPicture(file, r.size())};
}

void PrintDocument::SetFrameStyle(int style)
{
    requireOpen();
    if (style != NoFrame && style != ThinFrame)
        throw AppError(ErrorNumbers::InvalidCall);
    m_frameStyle = style;
}

void PrintDocument::SetFillStyle(int style)
{
    requireOpen();
    if (style != NoFill)
        throw AppError(ErrorNumbers::InvalidCall);
}

void PrintDocument::SetBold(bool bold)
{
    requireOpen();
    m_bold = bold;
}

void PrintDocument::DrawFrame(int left, int top, int right, int bottom)
{
    requireOpen();
    if (m_frameStyle == NoFrame)
        return;
    m_items << PrintFrameItem{rectangle(left, top, right, bottom), PrintThinPen};
}

void PrintDocument::DrawText(int left, int top, int right, int bottom, const QString &text)
{
    requireOpen();
    PrintTextItem item;
    item.rect = rectangle(left, top, right, bottom);
    item.text = text;
    item.points = TextPoints;
    item.bold = m_bold;
    m_items << item;
}

void PrintDocument::DrawLine(int x1, int y1, int x2, int y2)
{
    requireOpen();
    m_items << PrintLineItem{QPointF(x1, y1), QPointF(x2, y2), PrintThinPen};
}

void PrintDocument::PlaceTemplate(const PrintTemplate &tpl)
{
    requireOpen();
    // The paper belongs to the whole page: the last template placed decides it, and items already
    // drawn keep their positions.
    m_pageSize = tpl.pageSize();
    m_orientation = tpl.orientation();
    m_items << tpl.Items();
}

QPageLayout PrintDocument::pageLayout() const
{
    QPageLayout layout(m_pageSize, m_orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

bool PrintDocument::Render(QPagedPaintDevice *device) const
{
    if (!device)
        return false;
    // The layout has to be set before the painter begins, since the first page takes its paper
    // then.
    device->setPageLayout(pageLayout());
    QPainter painter;
    if (!painter.begin(device))
        return false;
    PaintPrintItems(painter, m_items);
    return painter.end();
}

void PrintDocument::WritePdf(const QString &file) const
{
    bool written = false;
    {
        // The inner block destroys the writer before the existence check below, so the file is
        // finished by then.
        QPdfWriter writer(file);
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("Talvorine"));
        written = Render(&writer);
    }
    if (!written || !QFile::exists(file))
        throw AppError(ErrorNumbers::PathFileAccess,
                       Detailed(ErrorText(ErrorNumbers::PathFileAccess), UserText::outside(file)));
}
