/*
 * Holds a text as a list of parts, each either plain or a key with arguments, and builds the
 * string only when text or english is called. The same object can therefore be read in both
 * languages, and text follows whichever lookup is set at that moment. The lookup is one static
 * shared by all texts.
 */
#include "UserText.h"

namespace {

UserText::Lookup &lookup()
{
    static UserText::Lookup l;
    return l;
}

}

UserText::UserText(const QString &outside)
{
    m_parts.append(Part{outside, QString(), {}});
}

UserText UserText::outside(const QString &text)
{
    return UserText(text);
}

UserText UserText::lineBreak()
{
    return UserText(QStringLiteral("\r\n"));
}

// Values are wrapped as plain parts, so one that happens to equal a key is not translated.
UserText UserText::key(const QString &key, const QStringList &values)
{
    QList<UserText> args;
    args.reserve(values.size());
    for (const QString &v : values)
        args << outside(v);
    return UserText::key(key, args);
}

UserText UserText::key(const QString &key, const QList<UserText> &args)
{
    UserText t;
    t.m_parts.append(Part{QString(), key, args});
    return t;
}

QString UserText::text() const
{
    return resolve(false);
}

QString UserText::english() const
{
    return resolve(true);
}

QStringList UserText::keys() const
{
    QStringList out;
    for (const Part &p : m_parts) {
        if (!p.key.isEmpty())
            out << p.key;
        // Keys of nested arguments follow their own part's key, and repeats are kept.
        for (const UserText &a : p.args)
            out << a.keys();
    }
    return out;
}

UserText &UserText::operator+=(const UserText &other)
{
    m_parts.append(other.m_parts);
    return *this;
}

void UserText::setLookup(Lookup l)
{
    lookup() = std::move(l);
}

QString UserText::resolve(bool english) const
{
    QString out;
    for (const Part &p : m_parts) {
        if (p.key.isEmpty()) {
            out += p.plain;
            continue;
        }
        QString text;
        if (!english && lookup())
            text = lookup()(p.key);
        // No lookup, or a blank translation, falls back to the English text.
        if (text.trimmed().isEmpty())
            text = EnglishText(p.key);
        QStringList values;
        values.reserve(p.args.size());
        // Arguments resolve in the same language as the text around them.
        for (const UserText &a : p.args)
            values << a.resolve(english);
        out += FillPlaceholders(text, values);
    }
    return out;
}

UserText Detailed(const UserText &text, const UserText &detail)
{
    return UserText::key(QStringLiteral("join1"), {text, detail});
}

QString FillPlaceholders(const QString &text, const QStringList &values)
{
    QString out;
    out.reserve(text.size());
    // One pass, so inserted values are not scanned again: "%1-%2" with "a%2" and "b" gives
    // "a%2-b". Only one digit is read, and a number without a value stays as written.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('%') && i + 1 < text.size()) {
            const int n = text.at(i + 1).digitValue();
            if (n >= 1 && n <= values.size()) {
                out += values.at(n - 1);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}
