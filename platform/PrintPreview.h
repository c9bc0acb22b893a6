#pragma once

class PrintDocument;
class QPrintPreviewDialog;
class QWidget;

// Shows a print document in a modeless print preview window, a child of the
// window that owns the document, on a printer of its own that starts from
// the program's printer (the printer or PDF file chosen in "Mise en page",
// UseProgramPrinter) on the document's own paper, full page. From there the
// user prints it, the print dialog proposing that printer or file. Closing
// the preview, or closing the owner, closes the document. Returns the
// preview (deleted when it closes).
QPrintPreviewDialog *ShowPrintPreview(PrintDocument *document, QWidget *owner);
