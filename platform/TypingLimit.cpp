#include "TypingLimit.h"

#include <QLineEdit>

namespace {

// Takes back an edit of the user that makes the text longer than the limit.
class TypingLimitGuard : public QObject
{
public:
    TypingLimitGuard(QLineEdit *edit, int maxChars) : QObject(edit), m_edit(edit), m_max(maxChars)
    {
        m_current = edit->text();
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) {
            m_previous = m_current;
            m_current = text;
        });
        connect(edit, &QLineEdit::textEdited, this, [this](const QString &text) {
            // The text before the edit, whichever of the two signals came first.
            const QString before = m_current == text ? m_previous : m_current;
            if (text.size() > m_max && text.size() > before.size()) {
                const int cursor = qMin(m_edit->cursorPosition(), before.size());
                m_edit->setText(before);
                m_edit->setCursorPosition(cursor);
            }
        });
    }

private:
    QLineEdit *m_edit;
    int m_max;
    QString m_previous;
    QString m_current;
};

}

void SetTypingLimit(QLineEdit *edit, int maxChars)
{
    new TypingLimitGuard(edit, maxChars);
}
