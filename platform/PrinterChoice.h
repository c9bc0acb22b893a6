#pragma once

#include <QPageLayout>
#include <QString>

// Where print-outs go and the page they start from, as the user confirms it
// in the printer set-up: a printer of the system by its name, or a PDF file
// ("print to file"), with the paper, orientation and margins.
struct PrinterChoice {
    QString printerName;   // "" when printing to a file
    QString outputFile;    // the PDF file; "" when printing on a printer
    // Invalid when none is given: the printer's own then.
    QPageLayout pageLayout;

    bool toFile() const { return !outputFile.isEmpty(); }
    // Nothing chosen: the system's default printer.
    bool isEmpty() const { return printerName.isEmpty() && outputFile.isEmpty(); }
};
