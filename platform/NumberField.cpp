#include "NumberField.h"

#include "platform/MsgBox.h"
#include "platform/UserText.h"

#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <utility>

NumberField::NumberField(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The shape of a number only: how many digits fit is the format's
    // business, told when the entry ends rather than by dropping keys.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*(\\.\\d*)?")), this));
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
    return m_entered && !NumberFits(text(), m_format) ? keptText() : text();
}

void NumberField::SetText(const QString &text)
{
    double v = 0;
    setText(ParseNumberText(text, &v) ? FormatNumber(v, m_format) : QString());
}

QString NumberField::keptText() const
{
    return m_keptNull ? QString() : FormatNumber(m_keptValue, m_format);
}

void NumberField::onTextChanged(const QString &text)
{
    const bool typed = std::exchange(m_typed, false);
    double v = 0;
    bool isNull = !ParseNumberText(text, &v);
    if (typed) {
        m_entered = true;
        if (!NumberFits(text, m_format)) {
            // Not a value of the field: it keeps the one it had.
            isNull = m_keptNull;
            v = m_keptValue;
        }
    } else {
        m_entered = false;
        m_keptNull = isNull;
        m_keptValue = isNull ? 0.0 : v;
    }
    if (isNull == m_null && (isNull || v == m_value))
        return;
    m_null = isNull;
    m_value = isNull ? 0.0 : v;
    emit ValueChanged();
}

void NumberField::tidy()
{
    if (m_refusing)
        return;
    if (m_entered && !NumberFits(text(), m_format)) {
        const QString refused = text().trimmed();
        const QScopedValueRollback<bool> refusing(m_refusing, true);
        m_refused = true;
        setText(keptText());
        const NumberFormat f = NumberFormat::parse(m_format);
        const QStringList values = {refused, QString::number(f.intDigits), QString::number(f.decimals)};
        MsgBox(UserText::key(f.decimals > 0 ? QStringLiteral("num1") : QStringLiteral("num2"), values).text(),
               MsgStyle::OKOnly | MsgStyle::Exclamation);
        return;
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
    m_entered = false;
    m_keptNull = m_null;
    m_keptValue = m_value;
}

void NumberField::keyPressEvent(QKeyEvent *event)
{
    if (event->text() == QStringLiteral(",")) {
        QKeyEvent dot(event->type(), Qt::Key_Period, event->modifiers(), QStringLiteral("."));
        QLineEdit::keyPressEvent(&dot);
        return;
    }
    m_refused = false;
    QLineEdit::keyPressEvent(event);
    // Enter ended an entry that was refused: the window's default button
    // does not act on the value the user has just been told about.
    if (m_refused && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        event->accept();
}
