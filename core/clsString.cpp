/*
 * Trims, searches and rearranges one working string in place. The three trimming methods run
 * m_WorkingString through the free functions, store the result and return it, so the object
 * changes as well as the caller getting a value. Positions come in counted from 1 and are lowered
 * by 1 for QString. Splitting at a delimiter leaves the working string alone: the text goes to
 * Decouper and its parts land in clValeurs.
 */
#include "clsString.h"

#include "core/Globales.h"
#include "core/Routines.h"
#include "core/Variants.h"
#include "platform/AppError.h"

#include <algorithm>

namespace {

[[noreturn]] void subscriptOutOfRange()
{
    throw AppError(ErrorNumbers::SubscriptOutOfRange);
}

[[noreturn]] void invalidCall()
{
    throw AppError(ErrorNumbers::InvalidCall);
}

}

QString TrimLeftSpaces(const QString &text)
{
    int b = 0;
    while (b < text.size() && text.at(b) == QLatin1Char(' '))
        ++b;
    return text.mid(b);
}

QString TrimRightSpaces(const QString &text)
{
    int e = text.size();
    while (e > 0 && text.at(e - 1) == QLatin1Char(' '))
        --e;
    return text.left(e);
}

QString TrimSpaces(const QString &text)
{
    return TrimLeftSpaces(TrimRightSpaces(text));
}

QString clsString::TrimStringRight()
{
    m_WorkingString = TrimRightSpaces(m_WorkingString);
    return m_WorkingString;
}

QString clsString::TrimStringLeft()
{
    m_WorkingString = TrimLeftSpaces(m_WorkingString);
    return m_WorkingString;
}

QString clsString::TrimStringBoth()
{
    m_WorkingString = TrimSpaces(m_WorkingString);
    return m_WorkingString;
}

void clsString::FindAndReplace(const QString &szFilter, const QString &szReplace)
{
    // QString::replace finds an empty text at every position, so without this return szReplace
    // would be inserted around each character.
    if (szFilter.isEmpty())
        return;
    m_WorkingString.replace(szFilter, szReplace, Qt::CaseSensitive);
}

int clsString::CheckInvalidCharacters(const QVariant &chrArray, int iStartPos)
{
    Variants::Elements list;
    if (Variants::kindOf(chrArray) != Variants::Kind::Array || !Variants::elementsOf(chrArray, &list))
        return 0;
    // Index of the last element: lower bound 0 with 3 items gives 2, and an empty array gives -1,
    // so the loop makes no pass.
    const int last = list.lowerBound + int(list.items.size()) - 1;
    if (list.lowerBound > 0)
        subscriptOutOfRange();
    if (iStartPos < 1)
        invalidCall();
    // List order decides, not position: in "abc" the list "c", "a" searched from 1 gives 3,
    // because "c" is tried first.
    for (int i = 0; i <= last; ++i) {
        const QString element = Variants::textOf(list.items.at(i - list.lowerBound));
        if (element.isEmpty())
            return 0;
        if (iStartPos > m_WorkingString.size())
            continue;
        const int p = int(m_WorkingString.indexOf(element, iStartPos - 1, Qt::CaseInsensitive));
        if (p >= 0)
            return p + 1;
    }
    return 0;
}

void clsString::Switch2Letters(int lPos1, int lPos2)
{
    const int n = int(m_WorkingString.size());
    if (lPos1 < 1 || lPos1 > n || lPos2 < 1 || lPos2 > n)
        return;
    const QChar c = m_WorkingString.at(lPos1 - 1);
    m_WorkingString[lPos1 - 1] = m_WorkingString.at(lPos2 - 1);
    m_WorkingString[lPos2 - 1] = c;
}

void clsString::ReverseLetters()
{
    // By code points, so characters outside the basic plane stay whole.
    QList<uint> codes = m_WorkingString.toUcs4();
    std::reverse(codes.begin(), codes.end());
    m_WorkingString = QString::fromUcs4(reinterpret_cast<const char32_t *>(codes.constData()), codes.size());
}

QStringList clsString::MakeArrayOfChrs() const
{
    // An empty text has no index 0 to hand out, so it raises the index error instead of returning
    // an empty list.
    if (m_WorkingString.isEmpty())
        subscriptOutOfRange();
    QStringList chars;
    chars.reserve(m_WorkingString.size());
    for (const QChar c : m_WorkingString)
        chars << QString(c);
    return chars;
}

void clsString::strParse(const QString &ComDelDat, const QString &delim)
{
    Decouper(ComDelDat, delim);
}

void clsString::strParse1(const QString &ComDelDat, const QString &delim)
{
    // A single character holds no delimiter to end a part in the usual case, and strParse would
    // then raise error 9.
    if (ComDelDat.size() == 1) {
        clValeurs << ComDelDat;
        return;
    }
    strParse(ComDelDat, delim);
}
