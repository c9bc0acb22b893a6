/*
 * Replaces the process-wide message box answerer while the object lives, logging each box before
 * answering it. Nested recorders must end in reverse order, as each restores the answerer it
 * found.
 */
#include "MessageBoxRecorder.h"

MessageBoxRecorder::MessageBoxRecorder()
    : m_previous(MessageBoxSeam::current())
{
    MessageBoxSeam::install([this](const MessageBoxRecord &box) {
        m_boxes << box;
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        return DefaultAnswer(box.style);
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    MessageBoxSeam::install(m_previous);
}

QString MessageBoxRecorder::dump() const
{
    QString s;
    for (const MessageBoxRecord &b : m_boxes)
        s += QStringLiteral("[%1] %2 | %3\n").arg(b.kind, b.title, b.text);
    return s;
}
