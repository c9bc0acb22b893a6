#pragma once

// The control makers of the windows: each makes one control as a child of
// the parent, named like the window's member (objectName), and places it
// when a geometry is given (windows laid out by a layout pass none). A
// caption or a button also gets its design-time text and its "Tag", by
// which the window's translation finds its text (core/Traduction.h).

#include "core/CaptionedControl.h"

#include <QRect>
#include <QString>

class NumberField;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ControlMakers {
void place(QWidget *control, const QRect &geometry);
}

// Any control, named and (with a geometry) placed.
template <class Control>
Control *Named(QWidget *parent, const char *name, const QRect &geometry = QRect())
{
    auto *control = new Control(parent);
    control->setObjectName(QString::fromLatin1(name));
    ControlMakers::place(control, geometry);
    return control;
}

// A caption (a label) with its text and Tag.
QLabel *Label(QWidget *parent, const char *name, const QString &text, const char *tag,
              const QRect &geometry = QRect());

// A command button with its text and, when given, its Tag. It never becomes
// the window's default button by taking the focus: Enter presses only the
// button the window makes its default.
QPushButton *Button(QWidget *parent, const char *name, const QString &text, const char *tag = nullptr,
                    const QRect &geometry = QRect());

// A text entry field.
QLineEdit *Field(QWidget *parent, const char *name, const QRect &geometry = QRect());
// A text entry field that shows "*" for each character.
QLineEdit *PasswordField(QWidget *parent, const char *name, const QRect &geometry = QRect());

// A number entry field with its number format (see platform/NumberFormat.h).
NumberField *NumberInput(QWidget *parent, const char *name, const QRect &geometry = QRect(),
                         const QString &format = QStringLiteral("######.##"));

// A drop-down list. ChooseOnly: an entry can only be chosen. Typed: a text
// can be typed too, and a typed text never becomes an entry (the keys kept
// beside the entries would no longer pair with them).
enum class ListTyping { ChooseOnly, Typed };
QComboBox *DropDownList(QWidget *parent, const char *name, const QRect &geometry = QRect(),
                        ListTyping typing = ListTyping::ChooseOnly);
