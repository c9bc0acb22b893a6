#pragma once

#include <QString>
#include <QVector>

class QWidget;

// Window translation. The window's "Tag" property names its section of the
// program-language file (always sLangueProgramme, also while the web shop
// generator is open). Controls are taken in creation order; windows nested
// in the window (another QDialog or QMainWindow below it) are left to
// translate themselves.
//
//   window caption            key "0", applied always (a missing key blanks it)
//   QLabel, QGroupBox, QPushButton, QCheckBox, QRadioButton
//                             key = the control's "Tag" property (skipped when empty)
//   QMenu, QAction of a menu  key = objectName (tool-bar buttons: none)
//   ButtonBar                 "H_<h>" headers, "H_<h>_I_<i>" items (from 1)
//   QTabWidget                "<objectName>_<t>" for each visible tab t (from 0);
//                             afterwards tab 0 is shown
//   SpreadGrid                "<objectName>_<c>" header of column c (from 1)
//
// A text that is blank (IsBlankText) is not applied to a control;
// the text applied is the text as read, untrimmed. Other widgets (text
// boxes, combo boxes...) are never touched.
void TraduireFenetre(QWidget *fenetre);

// The keys TraduireFenetre reads for a window as it stands (its Tag's
// section; visible tabs only), in the same order; each tab widget is left
// showing tab 0, as after a translation.
struct TranslationKey {
    QString section;
    QString key;
    bool shown = true;   // false: the header of a hidden grid column
};
QVector<TranslationKey> TranslationKeys(QWidget *fenetre);

// True when the text is empty once its leading and trailing spaces are gone.
// Only spaces count: a tab or a no-break space is text.
bool IsBlankText(const QString &texte);

// The older translator of the splash window: texts from the numbered string
// table (core/StringTable.h) by the number held in a Tag, caption or
// tooltip; every control takes the window's font first. A number the table
// does not hold changes nothing.
void TraduireFenetreRes(QWidget *fenetre);
