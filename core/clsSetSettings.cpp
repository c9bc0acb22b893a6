/*
 * Gives text access to one registry location through a read path and a write path that share
 * LocationPath. ReadEntry goes through GetKeyValue, which probes the type of a value before
 * fetching it; WriteEntry goes through SetKeyValue, which creates the key before writing. Each of
 * the four catches AppError itself and leaves it to keepFailure, so exceptions of that type do not
 * reach the caller but pile up in m_messages until clearMessages.
 */
#include "clsSetSettings.h"

#include "core/Variants.h"
#include "platform/AppError.h"

using namespace Registry;

void clsSetSettings::Class_Initialize()
{
    m_RootKey = HKEY_LOCAL_MACHINE;
    m_MainBranch = QStringLiteral("SOFTWARE");
    m_RegBase.clear();
    m_Program.clear();
    m_Section = QStringLiteral("Settings");
}

QString clsSetSettings::LocationPath() const
{
    // Only one trailing separator is dropped, the one an empty Section leaves; empty middle parts
    // keep theirs.
    QString path = m_MainBranch + QLatin1Char('\\') + m_RegBase + QLatin1Char('\\') + m_Program
                   + QLatin1Char('\\') + m_Section;
    if (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    return path;
}

QString clsSetSettings::ReadEntry(const QString &strEntry, const QString &strDefault)
{
    try {
        // GetKeyValue swallows its own failures and returns an invalid value, which ends in
        // strDefault; the catch below answers only for a failure raised here, and then gives an
        // empty text instead.
        const QString text = Variants::textOf(GetKeyValue(m_RootKey, LocationPath(), strEntry));
        return text.isEmpty() ? strDefault : text;
    } catch (const AppError &e) {
        keepFailure(e, QStringLiteral("ReadEntry"));
        return QString();
    }
}

void clsSetSettings::WriteEntry(const QString &strEntry, const QString &strValue)
{
    try {
        SetKeyValue(m_RootKey, LocationPath(), strEntry, strValue, REG_SZ);
    } catch (const AppError &e) {
        keepFailure(e, QStringLiteral("WriteEntry"));
    }
}

QVariant clsSetSettings::GetKeyValue(Registry::RootKey root, const QString &path, const QString &name)
{
    try {
        if (!keyExists(root, path))
            return QVariant();
        quint32 type = REG_NONE;
        int size = 0;
        // A call without a buffer learns the type first. MoreData counts as found, since it only
        // says the data did not fit.
        const long asked = queryValue(root, path, name, &type, nullptr, 0, &size);
        if (asked != Success && asked != MoreData)
            return QVariant();
        QByteArray data;
        if (type == REG_SZ) {
            if (queryValue(root, path, name, &type, &data) != Success)
                return QVariant();
            return textOfData(data);
        }
        if (type == REG_DWORD) {
            // 4 bytes at most; a longer value reads as nothing.
            if (queryValue(root, path, name, &type, &data, 4) != Success)
                return QVariant();
            return int(numberOfData(data));
        }
        return QVariant();
    } catch (const AppError &e) {
        keepFailure(e, QStringLiteral("GetKeyValue"));
        return QVariant();
    }
}

void clsSetSettings::SetKeyValue(Registry::RootKey root, const QString &path, const QString &name,
                                 const QString &value, quint32 type)
{
    try {
        createKey(root, path);
        setValue(root, path, name, type, textData(value));
    } catch (const AppError &e) {
        keepFailure(e, QStringLiteral("SetKeyValue"));
    }
}

void clsSetSettings::keepFailure(const AppError &e, const QString &member)
{
    m_messages << UserMessage::box(QStringLiteral("Error: ") + QString::number(e.number()) + QStringLiteral(". ")
                                       + e.description(),
                                   MsgStyle::OKOnly, member);
}
