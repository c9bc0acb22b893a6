#include "AppError.h"

namespace {

struct Description {
    long number;
    const char *text;
};

// The descriptions of the run-time errors the program raises itself.
const Description DESCRIPTIONS[] = {
    {ErrorNumbers::GenericFailure, "Unspecified error"},
    {ErrorNumbers::InvalidCall, "Invalid procedure call or argument"},
    {ErrorNumbers::Overflow, "Overflow"},
    {ErrorNumbers::SubscriptOutOfRange, "Subscript out of range"},
    {ErrorNumbers::DivisionByZero, "Division by zero"},
    {ErrorNumbers::TypeMismatch, "Type mismatch"},
    {ErrorNumbers::FileNotFound, "File not found"},
    {ErrorNumbers::PathFileAccess, "Path/File access error"},
    {ErrorNumbers::ObjectNotSet, "Object variable or With block variable not set"},
    {ErrorNumbers::InvalidUseOfNull, "Invalid use of Null"},
    {ErrorNumbers::InvalidFileFormat, "Invalid file format"},
    {ErrorNumbers::InvalidPropertyValue, "Invalid property value"},
    {ErrorNumbers::InvalidPicture, "Invalid picture"},
    {ErrorNumbers::PrinterError, "Printer error"},
    {ErrorNumbers::NoCurrentRecord,
     "Either BOF or EOF is True, or the current record has been deleted. "
     "Requested operation requires a current record."},
    {ErrorNumbers::DuplicateKey,
     "The changes you requested to the table were not successful because they would create duplicate "
     "values in the index, primary key, or relationship."},
    {ErrorNumbers::ItemNotFound,
     "Item cannot be found in the collection corresponding to the requested name or ordinal."},
    {ErrorNumbers::ConnectionClosed, "Operation is not allowed when the object is closed."},
    {ErrorNumbers::ElementNotFound, "Element not found"},
};

}

QString ErrorDescription(long number)
{
    for (const Description &d : DESCRIPTIONS) {
        if (d.number == number)
            return QString::fromUtf8(d.text);
    }
    return QString();
}

AppError::AppError(long number)
    : AppError(number, ErrorDescription(number))
{
}

AppError::AppError(long number, QString description)
    : m_number(number), m_description(std::move(description)), m_what(m_description.toUtf8())
{
}
