#pragma once

#include <QString>
#include <exception>

// A run-time error with a number and a description, the way every routine of
// the program reports a failure ("<number>: <description>" in a box titled
// with the routine's name). Thrown by the database layer and by any routine
// that hands a failure to its caller.
class AppError : public std::exception
{
public:
    AppError(long number, QString description)
        : m_number(number), m_description(std::move(description)),
          m_what(m_description.toUtf8())
    {
    }

    long number() const noexcept { return m_number; }
    const QString &description() const noexcept { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

    // "<number>: <description>", the text of the usual error box.
    QString boxText() const { return QString::number(m_number) + QStringLiteral(": ") + m_description; }

private:
    long m_number;
    QString m_description;
    QByteArray m_what;
};

// Numbers of errors raised by the program itself.
namespace ErrorNumbers {
// The provider refused the connection (0x80004005 as a signed 32-bit number).
constexpr long GenericFailure = -2147467259L;
// A value that cannot be converted (VB "Type mismatch").
constexpr long TypeMismatch = 13;
// An index outside a collection (VB "Subscript out of range").
constexpr long SubscriptOutOfRange = 9;
// A statement run on a connection that is not open.
constexpr long ConnectionClosed = 3704;
// Invalid procedure call or argument.
constexpr long InvalidCall = 5;
// A statement run without any connection (VB "Object variable not set").
constexpr long ObjectNotSet = 91;
}
