#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// A text of the program for the user, shown in the program language and
// looked up when it is shown: a key of the MESSAGES section of the language
// files with the values of its %1, %2... (each a text of this kind), or a
// text that comes from outside the program and is shown as it stands (a
// name, a server's reply, the system's reason), marked as such with
// outside(), or a sequence of such parts. A QString never becomes one by
// itself, so that no text of the program's own reaches the screen without
// its key. The language files are read above this layer: the program
// installs the lookup (core/Langue.cpp). Without one, or when the language
// file has no text for a key, the English text of the built-in table is
// shown (EnglishText).
class UserText
{
public:
    UserText() = default;
    // The text of a key with the values of its %1, %2...
    static UserText key(const QString &key, const QList<UserText> &args = {});
    // ... whose values all come from outside (names, numbers, paths).
    static UserText key(const QString &key, const QStringList &values);
    // A text that comes from outside the program, shown as it stands: a
    // server's reply, a file or folder name, the system's reason for a
    // failure, a value the user typed. Never a text of the program's own.
    static UserText outside(const QString &text);
    // The end of a line ("\r\n", as the log writes it): no text of any
    // language.
    static UserText lineBreak();

    // The text now: in the program language, else in English.
    QString text() const;
    QString english() const;
    bool isEmpty() const { return m_parts.isEmpty(); }
    // The keys the text uses, its values' included.
    QStringList keys() const;

    UserText &operator+=(const UserText &other);
    friend UserText operator+(UserText a, const UserText &b) { return a += b; }

    // Where the texts of the keys come from ("" or blank: the English text).
    using Lookup = std::function<QString(const QString &key)>;
    static void setLookup(Lookup lookup);

private:
    explicit UserText(const QString &outside);
    struct Part {
        QString plain;
        QString key;
        QList<UserText> args;
    };
    QString resolve(bool english) const;
    QList<Part> m_parts;
};

// "<text>: <detail>", the colon as the program language writes it.
UserText Detailed(const UserText &text, const UserText &detail);

// The built-in English text of a key; "" for a key the table does not hold.
QString EnglishText(const QString &key);
// Every key of the built-in table, in its order.
QStringList EnglishTextKeys();
// The text with each %1 ... %9 replaced by the value of that number (one
// pass: a value that holds "%2" stays as it is). A number without a value
// stays as written.
QString FillPlaceholders(const QString &text, const QStringList &values);
