#include "PrinterDocument.h"

namespace {
QString &redirectFile()
{
    static QString file;
    return file;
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

namespace PrinterSeam {
void redirectToPdf(const QString &file)
{
    redirectFile() = file;
}

QString redirection()
{
    return redirectFile();
}
}
