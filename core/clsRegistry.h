#pragma once

// Key and value operations on any key below any root key of the registry
// store (platform/RegistryStore.h). Holds no state: every member opens the
// key it needs and is done with it when it returns. Failures of the store
// come back only through the results (0 and an empty list, false, the
// default, or true from SaveValue); nothing is shown.
//
// Registry values are QVariants: QString for a text, int for a 32-bit
// number, QByteArray for bytes, and an invalid QVariant() for the empty
// result.

#include "platform/RegistryStore.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class clsRegistry
{
public:
    // The names of the key's sub-keys (values), in enumeration order; the
    // count. Stops at the first name of 255 characters or more.
    int EnumKeys(QStringList &asSubKeys, const QString &sKeyPath,
                 Registry::RootKey eKeyType = Registry::HKEY_CURRENT_USER);
    int EnumValues(QStringList &asValues, const QString &sKeyPath,
                   Registry::RootKey eKeyType = Registry::HKEY_CURRENT_USER);
    // Without sSubKey: the key with its whole tree. With sSubKey: that one
    // sub-key, only when it has no sub-keys of its own.
    bool DeleteKey(const QString &sKeyPath, const QString &sSubKey = QString(),
                   Registry::RootKey eKeyType = Registry::HKEY_CURRENT_USER);
    bool DeleteValue(const QString &sKeyPath, const QString &sValue,
                     Registry::RootKey eKeyType = Registry::HKEY_CURRENT_USER);
    QVariant LoadValue(const QString &sKeyPath, const QString &sItemName,
                       const QVariant &vDefault = QVariant(),
                       Registry::RootKey eKeyType = Registry::HKEY_CURRENT_USER);
    // A text is written as REG_SZ; anything else as a 32-bit integer, REG_DWORD
    // or (bSaveDWORDValue false) REG_BINARY of as many bytes as the value's
    // text form has characters, 4 at most. Returns true when saving FAILED.
    // A value that is neither a text nor a 32-bit integer raises AppError 13
    // (6 when out of range).
    bool SaveValue(const QString &sKeyPath, const QString &sItemName, const QVariant &vStoreValue,
                   Registry::RootKey eKeyType = Registry::HKEY_CURRENT_USER,
                   bool bSaveDWORDValue = true);
    bool KeyExists(const QString &sKeyPath,
                   Registry::RootKey eKeyType = Registry::HKEY_CURRENT_USER);

private:
    int Enumerate(bool keys, QStringList &names, const QString &sKeyPath, Registry::RootKey eKeyType);
    // 0, or the number of the failure it caught (result then = default).
    long ReadValue(Registry::RootKey root, const QString &path, const QString &name,
                   QVariant &result, const QVariant &vDefault);
};
