#include "NumberField.h"

#include "platform/CommandGuard.h"
#include "platform/MsgBox.h"
#include "platform/UserText.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QValidator>

#include <utility>

// What comes into the field. A key that is no part of a number is not
// taken. Text from elsewhere (pasted, dropped) is taken as the same text
// typed, without the blanks around it; when it makes no number it is not
// taken either: the line edit takes the change back itself, as it does for a
// key it refuses (the text, cursor, selection and undo history as just
// before), and the field tells it (noteRefusal). How many digits fit is the
// format's business, told when the entry ends. A "," becomes "." however it
// comes in.
class NumberField::Shape : public QValidator
{
public:
    explicit Shape(NumberField *field) : QValidator(field), m_field(field) {}

    State validate(QString &input, int &pos) const override
    {
        QString shaped = input;
        shaped.replace(QLatin1Char(','), QLatin1Char('.'));
        // Acceptable, also "-" or ".": the end of the entry says what is no number.
        if (isNumberShape(shaped)) {
            input = shaped;
            return Acceptable;
        }
        if (m_field->m_typingKey)
            return Invalid;
        // A text given by code is taken as it is; text that came in is the
        // same text typed, without the blanks around it.
        qsizetype from = 0;
        qsizetype size = 0;
        if (!m_field->insertion(shaped, &from, &size))
            return Acceptable;
        const QString part = shaped.mid(from, size).trimmed();
        const QString typed = shaped.left(from) + part + shaped.mid(from + size);
        if (isNumberShape(typed)) {
            input = typed;
            pos = int(from + part.size());
            return Acceptable;
        }
        if (m_field->isValueText(typed))
            return Acceptable;
        // The box names what came in, when that alone is no number; else
        // the text it made.
        const QString came = input.mid(from, size).trimmed();
        m_field->noteRefusal(isNumberShapeAnySeparator(came) ? input.trimmed() : came);
        return Invalid;
    }

    // The number shape with "," for "." (as it comes in).
    static bool isNumberShapeAnySeparator(QString text)
    {
        return isNumberShape(text.replace(QLatin1Char(','), QLatin1Char('.')));
    }

    static bool isNumberShape(const QString &text)
    {
        static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("-?\\d*(\\.\\d*)?")));
        return shape.match(text).hasMatch();
    }

private:
    NumberField *m_field;
};

namespace {

// The number fields holding an entry, which the window's commands end
// first (see CommandGuard).
class EntryGuard
{
public:
    static EntryGuard &instance()
    {
        static EntryGuard guard;
        return guard;
    }

    void started(NumberField *field)
    {
        m_pending.removeAll(nullptr);
        if (!m_pending.contains(field))
            m_pending.append(field);
    }

    void ended(NumberField *field)
    {
        m_pending.removeAll(field);
        m_pending.removeAll(nullptr);
    }

    bool endEntries(QWidget *window)
    {
        if (!window)
            return true;
        const QList<QPointer<NumberField>> pending = m_pending;
        for (const QPointer<NumberField> &f : pending) {
            if (f && f->window() == window && !f->EndEntry())
                return false;
        }
        return true;
    }

private:
    QList<QPointer<NumberField>> m_pending;
};

}

NumberField::NumberField(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new Shape(this));
    CommandGuard::Install();
    SetDisplayFormat(QStringLiteral("######.##"));
    // textEdited comes before textChanged, for the user's changes only.
    connect(this, &QLineEdit::textEdited, this, [this] { m_typed = true; });
    connect(this, &QLineEdit::textChanged, this, &NumberField::onTextChanged);
    // Where text that comes in goes: at the cursor, or over the selection.
    connect(this, &QLineEdit::cursorPositionChanged, this, [this](int, int now) { m_shownCursor = now; });
    connect(this, &QLineEdit::selectionChanged, this,
            [this] { m_shownSelection = {selectionStart(), selectionLength()}; });
    connect(this, &QLineEdit::editingFinished, this, &NumberField::tidy);
}

void NumberField::SetDisplayFormat(const QString &pattern)
{
    m_format = pattern;
    if (!m_null)
        setText(FormatNumber(m_value, m_format));
}

void NumberField::SetValue(double value)
{
    setText(FormatNumber(value, m_format));
}

void NumberField::SetNull()
{
    setText(QString());
}

QString NumberField::Text() const
{
    return m_entered && !isValueText(text()) ? keptText() : text();
}

void NumberField::SetText(const QString &text)
{
    double v = 0;
    setText(ParseNumberText(text, &v) ? FormatNumber(v, m_format) : QString());
}

bool NumberField::EndEntry()
{
    return tidy();
}

bool NumberField::EndPendingEntries(QWidget *window)
{
    return EntryGuard::instance().endEntries(window);
}

bool NumberField::insertion(const QString &now, qsizetype *from, qsizetype *size) const
{
    // The part took the place of the text selected before, or went in at
    // the cursor.
    const QString &before = m_shownText;
    qsizetype start = m_shownCursor;
    qsizetype end = start;
    if (m_shownSelection.length > 0) {
        start = m_shownSelection.start;
        end = start + m_shownSelection.length;
    }
    const qsizetype kept = before.size() - (end - start);
    if (start < 0 || end > before.size() || now.size() < kept || !now.startsWith(QStringView(before).left(start))
        || !now.endsWith(QStringView(before).mid(end)))
        return false;
    *from = start;
    *size = now.size() - kept;
    return true;
}

bool NumberField::isValueText(const QString &text) const
{
    return text.trimmed().isEmpty() || (ParseNumberText(text, nullptr) && NumberFits(text, m_format));
}

QString NumberField::keptText() const
{
    return m_keptNull ? QString() : FormatNumber(m_keptValue, m_format);
}

void NumberField::setEntered(bool entered)
{
    if (m_entered == entered)
        return;
    m_entered = entered;
    if (entered)
        EntryGuard::instance().started(this);
    else
        EntryGuard::instance().ended(this);
}

void NumberField::onTextChanged(const QString &text)
{
    const bool typed = std::exchange(m_typed, false);
    // What the line edit took: a refusal noted meanwhile was for a text
    // that code gave after all.
    m_refusal.reset();
    m_shownText = text;
    double v = 0;
    bool isNull = !ParseNumberText(text, &v);
    if (typed) {
        setEntered(true);
        if (!isValueText(text)) {
            // Not a value of the field: it keeps the one it had.
            isNull = m_keptNull;
            v = m_keptValue;
        }
    } else {
        setEntered(false);
        m_keptNull = isNull;
        m_keptValue = isNull ? 0.0 : v;
    }
    if (isNull == m_null && (isNull || v == m_value))
        return;
    m_null = isNull;
    m_value = isNull ? 0.0 : v;
    emit ValueChanged();
}

void NumberField::noteRefusal(const QString &named)
{
    m_refusal = named;
    // Told once the change is taken back: at the end of the event that
    // brought the text (event()), or else (a paste chosen in the field's
    // menu) right after.
    QMetaObject::invokeMethod(this, &NumberField::tellRefusal, Qt::QueuedConnection);
}

void NumberField::tellRefusal()
{
    if (!m_refusal)
        return;
    const QString named = *std::exchange(m_refusal, std::nullopt);
    // The box takes the focus: that ends nothing, and an entry being typed
    // stays pending.
    const QPointer<NumberField> alive(this);
    m_telling = true;
    MsgBox(UserText::key(QStringLiteral("num3"), {named}).text(), MsgStyle::OKOnly | MsgStyle::Exclamation);
    if (alive)
        m_telling = false;
}

bool NumberField::event(QEvent *event)
{
    const bool handled = QLineEdit::event(event);
    // A drop is told once it is over (its source waits for the answer).
    if (event->type() != QEvent::Drop)
        tellRefusal();
    return handled;
}

void NumberField::contextMenuEvent(QContextMenuEvent *event)
{
    // The line edit's own menu; a paste chosen in it is told as soon as it
    // is refused (after the line edit's own handling of the entry).
    QMenu *menu = createStandardContextMenu();
    for (QAction *entry : menu->actions())
        connect(entry, &QAction::triggered, this, &NumberField::tellRefusal);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void NumberField::dropEvent(QDropEvent *event)
{
    const int cursor = cursorPosition();
    const int selStart = selectionStart();
    const int selLength = selectionLength();
    QLineEdit::dropEvent(event);
    if (!m_refusal)
        return;
    // Refused as a drop: the text stays where it was dragged from, and the
    // field as it was (the drop moved the cursor where it landed).
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
    if (selLength > 0 && cursor == selStart)
        setSelection(selStart + selLength, -selLength);
    else if (selLength > 0)
        setSelection(selStart, selLength);
    else
        setCursorPosition(cursor);
}

bool NumberField::tidy()
{
    if (m_refusing || m_keepPending)
        return true;
    if (m_entered && !isValueText(text())) {
        const QString refused = text().trimmed();
        const QScopedValueRollback<bool> refusing(m_refusing, true);
        m_refused = true;
        setText(keptText());
        const NumberFormat f = NumberFormat::parse(m_format);
        const QStringList values = {refused, QString::number(f.intDigits), QString::number(f.decimals)};
        const QString key = !ParseNumberText(refused, nullptr) ? QStringLiteral("num3")
            : f.decimals > 0                                   ? QStringLiteral("num1")
                                                               : QStringLiteral("num2");
        MsgBox(UserText::key(key, values).text(), MsgStyle::OKOnly | MsgStyle::Exclamation);
        CommandGuard::EntryRefused(window());
        return false;
    }
    if (m_null) {
        if (!text().isEmpty())
            setText(QString());
    } else {
        const QString shown = FormatNumber(m_value, m_format);
        if (shown != text())
            setText(shown);
    }
    // The entry ended: the next one starts from this value.
    setEntered(false);
    m_keptNull = m_null;
    m_keptValue = m_value;
    return true;
}

void NumberField::keyPressEvent(QKeyEvent *event)
{
    m_refused = false;
    {
        // A paste by its keys brings text from elsewhere; other keys type.
        const QScopedValueRollback<bool> typing(m_typingKey, !event->matches(QKeySequence::Paste));
        QLineEdit::keyPressEvent(event);
    }
    // Enter ended an entry that was refused: the window's default button
    // does not act on the value the user has just been told about.
    if (m_refused && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        event->accept();
}

void NumberField::inputMethodEvent(QInputMethodEvent *event)
{
    const QScopedValueRollback<bool> typing(m_typingKey, true);
    QLineEdit::inputMethodEvent(event);
}

void NumberField::focusOutEvent(QFocusEvent *event)
{
    // A menu that opens, the menu bar that takes the keys to open one (Alt
    // and a letter), or the box that tells of a refused paste leaves the
    // entry pending.
    const bool keep = event->reason() == Qt::PopupFocusReason || event->reason() == Qt::MenuBarFocusReason
        || m_telling;
    {
        const QScopedValueRollback<bool> pending(m_keepPending, keep);
        QLineEdit::focusOutEvent(event);
    }
    // Leaving the field ends the entry (also where the line edit tells
    // nothing of it).
    if (!keep)
        tidy();
}
