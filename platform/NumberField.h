#pragma once

#include "platform/NumberFormat.h"

#include <QLineEdit>

// The number entry field: holds a number or nothing (ValueIsNull). It shows
// and accepts "." as decimal separator whatever the locale (a typed ","
// becomes "."). The text is tidied to the display format when editing ends
// (see NumberFormat.h; "######.##" by default).
//
// The field never takes a value other than the one typed: the user types
// any digits, and an entry with more digits before or after the point than
// the format shows (NumberFits) is refused as a whole when editing ends: the
// field says so in a message box and goes back to the value it held before
// the entry (Enter that ends it then presses no default button). Until then
// the field keeps that value (Value, Text). Keys that
// are no part of a number are not taken. Values given by code are taken and
// shown whole, as FormatNumber shows them, even when they are wider.
//
// ValueChanged fires whenever the value (or its emptiness) changes: by the
// user's typing and also when code sets it (SetValue, SetText, setText,
// SetNull), inside the call, so handlers chain like the original's change
// events. Setting the same value again does not fire.
class NumberField : public QLineEdit
{
    Q_OBJECT

public:
    explicit NumberField(QWidget *parent = nullptr);

    QString DisplayFormat() const { return m_format; }
    void SetDisplayFormat(const QString &pattern);

    bool ValueIsNull() const { return m_null; }
    // The number; 0 when the field is empty.
    double Value() const { return m_null ? 0.0 : m_value; }
    // Shows the value in the display format.
    void SetValue(double value);
    void SetNull();

    // The text the field shows; while an entry that does not fit is being
    // typed, the text of the value the field keeps. Setting a text that is
    // not a number empties the field.
    QString Text() const;
    void SetText(const QString &text);

signals:
    void ValueChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onTextChanged(const QString &text);
    void tidy();
    QString keptText() const;

    QString m_format;
    bool m_null = true;
    double m_value = 0.0;
    // The value before the user's entry: given by code or by the last
    // entry that ended.
    bool m_keptNull = true;
    double m_keptValue = 0.0;
    bool m_typed = false;
    // The text shown was typed since the value was last given or an entry
    // ended.
    bool m_entered = false;
    bool m_refusing = false;
    bool m_refused = false;   // the last key ended an entry that was refused
};
