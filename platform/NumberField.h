#pragma once

#include "platform/NumberFormat.h"

#include <QLineEdit>

#include <optional>

// The number entry field: holds a number or nothing (ValueIsNull). It shows
// and accepts "." as decimal separator whatever the locale (a "," typed or
// pasted becomes "."). The text is tidied to the display format when editing
// ends (see NumberFormat.h; "######.##" by default).
//
// The field never takes a value other than the one typed: the user types
// any digits, and an entry with more digits before or after the point than
// the format shows (NumberFits), or one that is no number at all ("-", "."),
// is refused as a whole when editing ends: the field says so in a message
// box and goes back to the value it held before the entry (Enter that ends
// it then presses no default button). Until then the field keeps that value
// (Value, Text). Keys that are no part of a number are not taken. Text that
// comes from elsewhere (pasted by Ctrl+V, the field's menu or a middle
// click, dropped) is taken as the same text typed, without the blanks around
// it (" 12,50 " is "12.50"); when it makes no number ("1 234,50", "abc") it
// is refused at once with the "no number" box naming it, and the field stays
// as it was just before: its text, cursor, selection and undo history (Ctrl+Z
// undoes the last typing), and an entry being typed stays pending (the box
// taking the focus ends nothing). A drop so refused is refused as a drop:
// the text stays where it was dragged from. Values given by code are taken
// and shown whole, as FormatNumber shows them, even when they are wider.
//
// An entry also ends before any command of its window acts, however the
// command is given: a button clicked or pressed by its shortcut (Alt and its
// letter), Escape for a cancel button, an action's shortcut, a menu entry
// chosen by a click, by Enter or by its underlined letter. A menu that opens
// (also by Alt and a letter of the menu bar) leaves the entry pending, and so
// does the field's own menu (a right click): its entries edit the field.
// When the entry is refused the command does not run. Readers take Text() or
// Value(), never the text on the screen.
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

    // Ends an entry being typed, as leaving the field does; false when it
    // was refused (the box was told and the field shows its value again).
    bool EndEntry();
    // Ends the entries being typed in the number fields of a window; false
    // when one was refused (CommandGuard::EndEntries ends every kind of
    // entry of a window).
    static bool EndPendingEntries(QWidget *window);

signals:
    void ValueChanged();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    class Shape;

    void onTextChanged(const QString &text);
    // Text pasted or dropped that makes no number, which the line edit does
    // not take: named is told in the box (tellRefusal).
    void noteRefusal(const QString &named);
    void tellRefusal();
    // Where the part that came in lies in the text now, against the text,
    // cursor and selection shown before; false when the text is no such
    // insertion.
    bool insertion(const QString &now, qsizetype *from, qsizetype *size) const;
    // Ends the entry; false when it was refused.
    bool tidy();
    void setEntered(bool entered);
    // A value of the field: empty, or a number that fits the format.
    bool isValueText(const QString &text) const;
    QString keptText() const;

    QString m_format;
    bool m_null = true;
    double m_value = 0.0;
    // The value before the user's entry: given by code or by the last
    // entry that ended.
    bool m_keptNull = true;
    double m_keptValue = 0.0;
    bool m_typed = false;
    // A key other than a paste is being typed.
    bool m_typingKey = false;
    // The text shown, its cursor and its selection, as the last change
    // left them.
    QString m_shownText;
    int m_shownCursor = 0;
    struct {
        int start = -1;
        int length = 0;
    } m_shownSelection;
    // The text shown was typed since the value was last given or an entry
    // ended.
    bool m_entered = false;
    bool m_refusing = false;
    bool m_refused = false;   // the last key ended an entry that was refused
    bool m_keepPending = false;   // a menu opened, or the box below: the entry stays pending
    std::optional<QString> m_refusal;   // a paste or drop refused, to be told
    bool m_telling = false;   // the box of a refused paste is up
};
