#include "PrintPreview.h"

#include "platform/AppError.h"
#include "platform/ErrorBox.h"
#include "platform/PrintDocument.h"
#include "platform/PrinterDocument.h"

#include <QEvent>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

// Closes the preview when its owner closes: a dialog that is done hides
// without a close event, so a hide that the program asked for counts too
// (the system's own hides, as when the window is minimised, do not).
class OwnerWatch : public QObject
{
public:
    OwnerWatch(QPrintPreviewDialog *preview, QWidget *owner)
        : QObject(preview), m_preview(preview)
    {
        owner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool closing = event->type() == QEvent::Close ||
                             (event->type() == QEvent::Hide && !event->spontaneous());
        if (closing && m_preview)
            m_preview->close();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QPrintPreviewDialog> m_preview;
};

}

QPrintPreviewDialog *ShowPrintPreview(PrintDocument *document, QWidget *owner)
{
    auto *preview = new QPrintPreviewDialog(owner);
    preview->setObjectName(QStringLiteral("PrintPreview"));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowModality(Qt::NonModal);
    QPrinter *printer = preview->printer();
    // Its print dialog proposes the program's printer or file. The caller
    // has told a chosen printer that is gone (the dialog then proposes the
    // system's own choice).
    UseProgramPrinter(*printer);
    printer->setResolution(600);
    printer->setFullPage(true);
    printer->setPageLayout(document->pageLayout());

    QObject::connect(preview, &QPrintPreviewDialog::paintRequested, document, [document](QPrinter *p) {
        if (!document->Render(p))
            ShowError(document->objectName(), AppError(ErrorNumbers::PrinterError));
    });
    QObject::connect(preview, &QDialog::finished, document, &PrintDocument::CloseDocument);
    QObject::connect(preview, &QObject::destroyed, document, &PrintDocument::CloseDocument);
    // A document closed by its owner takes its preview with it.
    QPointer<QPrintPreviewDialog> guard(preview);
    QObject::connect(document, &PrintDocument::Closed, preview, [guard] {
        if (guard)
            guard->close();
    });
    new OwnerWatch(preview, owner);
    preview->show();
    return preview;
}
