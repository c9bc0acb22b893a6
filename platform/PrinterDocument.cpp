#include "PrinterDocument.h"

#include <QPrinterInfo>

namespace {
QString &redirectFile()
{
    static QString file;
    return file;
}

// A chosen printer that was not on the system when it became the program's
// printer: the printer object cannot hold a name the system does not know.
QString &goneName()
{
    static QString name;
    return name;
}

bool onTheSystem(const QString &name)
{
    return QPrinterInfo::availablePrinterNames().contains(name);
}

// False when the printer would not take the chosen printer's name (Qt then
// turns it into a PDF writer without a file).
bool applyChoice(QPrinter &printer, const PrinterChoice &choice)
{
    bool taken = true;
    if (choice.toFile()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(choice.outputFile);
    } else if (!choice.printerName.isEmpty()) {
        printer.setOutputFileName(QString());
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(choice.printerName);
        taken = printer.outputFormat() == QPrinter::NativeFormat && printer.printerName() == choice.printerName;
    }
    if (choice.pageLayout.isValid() && !printer.setPageLayout(choice.pageLayout)) {
        // Margins this printer cannot keep: its own, on the chosen paper.
        printer.setPageSize(choice.pageLayout.pageSize());
        printer.setPageOrientation(choice.pageLayout.orientation());
    }
    return taken;
}
}

PrinterDocument::PrinterDocument(QPrinter *printer)
    : m_printer(printer)
{
}

PrinterDocument::~PrinterDocument()
{
    EndDoc();
}

QPainter *PrinterDocument::painter()
{
    if (isOpen())
        return m_painter.get();
    if (!m_printer)
        return nullptr;
    if (!redirectFile().isEmpty()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(redirectFile());
    }
    if (!PrinterChosen(m_printer))
        return nullptr;
    auto p = std::make_unique<QPainter>();
    if (!p->begin(m_printer))
        return nullptr;
    m_painter = std::move(p);
    return m_painter.get();
}

bool PrinterDocument::EndDoc()
{
    if (!isOpen()) {
        m_painter.reset();
        return false;
    }
    m_painter->end();
    m_painter.reset();
    return true;
}

bool PrinterChosen(const QPrinter *printer)
{
    if (!printer)
        return false;
    if (!redirectFile().isEmpty())
        return true;
    if (printer->outputFormat() == QPrinter::PdfFormat)
        return !printer->outputFileName().isEmpty();
    return !printer->printerName().isEmpty();
}

QPrinter *ProgramPrinter()
{
    // Made on first use: asking the print system for its default printer
    // takes a moment. Never deleted: its destructor must not run after the
    // application object is gone.
    static QPrinter *printer = new QPrinter(QPrinter::HighResolution);
    return printer;
}

void SetProgramPrinter(const PrinterChoice &choice)
{
    goneName().clear();
    QPrinter *printer = ProgramPrinter();
    if (!applyChoice(*printer, choice)) {
        goneName() = choice.printerName;
        // The printer set-up then proposes the system's default printer.
        const QString fallback = QPrinterInfo::defaultPrinterName();
        if (!fallback.isEmpty())
            printer->setPrinterName(fallback);
    }
}

void ProgramPrinterConfirmed()
{
    goneName().clear();
}

PrinterChoice ProgramPrinterChoice()
{
    PrinterChoice choice = PrinterChoiceOf(*ProgramPrinter());
    if (!goneName().isEmpty()) {
        choice.printerName = goneName();
        choice.outputFile.clear();
    }
    return choice;
}

PrinterChoice PrinterChoiceOf(const QPrinter &printer)
{
    PrinterChoice choice;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        choice.outputFile = printer.outputFileName();
    else
        choice.printerName = printer.printerName();
    choice.pageLayout = printer.pageLayout();
    return choice;
}

PrinterState ProgramPrinterState()
{
    if (!redirectFile().isEmpty())
        return PrinterState::Ready;
    const PrinterChoice choice = ProgramPrinterChoice();
    if (choice.toFile())
        return PrinterState::Ready;
    if (choice.printerName.isEmpty())
        return PrinterState::NoPrinter;
    if (!onTheSystem(choice.printerName))
        return PrinterState::Gone;
    // A chosen printer back on the system is the program's printer again.
    if (!goneName().isEmpty())
        SetProgramPrinter(choice);
    return PrinterState::Ready;
}

PrinterState UseProgramPrinter(QPrinter &printer)
{
    const PrinterState state = ProgramPrinterState();
    if (state != PrinterState::Ready)
        return state;
    PrinterChoice choice = ProgramPrinterChoice();
    // The tests' redirection takes the place of the printer or file.
    if (!redirectFile().isEmpty()) {
        choice.printerName.clear();
        choice.outputFile.clear();
    }
    return applyChoice(printer, choice) ? PrinterState::Ready : PrinterState::Gone;
}

namespace PrinterSeam {
void redirectToPdf(const QString &file)
{
    redirectFile() = file;
}

QString redirection()
{
    return redirectFile();
}

void resetProgramPrinter()
{
    goneName().clear();
    QPrinter *printer = ProgramPrinter();
    printer->setOutputFileName(QString());
    printer->setOutputFormat(QPrinter::NativeFormat);
    const QString system = QPrinterInfo::defaultPrinterName();
    if (!system.isEmpty())
        printer->setPrinterName(system);
    printer->setPageLayout(QPrinter(QPrinter::HighResolution).pageLayout());
}
}
