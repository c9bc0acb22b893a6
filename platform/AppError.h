#pragma once

#include "platform/UserText.h"

#include <QByteArray>
#include <QString>
#include <exception>

// Numbers of the errors the program raises itself. Their built-in
// descriptions are texts of the language files (ErrorText), with an English
// fallback.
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

// The built-in description of an error number: key "E<number>" of the
// MESSAGES section (platform/UserText.h); "" for a number without one.
UserText ErrorText(long number);

// A run-time error with a number and a description: the one way logic
// reports a failure it does not return as a result. Windows show it as
// "<number>: <description>" in a box titled with the routine (the routine
// the window names, or the one the error names when the logic set it). The
// description is a UserText: looked up in the program language when it is
// shown, so that logic never reads the language files.
class AppError : public std::exception
{
public:
    // The built-in description of the number.
    explicit AppError(long number);
    AppError(long number, UserText description);

    long number() const noexcept { return m_number; }
    // The description now, in the program language.
    QString description() const { return m_description.text(); }
    const UserText &descriptionText() const noexcept { return m_description; }
    // In English.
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
    QString boxText() const { return QString::number(m_number) + QStringLiteral(": ") + description(); }

private:
    long m_number;
    UserText m_description;
    QByteArray m_what;
    QString m_routine;
};
