/*
 * Builds an error's description and its English what() text.
 */
#include "AppError.h"

UserText ErrorText(long number)
{
    return UserText::key(QStringLiteral("E%1").arg(number));
}

AppError::AppError(long number)
    : AppError(number, ErrorText(number))
{
}

// m_what reads the member, as the parameter is already moved from.
AppError::AppError(long number, UserText description)
    : m_number(number), m_description(std::move(description)), m_what(m_description.english().toUtf8())
{
}
