#include "PrinterDocument.h"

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
