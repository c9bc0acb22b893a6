#pragma once

// Small operations on one working text: trimming, replacing, measuring,
// searching for any of several texts, swapping two characters, reversing,
// splitting into characters, and splitting another text at a delimiter into
// the shared collection clValeurs. Positions count from 1; trimming removes
// spaces only. Failures are AppError exceptions (9: index out of range,
// 5: invalid argument); the working text is then as it was.

#include <QString>
#include <QStringList>
#include <QVariant>

// Trimming as the whole program does it: only spaces are blanks, a tab or a
// no-break space is text.
QString TrimLeftSpaces(const QString &text);
QString TrimRightSpaces(const QString &text);
QString TrimSpaces(const QString &text);

class clsString
{
public:
    clsString() = default;
    ~clsString() { m_WorkingString.clear(); }

    QString TrimStringRight();
    QString TrimStringBoth();
    QString TrimStringLeft();

    void setWorkingString(const QString &vData) { m_WorkingString = vData; }
    QString WorkingString() const { return m_WorkingString; }
    // The length written as decimal digits.
    QString StringLength() const { return QString::number(m_WorkingString.size()); }
    int Length() const { return int(m_WorkingString.size()); }

    // Every occurrence, left to right without overlaps, letter case
    // significant. An empty szFilter changes nothing.
    void FindAndReplace(const QString &szFilter, const QString &szReplace);

    // chrArray: an array of texts (core/Variants.h). The position where the
    // first listed text that occurs from iStartPos on begins (letter case
    // ignored); 0 when none occurs, when chrArray is not an array, or at an
    // empty element. iStartPos below 1 is an invalid argument (5).
    int CheckInvalidCharacters(const QVariant &chrArray, int iStartPos);

    void Switch2Letters(int lPos1, int lPos2);
    void ReverseLetters();
    // One element per character, indexes 0 to length - 1.
    QStringList MakeArrayOfChrs() const;

    // Decouper (core/Routines.h) under this class's name: appends to
    // clValeurs every part of ComDelDat that ends at a delim; the text after
    // the last delim is dropped. No delim at all: error 9 and nothing
    // appended. An empty delim is an invalid argument (5).
    static void strParse(const QString &ComDelDat, const QString &delim);
    // As strParse, but a one-character ComDelDat is appended whole.
    static void strParse1(const QString &ComDelDat, const QString &delim);

private:
    QString m_WorkingString;
};
