#include "CommandGuard.h"

#include "platform/NumberField.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>

#include <utility>

namespace {

// The entry that a letter typed into an open menu chooses, as the menu
// reads its keys: the one shown entry whose underlined letter it is (Alt or
// Shift may be held). A letter that several entries share only moves
// between them, and a menu that searches by the letters typed chooses
// nothing by one.
const QAction *entryOfLetter(const QMenu *menu, const QKeyEvent *key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    if ((modifiers != Qt::NoModifier && modifiers != Qt::AltModifier && modifiers != Qt::ShiftModifier)
        || key->text().size() != 1)
        return nullptr;
    if (modifiers == Qt::NoModifier && menu->style()->styleHint(QStyle::SH_Menu_KeyboardSearch, nullptr, menu))
        return nullptr;
    const char16_t letter = key->text().at(0).toUpper().unicode();
    const QAction *found = nullptr;
    int count = 0;
    for (QAction *a : menu->actions()) {
        if (menu->actionGeometry(a).isNull())
            continue;
        if ((QKeySequence::mnemonic(a->text())[0].toCombined() & 0xffff) == letter) {
            found = a;
            ++count;
        }
    }
    return count == 1 ? found : nullptr;
}

bool isEntryField(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
        || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

// The own menu of an entry field (its context menu, and the menus that open
// from it) edits the field's text: its entries are no commands.
bool isFieldsOwnMenu(const QMenu *menu)
{
    for (const QWidget *w = menu; w; w = w->parentWidget()) {
        if (isEntryField(w))
            return true;
        if (!qobject_cast<const QMenu *>(w))
            return false;
    }
    return false;
}

bool isCommand(const QAction *a)
{
    return a && a->isEnabled() && !a->menu() && !a->isSeparator();
}

// The cell being typed in takes its editor's text, as when the editor
// loses the focus: the editor that holds the window's focus, open on the
// current cell of its grid.
void endCellEntry(QWidget *window)
{
    QWidget *focus = window->focusWidget();
    for (QWidget *w = focus; w && w != window; w = w->parentWidget()) {
        auto *view = qobject_cast<QAbstractItemView *>(w);
        if (!view)
            continue;
        const QModelIndex index = view->currentIndex();
        QWidget *editor = view->indexWidget(index);
        QAbstractItemDelegate *delegate = view->itemDelegateForIndex(index);
        if (!editor || !delegate || (editor != focus && !editor->isAncestorOf(focus)))
            return;
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        return;
    }
}

// The text typed into the window's editable list that has the focus
// chooses the entry it names, as when the list loses the focus.
void endListEntry(QWidget *window)
{
    QWidget *focus = window->focusWidget();
    auto *list = qobject_cast<QComboBox *>(focus);
    if (!list && focus)
        list = qobject_cast<QComboBox *>(focus->parentWidget());
    if (!list || !list->lineEdit() || list->currentText() == list->itemText(list->currentIndex()))
        return;
    emit list->lineEdit()->editingFinished();
}

class Guard : public QObject
{
public:
    static Guard &instance()
    {
        static Guard guard;
        return guard;
    }

    void install()
    {
        if (m_installed)
            return;
        m_installed = true;
        QCoreApplication::instance()->installEventFilter(this);
    }

    void refused(QWidget *window)
    {
        m_vetoed = window;
        QTimer::singleShot(0, this, [this, w = QPointer<QWidget>(window)] {
            if (m_vetoed == w)
                m_vetoed = nullptr;
        });
    }

    bool vetoed(const QWidget *window) const { return m_vetoed && m_vetoed == window; }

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
            } else if (auto *pressed = qobject_cast<QMenu *>(watched)) {
                const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
                m_pressedIn = pressed->rect().contains(at) ? pressed : nullptr;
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
        case QEvent::MouseMove:
            if (auto *reached = qobject_cast<QMenu *>(watched)) {
                if (static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton)
                    m_pressedIn = reached;
            }
            break;
        case QEvent::MouseButtonRelease:
            // Only the release of a click on the menu chooses: not the one
            // of the click that opened it.
            if ((menu = qobject_cast<QMenu *>(watched)) && std::exchange(m_pressedIn, nullptr) == menu
                && !isFieldsOwnMenu(menu)) {
                const QAction *a = menu->actionAt(static_cast<QMouseEvent *>(event)->position().toPoint());
                if (isCommand(a))
                    window = QApplication::activeWindow();
            }
            break;
        case QEvent::KeyPress:
            if ((menu = qobject_cast<QMenu *>(watched)) && !isFieldsOwnMenu(menu)) {
                const auto *key = static_cast<QKeyEvent *>(event);
                const bool enter =
                    key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
                if (isCommand(enter ? menu->activeAction() : entryOfLetter(menu, key)))
                    window = QApplication::activeWindow();
            }
            break;
        default:
            break;
        }
        if (!window || CommandGuard::EndEntries(window))
            return false;
        if (menu) {
            while (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        }
        return true;
    }

private:
    bool m_installed = false;
    QPointer<QWidget> m_vetoed;
    // The menu a click began on (pressed, or reached with a button held).
    QPointer<QMenu> m_pressedIn;
};

}

void CommandGuard::Install()
{
    Guard::instance().install();
}

bool CommandGuard::EndEntries(QWidget *window)
{
    if (!window)
        return true;
    Guard &guard = Guard::instance();
    if (guard.vetoed(window))
        return false;
    endCellEntry(window);
    endListEntry(window);
    if (!NumberField::EndPendingEntries(window))
        return false;
    return !guard.vetoed(window);
}

void CommandGuard::EntryRefused(QWidget *window)
{
    Guard::instance().refused(window);
}
