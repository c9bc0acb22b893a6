#pragma once

// Reads and writes text entries at one settings location of the registry
// store: below RootKey, the key MainBranch\RegBase\Program\Section (built
// afresh from the current values by every read and write; an empty Section
// leaves the last "\" out). Store failures are not reported: ReadEntry then
// gives its default and WriteEntry writes nothing.

#include "platform/RegistryStore.h"
#include "platform/UserMessage.h"

#include <QString>
#include <QVariant>

class AppError;

class clsSetSettings
{
public:
    clsSetSettings() { Class_Initialize(); }

    QString MainBranch() const { return m_MainBranch; }
    void setMainBranch(const QString &strValue) { m_MainBranch = strValue; }
    QString Program() const { return m_Program; }
    void setProgram(const QString &strValue) { m_Program = strValue; }
    QString RegBase() const { return m_RegBase; }
    void setRegBase(const QString &strValue) { m_RegBase = strValue; }
    Registry::RootKey RootKey() const { return m_RootKey; }
    void setRootKey(Registry::RootKey eValue) { m_RootKey = eValue; }
    QString Section() const { return m_Section; }
    void setSection(const QString &strValue) { m_Section = strValue; }

    // The entry's text (a number as its decimal digits); strDefault when it
    // is missing or empty.
    QString ReadEntry(const QString &strEntry, const QString &strDefault);
    void WriteEntry(const QString &strEntry, const QString &strValue);

    // The key path of the location.
    QString LocationPath() const;

    // The failures met so far, each as the box a window shows for it: "Error: ",
    // the number, ". " and the description, titled with the member's name
    // ("ReadEntry", "WriteEntry", "GetKeyValue", "SetKeyValue").
    const UserMessages &messages() const { return m_messages; }
    void clearMessages() { m_messages.clear(); }

private:
    void Class_Initialize();
    void keepFailure(const AppError &e, const QString &member);
    // A text, an int, or an invalid QVariant() (nothing there).
    QVariant GetKeyValue(Registry::RootKey root, const QString &path, const QString &name);
    void SetKeyValue(Registry::RootKey root, const QString &path, const QString &name,
                     const QString &value, quint32 type);

    Registry::RootKey m_RootKey = Registry::HKEY_LOCAL_MACHINE;
    QString m_MainBranch;
    QString m_RegBase;
    QString m_Program;
    QString m_Section;
    UserMessages m_messages;
};
