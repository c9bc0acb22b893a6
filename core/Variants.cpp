/*
 * Sorts the content of a QVariant into one Kind, and on that sorting builds the text form of a
 * value; the elements of arrays and collections are unpacked separately, straight from the stored
 * type. Nothing here keeps state. A type added to the mapping has to be made known to kindOf
 * before textOf can write it, and to elementsOf if it holds elements.
 */
#include "Variants.h"

#include "platform/AppError.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

namespace Variants {

Kind kindOf(const QVariant &value)
{
    if (!value.isValid())
        return Kind::Empty;
    const QMetaType type = value.metaType();
    // The flag covers a pointer to any QObject class, also when it is nullptr, so "no object" is
    // an Object and not Null.
    if (type.flags() & QMetaType::PointerToQObject)
        return Kind::Object;
    switch (type.id()) {
    case QMetaType::Nullptr:
        return Kind::Null;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Number;
    case QMetaType::Bool:
        return Kind::Boolean;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return Kind::Date;
    case QMetaType::QString:
        return Kind::Text;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return Kind::Array;
    default:
        break;
    }
    // These types get their ids at run time, so they cannot be case labels and are compared as
    // metatypes instead.
    if (type == QMetaType::fromType<VariantArray>())
        return Kind::Array;
    if (type == QMetaType::fromType<VariantCollection>())
        return Kind::Collection;
    if (type == QMetaType::fromType<ErrorMarker>())
        return Kind::Error;
    if (type == QMetaType::fromType<InterfaceRef>())
        return Kind::Interface;
    // RecordValue has no test of its own: it arrives here with every type not recognised above, a
    // QByteArray for example.
    return Kind::Record;
}

bool elementsOf(const QVariant &value, Elements *out)
{
    const QMetaType type = value.metaType();
    if (type.id() == QMetaType::QVariantList) {
        *out = Elements{0, value.toList(), true};
        return true;
    }
    if (type.id() == QMetaType::QStringList) {
        QVariantList items;
        for (const QString &s : value.toStringList())
            items << s;
        *out = Elements{0, items, false};
        return true;
    }
    if (type == QMetaType::fromType<VariantArray>()) {
        const auto a = value.value<VariantArray>();
        *out = Elements{a.lowerBound, a.elements, a.variantElements};
        return true;
    }
    if (type == QMetaType::fromType<VariantCollection>()) {
        *out = Elements{1, value.value<VariantCollection>().items, true};
        return true;
    }
    // *out is left untouched here, so a caller must test the result before reading it.
    return false;
}

QString textOf(const QVariant &value)
{
    switch (kindOf(value)) {
    case Kind::Empty:
        return QString();
    case Kind::Null:
        return QStringLiteral("NULL");
    case Kind::Text:
        return value.toString();
    case Kind::Boolean:
        return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case Kind::Number:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 comes out as "0.3".
        if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float)
            return QString::number(value.toDouble(), 'g', 15);
        return value.toString();
    case Kind::Date:
        if (value.metaType().id() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        if (value.metaType().id() == QMetaType::QTime)
            return value.toTime().toString(QStringLiteral("HH:mm:ss"));
        {
            const QDateTime dt = value.toDateTime();
            // Midnight counts as no time of day: the date stands alone, while one second later
            // adds " 00:00:01".
            if (dt.time() == QTime(0, 0))
                return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
            return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        }
    default:
        break;
    }
    throw AppError(ErrorNumbers::TypeMismatch);
}

}
