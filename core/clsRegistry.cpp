/*
 * Reads, writes, lists and deletes registry keys and values on top of low-level calls such as
 * keyExists, queryValue and setValue, whose status is compared with Success. LoadValue answers
 * with the caller's default when a value cannot be read, and the enumerations answer with an empty
 * list when the key is missing. Mind the results: DeleteKey and DeleteValue return true on
 * success, but SaveValue returns true on failure. SaveValue can also throw AppError, when a value
 * that is not text does not convert to a 32-bit number.
 */
#include "clsRegistry.h"

#include "core/Variants.h"
#include "platform/AppError.h"

#include <cmath>
#include <limits>

using namespace Registry;

namespace {

constexpr int kNameRoom = 255;
constexpr int kGrowth = 200;

QString withoutTrailingSeparator(QString path)
{
    // Only one backslash is taken off; DeleteKey adds its own when it joins a sub-key to the path.
    if (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    return path;
}

QString withoutLeadingSeparator(QString path)
{
    if (path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    return path;
}

// A value as a 32-bit integer, the way the original converted numbers
// (halves round to even).
qint32 toLong(const QVariant &value)
{
    using Variants::Kind;
    switch (Variants::kindOf(value)) {
    case Kind::Empty:
        return 0;
    case Kind::Boolean:
        return value.toBool() ? -1 : 0;
    case Kind::Number: {
        const int id = value.metaType().id();
        const qint64 low = std::numeric_limits<qint32>::min();
        const qint64 high = std::numeric_limits<qint32>::max();
        if (id == QMetaType::Double || id == QMetaType::Float) {
            // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
            const double d = std::nearbyint(value.toDouble());
            // Written as a negated range test so that NaN, which fails both comparisons, overflows
            // too.
            if (!(d >= double(low) && d <= double(high)))
                throw AppError(ErrorNumbers::Overflow);
            return qint32(d);
        }
        // Unsigned values are compared as unsigned: 4294967295 raises Overflow here and does not
        // turn into -1.
        if (id == QMetaType::ULongLong || id == QMetaType::ULong || id == QMetaType::UInt) {
            if (value.toULongLong() > quint64(high))
                throw AppError(ErrorNumbers::Overflow);
            return qint32(value.toULongLong());
        }
        const qint64 n = value.toLongLong();
        if (n < low || n > high)
            throw AppError(ErrorNumbers::Overflow);
        return qint32(n);
    }
    case Kind::Null:
        throw AppError(ErrorNumbers::InvalidUseOfNull);
    default:
        throw AppError(ErrorNumbers::TypeMismatch);
    }
}

}

int clsRegistry::Enumerate(bool keys, QStringList &names, const QString &sKeyPath, RootKey eKeyType)
{
    // Cleared before the key is looked for, so a missing key never leaves the caller's old names
    // in the list.
    names.clear();
    if (!keyExists(eKeyType, sKeyPath))
        return 0;
    // Room grows in steps, not one name at a time.
    names.reserve(kGrowth);
    for (int index = 0;; ++index) {
        QString name;
        const long status = keys ? enumKey(eKeyType, sKeyPath, index, kNameRoom, &name)
                                 : enumValue(eKeyType, sKeyPath, index, kNameRoom, &name);
        // Any status but Success ends the list, so a failure part way looks like the end and the
        // names read so far are kept.
        if (status != Success)
            break;
        // A name is cut at its first null character, which drops whatever the buffer holds after
        // the terminator.
        const int nul = int(name.indexOf(QChar(0)));
        names << (nul < 0 ? name : name.left(nul));
        if (names.size() % kGrowth == 0)
            names.reserve(names.size() + kGrowth);
    }
    names.squeeze();
    return int(names.size());
}

int clsRegistry::EnumKeys(QStringList &asSubKeys, const QString &sKeyPath, RootKey eKeyType)
{
    return Enumerate(true, asSubKeys, sKeyPath, eKeyType);
}

int clsRegistry::EnumValues(QStringList &asValues, const QString &sKeyPath, RootKey eKeyType)
{
    return Enumerate(false, asValues, sKeyPath, eKeyType);
}

bool clsRegistry::DeleteKey(const QString &sKeyPath, const QString &sSubKey, RootKey eKeyType)
{
    const QString path = withoutTrailingSeparator(sKeyPath);
    if (!keyExists(eKeyType, path))
        return false;
    // A named sub-key is handed to deleteKey directly, without the walk below that empties a key
    // first.
    if (!sSubKey.isEmpty()) {
        const QString sub = path.isEmpty() ? sSubKey : path + QLatin1Char('\\') + sSubKey;
        return deleteKey(eKeyType, sub) == Success;
    }
    QString first;
    // The index stays 0 because each deletion moves the next sub-key to the front: with B and C
    // under the key, B goes first and C is then found at 0.
    while (enumKey(eKeyType, path, 0, kNameRoom, &first) == Success) {
        const QString sub = path.isEmpty() ? first : path + QLatin1Char('\\') + first;
        // A sub-key that cannot go would come back for ever: stop there, and
        // the key itself then stays too.
        if (!DeleteKey(sub, QString(), eKeyType))
            break;
    }
    return deleteKey(eKeyType, path) == Success;
}

bool clsRegistry::DeleteValue(const QString &sKeyPath, const QString &sValue, RootKey eKeyType)
{
    const QString path = withoutTrailingSeparator(sKeyPath);
    if (!keyExists(eKeyType, path))
        return false;
    return deleteValue(eKeyType, path, sValue) == Success;
}

QVariant clsRegistry::LoadValue(const QString &sKeyPath, const QString &sItemName,
                                const QVariant &vDefault, RootKey eKeyType)
{
    if (!keyExists(eKeyType, sKeyPath))
        return vDefault;
    QVariant result;
    // The status is not needed: on each path ReadValue puts either the value or vDefault in
    // result.
    ReadValue(eKeyType, sKeyPath, sItemName, result, vDefault);
    return result;
}

long clsRegistry::ReadValue(RootKey root, const QString &path, const QString &name, QVariant &result,
                            const QVariant &vDefault)
{
    quint32 type = REG_NONE;
    int size = 0;
    // Type and size first, no data.
    const long asked = queryValue(root, path, name, &type, nullptr, 0, &size);
    // MoreData also means that the value exists, since no buffer was given to hold its data.
    if (asked != Success && asked != MoreData) {
        result = vDefault;
        return 0;
    }
    QByteArray data;
    if (type == REG_SZ || type == REG_BINARY) {
        const bool texte = type == REG_SZ;
        // A value without a single byte gives the default, and is the one case with a non-zero
        // status. An empty text written by SaveValue still has its terminator, so it does not end
        // here.
        if (size == 0) {
            result = vDefault;
            return ErrorNumbers::SubscriptOutOfRange;
        }
        if (queryValue(root, path, name, &type, &data) != Success) {
            result = vDefault;
            return 0;
        }
        // A text loses its terminator (a last character that is not one
        // stays); binary data comes back as it is.
        if (texte)
            result = textOfData(data);
        else
            result = data;
        return 0;
    }
    // Any other type is read as a 32-bit number, 4 bytes at most.
    if (queryValue(root, path, name, &type, &data, 4) != Success) {
        result = vDefault;
        return 0;
    }
    result = int(numberOfData(data));
    return 0;
}

bool clsRegistry::SaveValue(const QString &sKeyPath, const QString &sItemName, const QVariant &vStoreValue,
                            RootKey eKeyType, bool bSaveDWORDValue)
{
    const QString path = withoutLeadingSeparator(sKeyPath);
    const bool isText = Variants::isText(vStoreValue);
    if (!keyExists(eKeyType, path)) {
        // The class given to a new key follows the type the value is about to be stored with.
        const QString keyClass = isText ? QStringLiteral("REG_SZ")
                                 : bSaveDWORDValue ? QStringLiteral("REG_DWORD")
                                                   : QStringLiteral("REG_BINARY");
        if (createKey(eKeyType, path, keyClass) != Success)
            return true;
    }
    long status;
    if (isText) {
        // Stored bytes of the whole text and its terminator.
        status = setValue(eKeyType, path, sItemName, REG_SZ, textData(vStoreValue.toString()));
    } else {
        // The conversion comes after the key was created, so a value that makes toLong throw can
        // leave a new key without the value.
        const qint32 n = toLong(vStoreValue);
        if (bSaveDWORDValue) {
            status = setValue(eKeyType, path, sItemName, REG_DWORD, numberData(n));
        } else {
            // The byte count is the length of the value's text form, 4 at most: 7 gives 1, 300
            // gives 3, 123456 gives 4, and True, written "-1", gives 2. An empty value has no text
            // and gives 0.
            const int count = qMin(4, int(Variants::textOf(vStoreValue).size()));
            status = setValue(eKeyType, path, sItemName, REG_BINARY, numberData(n, count));
        }
    }
    return status != Success;
}

bool clsRegistry::KeyExists(const QString &sKeyPath, RootKey eKeyType)
{
    return keyExists(eKeyType, sKeyPath);
}
