/*
 * Builds the windows' controls on two templates, CaptionedControl and Named, then sets what each
 * kind needs on top. The parent passed in owns the new control under Qt's parent-child rule, so a
 * caller keeps the pointer without deleting it.
 */
#include "Controls.h"

#include "platform/NumberField.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void ControlMakers::place(QWidget *control, const QRect &geometry)
{
    // A default QRect() has zero width and height and is not valid, so the control keeps its
    // position for a layout to decide.
    if (geometry.isValid())
        control->setGeometry(geometry);
}

QLabel *Label(QWidget *parent, const char *name, const QString &text, const char *tag, const QRect &geometry)
{
    auto *label = CaptionedControl<QLabel>(parent, name, text, tag);
    ControlMakers::place(label, geometry);
    return label;
}

QPushButton *Button(QWidget *parent, const char *name, const QString &text, const char *tag,
                    const QRect &geometry)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    if (tag)
        button->setProperty("Tag", QString::fromLatin1(tag));
    // Qt makes a push button inside a QDialog auto-default, so without this the focused button
    // would take Enter.
    button->setAutoDefault(false);
    ControlMakers::place(button, geometry);
    return button;
}

QLineEdit *Field(QWidget *parent, const char *name, const QRect &geometry)
{
    return Named<QLineEdit>(parent, name, geometry);
}

QLineEdit *PasswordField(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *field = Field(parent, name, geometry);
    field->setEchoMode(QLineEdit::Password);
    return field;
}

NumberField *NumberInput(QWidget *parent, const char *name, const QRect &geometry, const QString &format)
{
    auto *field = Named<NumberField>(parent, name, geometry);
    field->SetDisplayFormat(format);
    return field;
}

QComboBox *DropDownList(QWidget *parent, const char *name, const QRect &geometry, ListTyping typing)
{
    auto *list = Named<QComboBox>(parent, name, geometry);
    list->setEditable(typing == ListTyping::Typed);
    // An editable QComboBox by default adds the typed text at the bottom on Enter, which would
    // leave an entry without a key.
    if (typing == ListTyping::Typed)
        list->setInsertPolicy(QComboBox::NoInsert);
    return list;
}
