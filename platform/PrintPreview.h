#pragma once

class PrintDocument;
class QPrintPreviewDialog;
class QWidget;

// Shows a print document in a modeless print preview window, a child of the
// window that owns the document, on a printer of its own set to the
// program's printer (the one chosen in "Mise en page", ProgramPrinter()).
// From there the user prints it or saves it as a PDF file. Closing the
// preview, or closing the owner, closes the document. Returns the preview
// (deleted when it closes).
QPrintPreviewDialog *ShowPrintPreview(PrintDocument *document, QWidget *owner);
