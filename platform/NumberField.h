#pragma once

#include "platform/NumberFormat.h"

#include <QLineEdit>

// The number entry field: holds a number or nothing (ValueIsNull). It shows
// and accepts "." as decimal separator whatever the locale (a typed ","
// becomes "."), and only as many digits as its display format allows
// (see NumberFormat.h; "######.##" by default). The text is tidied to the
// format when editing ends.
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

    // The text the field shows; setting a text that is not a number empties
    // the field.
    QString Text() const { return text(); }
    void SetText(const QString &text);

signals:
    void ValueChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onTextChanged(const QString &text);
    void tidy();

    QString m_format;
    bool m_null = true;
    double m_value = 0.0;
};
