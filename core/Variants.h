#pragma once

// The utility classes take "any value" arguments the way the original's
// variant type did. Here they are QVariants, mapped like this:
//
//   empty (nothing assigned)      an invalid QVariant()
//   null                          QVariant::fromValue(nullptr)
//   number                        int, uint, qlonglong, qulonglong, double, float
//   Boolean                       bool
//   date / time                   QDate, QDateTime, QTime
//   text                          QString
//   array                         QVariantList (elements are variants, lower bound 0),
//                                 QStringList (text elements, lower bound 0), or
//                                 VariantArray (any lower bound; says whether its
//                                 elements are variants or of one fixed kind)
//   collection                    VariantCollection (items in order of addition)
//   object / no object            a QObject* (nullptr is "no object")
//   error or missing argument     ErrorMarker
//   user-defined record           RecordValue
//   plain interface reference     InterfaceRef
//
// Any other type stored in a QVariant counts as a user-defined record.

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

struct VariantArray {
    int lowerBound = 0;
    QVariantList elements;
    bool variantElements = true;   // false: an array of texts, numbers...
};

struct VariantCollection {
    QVariantList items;
};

// The error value of a failed function, or the marker of an omitted optional
// argument (number 448).
struct ErrorMarker {
    long number = 448;
};

struct RecordValue {
    QVariantMap fields;
};

struct InterfaceRef {
    const void *pointer = nullptr;
};

Q_DECLARE_METATYPE(VariantArray)
Q_DECLARE_METATYPE(VariantCollection)
Q_DECLARE_METATYPE(ErrorMarker)
Q_DECLARE_METATYPE(RecordValue)
Q_DECLARE_METATYPE(InterfaceRef)

namespace Variants {

enum class Kind {
    Empty,
    Null,
    Number,
    Boolean,
    Date,
    Text,
    Array,
    Collection,
    Object,     // an object, or no object
    Error,      // error or missing-argument marker
    Record,
    Interface,
};

Kind kindOf(const QVariant &value);

inline bool isText(const QVariant &value) { return kindOf(value) == Kind::Text; }

// The elements of an array or the items of a collection. Returns false for
// any other value.
struct Elements {
    int lowerBound = 0;
    QVariantList items;
    bool variantElements = true;
};
bool elementsOf(const QVariant &value, Elements *out);

// The text form of a value as it enters SQL text and messages: numbers in
// plain digits with "." as decimal point, Booleans -1 and 0 (as the
// catalogue stores them), dates dd/mm/yyyy, times hh:mm:ss, empty "",
// null "NULL". Arrays, collections, objects, markers and records have no
// text form: AppError 13 (type mismatch).
QString textOf(const QVariant &value);

// Convenience constructors.
inline QVariant null() { return QVariant::fromValue(nullptr); }
inline QVariant collection(const QVariantList &items) { return QVariant::fromValue(VariantCollection{items}); }
inline QVariant array(const QVariantList &elements, int lowerBound = 0, bool variantElements = true)
{
    return QVariant::fromValue(VariantArray{lowerBound, elements, variantElements});
}
inline QVariant missing() { return QVariant::fromValue(ErrorMarker{}); }

}
