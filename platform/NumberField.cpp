#include "NumberField.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

NumberField::NumberField(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetDisplayFormat(QStringLiteral("######.##"));
    connect(this, &QLineEdit::textChanged, this, &NumberField::onTextChanged);
    connect(this, &QLineEdit::editingFinished, this, &NumberField::tidy);
}

void NumberField::SetDisplayFormat(const QString &pattern)
{
    m_format = pattern;
    const NumberFormat f = NumberFormat::parse(pattern);
    const QString whole = f.intDigits > 0 ? QStringLiteral("\\d{0,%1}").arg(f.intDigits) : QStringLiteral("\\d*");
    const QString part = f.decimals > 0 ? QStringLiteral("(\\.\\d{0,%1})?").arg(f.decimals) : QString();
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?") + whole + part), this));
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

void NumberField::SetText(const QString &text)
{
    double v = 0;
    setText(ParseNumberText(text, &v) ? FormatNumber(v, m_format) : QString());
}

void NumberField::onTextChanged(const QString &text)
{
    double v = 0;
    const bool isNull = !ParseNumberText(text, &v);
    if (isNull == m_null && (isNull || v == m_value))
        return;
    m_null = isNull;
    m_value = isNull ? 0.0 : v;
    emit ValueChanged();
}

void NumberField::tidy()
{
    if (m_null) {
        if (!text().isEmpty())
            setText(QString());
        return;
    }
    const QString shown = FormatNumber(m_value, m_format);
    if (shown != text())
        setText(shown);
}

void NumberField::keyPressEvent(QKeyEvent *event)
{
    if (event->text() == QStringLiteral(",")) {
        QKeyEvent dot(event->type(), Qt::Key_Period, event->modifiers(), QStringLiteral("."));
        QLineEdit::keyPressEvent(&dot);
        return;
    }
    QLineEdit::keyPressEvent(event);
}
