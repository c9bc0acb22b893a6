#pragma once

// A small hierarchical store of typed values in place of the Windows
// registry: root keys, keys named by paths with "\" between the names
// (letter case ignored, kept as first written), and named values that hold
// a type number and bytes. It lives in one file of the user's settings
// folder (SettingsStore::rootFolder()) and every change is on disk before
// the call returns.
//
// Paths: "" is the root key itself; one trailing "\" is allowed; an empty
// name between two "\" or a leading "\" makes the path invalid, and so does
// a key name longer than 255 characters. Sub-keys enumerate in alphabetical
// order (letter case ignored), values in the order they were first written.
// Text values (REG_SZ) are UTF-8 bytes ending in one NUL.

#include <QByteArray>
#include <QString>

namespace Registry {

using RootKey = quint32;
constexpr RootKey HKEY_CLASSES_ROOT = 0x80000000u;
constexpr RootKey HKEY_CURRENT_USER = 0x80000001u;
constexpr RootKey HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr RootKey HKEY_USERS = 0x80000003u;
constexpr RootKey HKEY_CURRENT_CONFIG = 0x80000005u;

enum ValueType : quint32 {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_MULTI_SZ = 7,
    REG_QWORD = 11,
};

// Results of the store's operations (0 is success).
enum Status : long {
    Success = 0,
    FileNotFound = 2,      // no such key or value
    AccessDenied = 5,      // a key that still has sub-keys, or a root key
    InvalidHandle = 6,     // not a root key
    WriteFault = 29,       // the store file could not be written (or read)
    BadPathname = 161,
    MoreData = 234,        // the name or data does not fit the caller's room
    NoMoreItems = 259,
};

// The file the store lives in.
QString storeFile();

bool keyExists(RootKey root, const QString &path);
// Creates the key and its missing parents; keyClass is kept on a new key.
// *created tells whether the key was new.
long createKey(RootKey root, const QString &path, const QString &keyClass = QString(),
               bool *created = nullptr);
// Deletes a key that has no sub-keys.
long deleteKey(RootKey root, const QString &path);
// The index-th sub-key or value name; MoreData when it has room characters
// or more (room counts the terminator, as a name buffer would).
long enumKey(RootKey root, const QString &path, int index, int room, QString *name);
long enumValue(RootKey root, const QString &path, int index, int room, QString *name);
// A value's type and bytes. With room >= 0, data longer than room bytes
// gives MoreData (type and size still set, data left empty).
long queryValue(RootKey root, const QString &path, const QString &name, quint32 *type,
                QByteArray *data, int room = -1, int *size = nullptr);
// The key must exist.
long setValue(RootKey root, const QString &path, const QString &name, quint32 type,
              const QByteArray &data);
long deleteValue(RootKey root, const QString &path, const QString &name);

// Value bytes: a text as UTF-8 with its terminating NUL, and back (a missing
// terminator is no error); a 32-bit number as little-endian bytes (the
// first count of them), and back from at most 4 bytes.
QByteArray textData(const QString &text);
QString textOfData(QByteArray data);
QByteArray numberData(qint32 number, int count = 4);
qint32 numberOfData(const QByteArray &data);

}
