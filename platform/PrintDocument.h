#pragma once

#include "platform/PrintItem.h"
#include "platform/PrintTemplate.h"

#include <QObject>
#include <QPageLayout>
#include <QVector>

class QPagedPaintDevice;

// The print engine of a window (one per window, object name "PrintDoc1"):
// one document at a time, a page of drawing items in tenths of a millimetre
// from the paper's top-left corner. The document is drawn on request onto
// any paged device (the preview's printer, a printer, a PDF file) with its
// paper and the full page, margins ignored, so the preview, the paper and
// the PDF agree.
//
// The document is open from NewDocument() until CloseDocument(); its owner
// closes it when its preview closes. Drawing calls on a closed document fail
// with error 5.
class PrintDocument : public QObject
{
    Q_OBJECT
public:
    explicit PrintDocument(QObject *parent = nullptr);

    // Values of SetFrameStyle and SetFillStyle, and the picture flags of
    // DrawPicture.
    enum FrameStyle { NoFrame = 0, ThinFrame = 3 };
    enum FillStyle { NoFill = 0 };
    static constexpr int PictureFitCentred = 0xA012;

    // True while a document is open.
    bool DocumentOpen() const { return m_open; }
    // Opens a new, empty document on A4 paper (portrait): frames thin and
    // black without fill, bold off.
    void NewDocument();
    // Closes the document and drops what it holds; Closed() tells it.
    void CloseDocument();

    // Reads a template file (see PrintTemplate::Load); throws AppError.
    PrintTemplate LoadTemplate(const QString &path) const;

    // Draws a picture file in a rectangle, as large as it fits, proportions
    // kept, centred (the only placement: flags PictureFitCentred). Throws
    // AppError naming the file when it cannot be read; the document is
    // left as it was.
    void DrawPicture(int left, int top, int right, int bottom, const QString &file, int flags);
    // Outline of the frames (ThinFrame: 0.2 mm, black) and their fill
    // (NoFill). Other values fail with error 5.
    void SetFrameStyle(int style);
    void SetFillStyle(int style);
    // Bold for the texts that follow.
    void SetBold(bool bold);
    // A framed rectangle in the frame style.
    void DrawFrame(int left, int top, int right, int bottom);
    // One line of plain text from the rectangle's top-left corner; one too
    // long for it is printed smaller, and cut with "…" at the smallest size
    // (see PrintTextItem).
    void DrawText(int left, int top, int right, int bottom, const QString &text);
    // A thin black line; one of length zero leaves no mark.
    void DrawLine(int x1, int y1, int x2, int y2);
    // Draws the template's objects over what the page holds, in every cell
    // of its label grid, with the fields' texts as they are now; the page
    // takes the template's paper.
    void PlaceTemplate(const PrintTemplate &tpl);

    // The paper, with no margins and full-page painting.
    QPageLayout pageLayout() const;
    const QVector<PrintItem> &items() const { return m_items; }

    // Draws the page onto the device (its page layout is set to the
    // document's first); false when the device refuses to paint.
    bool Render(QPagedPaintDevice *device) const;
    // Writes the page to a PDF file (fonts embedded); throws AppError 75
    // when the file cannot be written.
    void WritePdf(const QString &file) const;

    // The family and size of the texts of DrawText.
    static constexpr double TextPoints = 9.0;

signals:
    void Closed();

private:
    void requireOpen() const;
    static QRectF rectangle(int left, int top, int right, int bottom);

    bool m_open = false;
    QVector<PrintItem> m_items;
    QPageSize m_pageSize{QPageSize::A4};
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    int m_frameStyle = ThinFrame;
    bool m_bold = false;
};
