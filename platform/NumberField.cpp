#include "NumberField.h"

#include "platform/MsgBox.h"
#include "platform/UserText.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTimer>
#include <QValidator>

#include <utility>

namespace {

// The shape of a number only: how many digits fit is the format's business,
// told when the entry ends rather than by dropping keys. A "," becomes "."
// however it comes in (typed, pasted, dropped).
class NumberShape : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        Q_UNUSED(pos);
        input.replace(QLatin1Char(','), QLatin1Char('.'));
        static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("-?\\d*(\\.\\d*)?")));
        // Acceptable, also "-" or ".": the end of the entry says what is no number.
        return shape.match(input).hasMatch() ? Acceptable : Invalid;
    }
};

// Ends the entries being typed before a command of their window acts. While
// a number field holds an entry (or just refused one), one filter on the
// application looks at what gives a command: a press on a button, a
// shortcut (a button's Alt letter, an action's or a QShortcut's keys), a
// menu entry chosen by the mouse or the keyboard. The entries of the window
// end first; a refused one eats the command.
class EntryGuard : public QObject
{
public:
    static EntryGuard &instance()
    {
        static EntryGuard guard;
        return guard;
    }

    void started(NumberField *field)
    {
        if (!m_pending.contains(field))
            m_pending.append(field);
        update();
    }

    void ended(NumberField *field)
    {
        m_pending.removeAll(field);
        update();
    }

    // A refusal: until the input being handled is done, the window's
    // commands do not run (the click whose focus change ended the entry).
    void refused(QWidget *window)
    {
        m_vetoed = window;
        update();
        QTimer::singleShot(0, this, [this, w = QPointer<QWidget>(window)] {
            if (m_vetoed == w) {
                m_vetoed = nullptr;
                update();
            }
        });
    }

    bool endEntries(QWidget *window)
    {
        if (!window)
            return true;
        if (m_vetoed && m_vetoed == window)
            return false;
        const QList<QPointer<NumberField>> pending = m_pending;
        for (const QPointer<NumberField> &f : pending) {
            if (f && f->window() == window && !f->EndEntry())
                return false;
        }
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        QWidget *window = nullptr;
        QMenu *menu = nullptr;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (auto *button = qobject_cast<QAbstractButton *>(watched)) {
                if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && button->isEnabled())
                    window = button->window();
            }
            break;
        case QEvent::Shortcut:
            if (auto *button = qobject_cast<QAbstractButton *>(watched)) {
                window = button->window();
            } else if (auto *shortcut = qobject_cast<QShortcut *>(watched)) {
                if (QWidget *owner = qobject_cast<QWidget *>(shortcut->parent()))
                    window = owner->window();
            } else if (qobject_cast<QAction *>(watched)) {
                window = QApplication::activeWindow();
            }
            break;
        case QEvent::MouseButtonRelease:
            if ((menu = qobject_cast<QMenu *>(watched))) {
                const QAction *a = menu->actionAt(static_cast<QMouseEvent *>(event)->position().toPoint());
                if (isCommand(a))
                    window = QApplication::activeWindow();
            }
            break;
        case QEvent::KeyPress:
            if ((menu = qobject_cast<QMenu *>(watched))) {
                const int key = static_cast<QKeyEvent *>(event)->key();
                if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
                    && isCommand(menu->activeAction()))
                    window = QApplication::activeWindow();
            }
            break;
        default:
            break;
        }
        if (!window || endEntries(window))
            return false;
        if (menu) {
            while (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        }
        return true;
    }

private:
    static bool isCommand(const QAction *a)
    {
        return a && a->isEnabled() && !a->menu() && !a->isSeparator();
    }

    // Filters only while there is something to end or a refusal to keep.
    void update()
    {
        m_pending.removeAll(nullptr);
        const bool wanted = !m_pending.isEmpty() || m_vetoed;
        if (wanted == m_installed)
            return;
        m_installed = wanted;
        if (wanted)
            QCoreApplication::instance()->installEventFilter(this);
        else
            QCoreApplication::instance()->removeEventFilter(this);
    }

    QList<QPointer<NumberField>> m_pending;
    QPointer<QWidget> m_vetoed;
    bool m_installed = false;
};

}

NumberField::NumberField(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new NumberShape(this));
    SetDisplayFormat(QStringLiteral("######.##"));
    // textEdited comes before textChanged, for the user's changes only.
    connect(this, &QLineEdit::textEdited, this, [this] { m_typed = true; });
    connect(this, &QLineEdit::textChanged, this, &NumberField::onTextChanged);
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

bool NumberField::tidy()
{
    if (m_refusing || m_popupFocusOut)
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
        EntryGuard::instance().refused(window());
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
    QLineEdit::keyPressEvent(event);
    // Enter ended an entry that was refused: the window's default button
    // does not act on the value the user has just been told about.
    if (m_refused && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        event->accept();
}

void NumberField::focusOutEvent(QFocusEvent *event)
{
    const bool popup = event->reason() == Qt::PopupFocusReason;
    {
        const QScopedValueRollback<bool> pending(m_popupFocusOut, popup);
        QLineEdit::focusOutEvent(event);
    }
    // Leaving the field ends the entry (also where the line edit tells
    // nothing of it).
    if (!popup)
        tidy();
}
