#pragma once

#include <QPainter>
#include <QPrinter>
#include <QString>
#include <memory>

// A print document on a printer, the way the program prints: the document
// opens with the first drawing and stays open, across routines, until the
// caller ends it (then the pages go to the printer or the PDF file).
class PrinterDocument
{
public:
    // The printer is not owned and must outlive the document.
    explicit PrinterDocument(QPrinter *printer);
    // Ends a document that is still open.
    ~PrinterDocument();
    PrinterDocument(const PrinterDocument &) = delete;
    PrinterDocument &operator=(const PrinterDocument &) = delete;

    QPrinter *printer() const { return m_printer; }
    bool isOpen() const { return m_painter && m_painter->isActive(); }
    // The painter of the open document; opens it when needed. nullptr when
    // no printer is chosen (PrinterChosen) or the printer refuses to start a
    // document.
    QPainter *painter();
    // Ends the document; false when none was open.
    bool EndDoc();

private:
    QPrinter *m_printer;
    std::unique_ptr<QPainter> m_painter;
};

// True when a document can open on the printer: a printer is named, or a
// PDF file when it prints to a file (the printer set-up's "print to file"),
// or the tests' redirection is on. Without any printer on the system Qt
// starts the printer as a PDF writer without a file: no document can open
// then, and trying would leave the printer unusable for the rest of the run.
bool PrinterChosen(const QPrinter *printer);

// The program's printer: the system default printer, as the print-outs that
// go "to the printer" without asking use it. Not owned; lives until the
// program ends.
QPrinter *ProgramPrinter();

namespace PrinterSeam {
// Sends every document that opens from now on to this PDF file instead of
// its printer, so that a test never reaches a real printer. Empty turns the
// redirection off.
void redirectToPdf(const QString &file);
QString redirection();
}
