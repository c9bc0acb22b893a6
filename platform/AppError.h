#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Numbers of the errors the program raises itself. Their built-in
// descriptions come from one table (ErrorDescription), in one language.
namespace ErrorNumbers {
// The provider refused the connection (0x80004005 as a signed 32-bit number).
constexpr long GenericFailure = -2147467259L;
constexpr long InvalidCall = 5;
constexpr long Overflow = 6;
constexpr long SubscriptOutOfRange = 9;
constexpr long DivisionByZero = 11;
constexpr long TypeMismatch = 13;
constexpr long FileNotFound = 53;
constexpr long PathFileAccess = 75;
// A statement run without any connection, or a missing object.
constexpr long ObjectNotSet = 91;
constexpr long InvalidUseOfNull = 94;
constexpr long InvalidFileFormat = 321;
// A value a control does not take (a list index outside the list...).
constexpr long InvalidPropertyValue = 380;
constexpr long InvalidPicture = 481;
constexpr long PrinterError = 482;
// A field read with no current row.
constexpr long NoCurrentRecord = 3021;
// A key value that a row already holds.
constexpr long DuplicateKey = 3022;
// A field position or name the result does not have.
constexpr long ItemNotFound = 3265;
// A statement run on a connection that is not open.
constexpr long ConnectionClosed = 3704;
// A tree node (or other keyed element) looked up by a key that no element has.
constexpr long ElementNotFound = 35601;
}

// The built-in description of an error number; "" for a number the table
// does not hold.
QString ErrorDescription(long number);

// A run-time error with a number and a description: the one way logic
// reports a failure it does not return as a result. Windows show it as
// "<number>: <description>" in a box titled with the routine (the routine
// the window names, or the one the error names when the logic set it).
class AppError : public std::exception
{
public:
    // The description from the table.
    explicit AppError(long number);
    AppError(long number, QString description);

    long number() const noexcept { return m_number; }
    const QString &description() const noexcept { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

    // The routine that failed, when the logic names one step of several
    // (for example the delete or the insert of a save); "" otherwise.
    const QString &routine() const noexcept { return m_routine; }
    AppError &setRoutine(const QString &routine)
    {
        m_routine = routine;
        return *this;
    }

    // "<number>: <description>", the text of the usual error box.
    QString boxText() const { return QString::number(m_number) + QStringLiteral(": ") + m_description; }

private:
    long m_number;
    QString m_description;
    QByteArray m_what;
    QString m_routine;
};
