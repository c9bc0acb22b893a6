#pragma once

#include <QObject>
#include <QString>

// The code reader of the product record (bar-code scanner). No device is
// driven here: scanners that act as a keyboard type the code into the
// focused field themselves. A reader that is switched on receives the codes
// handed to CodeReaderSeam::deliver (a device driver, when one is added, or
// a test); a reader that is off receives nothing.
class CodeReader : public QObject
{
    Q_OBJECT

public:
    explicit CodeReader(QObject *parent = nullptr);
    ~CodeReader() override;

    void SetActive(bool on);
    bool IsActive() const { return m_active; }

signals:
    // One code delivered, as text ("" when the read gave none).
    void CodeRead(const QString &code);

private:
    bool m_active = false;
};

namespace CodeReaderSeam {
// Hands a code to every reader that is on; returns how many received it.
int deliver(const QString &code);
}
