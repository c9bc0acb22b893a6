/*
 * Keeps one list of the readers switched on and emits each delivered code from them, in the order
 * they were last switched on.
 */
#include "CodeReader.h"

#include <QList>
#include <QPointer>

namespace {

QList<CodeReader *> &activeReaders()
{
    static QList<CodeReader *> readers;
    return readers;
}

}

CodeReader::CodeReader(QObject *parent) : QObject(parent) {}

CodeReader::~CodeReader()
{
    // The list holds plain pointers, so a destroyed reader must not stay in it.
    activeReaders().removeAll(this);
}

void CodeReader::SetActive(bool on)
{
    m_active = on;
    // Switching on twice still leaves one entry, now last, so a code arrives once.
    activeReaders().removeAll(this);
    if (on)
        activeReaders().append(this);
}

int CodeReaderSeam::deliver(const QString &code)
{
    // A receiver may switch readers off or delete them while it handles the code.
    QList<QPointer<CodeReader>> readers;
    for (CodeReader *r : activeReaders())
        readers << r;
    int count = 0;
    for (const QPointer<CodeReader> &r : readers) {
        // Null once deleted; a reader switched off meanwhile is not counted.
        if (r && r->IsActive()) {
            emit r->CodeRead(code);
            ++count;
        }
    }
    return count;
}
