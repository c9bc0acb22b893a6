#include "ProgramDialog.h"

#include "platform/CommandGuard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QShortcutEvent>
#include <QTimer>
#include <QVector>

namespace {

// The held windows with the controls each leaves open; one filter on the
// application while there is any.
//
// The focus stays out of held controls: while a window is held, its held
// controls take no focus by Tab (nor by the focus a control passes on when
// it is disabled, which follows the Tab chain): their Tab focus is off
// until the window's last hold ends. A click's focus is undone (below).
class HeldInput : public QObject
{
public:
    struct Held {
        QPointer<QWidget> window;
        QList<QPointer<QWidget>> open;
    };
    // A control whose Tab focus a hold took, with the policy it had.
    struct TabStop {
        QPointer<QWidget> widget;
        Qt::FocusPolicy policy;
    };
    static Qt::FocusPolicy WithoutTab(Qt::FocusPolicy policy) { return Qt::FocusPolicy(policy & ~Qt::TabFocus); }

    static HeldInput &instance()
    {
        static HeldInput filter;
        return filter;
    }

    void add(QWidget *window, const QList<QWidget *> &open)
    {
        Held h{window, {}};
        for (QWidget *w : open)
            h.open << QPointer<QWidget>(w);
        if (m_held.isEmpty())
            QCoreApplication::instance()->installEventFilter(this);
        const bool first = !isHeld(window);
        m_held.append(h);
        if (first)
            takeTabStops(window);
    }

    // Ends one hold of the window; holds of windows that are gone go too.
    void remove(const QWidget *window)
    {
        for (int i = m_held.size() - 1; i >= 0; --i) {
            if (window && m_held.at(i).window == window) {
                m_held.removeAt(i);
                break;
            }
        }
        m_held.removeIf([](const Held &h) { return !h.window; });
        giveTabStopsBack();
        if (m_held.isEmpty())
            QCoreApplication::instance()->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return held(qobject_cast<const QWidget *>(watched));
        case QEvent::Shortcut:
            // A menu's or tool bar's shortcut reaches its action, not a widget.
            return held(QApplication::activeWindow());
        case QEvent::FocusOut:
            // (The style is told of focus changes too.)
            if (watched->isWidgetType() && static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
                m_focusBefore = static_cast<QWidget *>(watched);
            return false;
        case QEvent::FocusIn:
            return watched->isWidgetType() && focusByHeldClick(static_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event));
        default:
            return false;
        }
    }

private:
    bool isHeld(const QWidget *window) const
    {
        for (const Held &h : m_held)
            if (h.window == window)
                return true;
        return false;
    }

    void takeTabStops(QWidget *window)
    {
        for (QWidget *w : window->findChildren<QWidget *>()) {
            const Qt::FocusPolicy policy = w->focusPolicy();
            if (w->window() != window || !(policy & Qt::TabFocus) || !held(w))
                continue;
            m_tabStops.append({w, policy});
            w->setFocusPolicy(WithoutTab(policy));
        }
    }

    // The Tab focus of controls whose window is held no more comes back
    // (unless the window changed their policy meanwhile).
    void giveTabStopsBack()
    {
        for (qsizetype i = m_tabStops.size() - 1; i >= 0; --i) {
            const TabStop &t = m_tabStops.at(i);
            if (t.widget && isHeld(t.widget->window()))
                continue;
            if (t.widget && t.widget->focusPolicy() == WithoutTab(t.policy))
                t.widget->setFocusPolicy(t.policy);
            m_tabStops.removeAt(i);
        }
    }

    bool held(const QWidget *w) const
    {
        if (!w)
            return false;
        for (const Held &h : m_held) {
            if (!h.window || (w != h.window && !h.window->isAncestorOf(w)))
                continue;
            for (const QPointer<QWidget> &open : h.open) {
                if (open && (w == open || open->isAncestorOf(w)))
                    return false;
            }
            return true;
        }
        return false;
    }

    // A click moves the focus before its press reaches any filter: the
    // focus a click on a held control took goes back where it was.
    bool focusByHeldClick(QWidget *w, const QFocusEvent *event)
    {
        const QPointer<QWidget> before = m_focusBefore;
        m_focusBefore = nullptr;
        if (event->reason() != Qt::MouseFocusReason || !held(w))
            return false;
        if (before && before != w)
            before->setFocus(Qt::OtherFocusReason);
        else
            w->clearFocus();
        return true;
    }

    QVector<Held> m_held;
    QVector<TabStop> m_tabStops;
    QPointer<QWidget> m_focusBefore;   // what a click's focus change took the focus from
};

}

ProgramDialog::ProgramDialog(QWidget *parent)
    : QDialog(parent)
{
    CommandGuard::Install();
}

void ProgramDialog::setCancelButton(QAbstractButton *button)
{
    m_cancel = button;
}

void ProgramDialog::done(int result)
{
    if (inputHeld()) {
        if (deferClose())
            m_closeResult = result;
        return;
    }
    QDialog::done(result);
}

bool ProgramDialog::deferClose()
{
    if (m_closableHolds == 0)
        return false;
    if (!m_closePending) {
        m_closePending = true;
        stopRun();
    }
    return true;
}

void ProgramDialog::holdEnded()
{
    if (m_holds > 0 || !m_closePending)
        return;
    // Closed once the code that held the window has returned.
    QTimer::singleShot(0, this, [this] {
        if (!inputHeld() && m_closePending) {
            m_closePending = false;
            done(m_closeResult);
        }
    });
}

void ProgramDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject the window on Escape whatever it holds.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        // The cancel button is a command too: an entry being typed ends first.
        if (event->modifiers() == Qt::NoModifier && m_cancel && m_cancel->isVisible() && m_cancel->isEnabled()
            && CommandGuard::EndEntries(window()))
            m_cancel->click();
        return;
    }
    // So is the default button that Enter presses.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !CommandGuard::EndEntries(window())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ProgramDialog::closeEvent(QCloseEvent *event)
{
    if (inputHeld()) {
        if (deferClose())
            m_closeResult = QDialog::Rejected;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

InputHold::InputHold(ProgramDialog *window, const QList<QWidget *> &open, Closing closing)
    : m_window(window), m_closable(closing == CloseStopsRun)
{
    if (m_window) {
        ++m_window->m_holds;
        if (m_closable)
            ++m_window->m_closableHolds;
        HeldInput::instance().add(m_window, open);
    }
}

InputHold::~InputHold()
{
    HeldInput::instance().remove(m_window);
    if (m_window) {
        --m_window->m_holds;
        if (m_closable)
            --m_window->m_closableHolds;
        m_window->holdEnded();
    }
}
