#pragma once

#include "platform/PrinterChoice.h"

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

// The program's printer: the printer (or PDF file) and page chosen in the
// printer set-up, the system default printer until a choice is made. The
// printer set-up's dialog works on it. Print-outs do not print on it: each
// starts a printer of its own from it (UseProgramPrinter), so that what a
// print-out sets (its orientation, its name) stays with that print-out.
// Not owned; lives until the program ends.
QPrinter *ProgramPrinter();

// Makes the choice the program's printer (a choice kept from an earlier
// run, or a new one). A printer that is not on the system now is kept by its
// name: ProgramPrinterState() tells it is gone, and nothing prints elsewhere
// in its place. A choice without a printer or a file sets the page alone.
void SetProgramPrinter(const PrinterChoice &choice);
// The printer set-up's dialog was confirmed on ProgramPrinter(): what it
// holds now is the choice (a printer that was gone is forgotten).
void ProgramPrinterConfirmed();
// The program's printer as a choice: what the settings keep of it.
PrinterChoice ProgramPrinterChoice();
// What a printer is set to, as a choice.
PrinterChoice PrinterChoiceOf(const QPrinter &printer);

// Whether a print-out can start from the program's printer now: Ready (a
// PDF file, a printer that is on the system, or the tests' redirection),
// NoPrinter (none is chosen: no printer on the system, and no file), Gone
// (the chosen printer is no longer among the system's printers).
enum class PrinterState { Ready, NoPrinter, Gone };
PrinterState ProgramPrinterState();
// Sets a print-out's own printer to the program's printer: the printer or
// the PDF file, the paper, orientation and margins. Anything but Ready
// leaves the printer as it was; Gone also when the printer refused the
// chosen printer's name.
PrinterState UseProgramPrinter(QPrinter &printer);

namespace PrinterSeam {
// Sends every document that opens from now on to this PDF file instead of
// its printer, so that a test never reaches a real printer. Empty turns the
// redirection off.
void redirectToPdf(const QString &file);
QString redirection();
// The program's printer as at the start of a run: the system default
// printer, its own page, no choice kept.
void resetProgramPrinter();
}
