#pragma once

class QWidget;

// The entries being typed in a window end before any of its commands acts,
// however the command is given: a button clicked (also one that takes no
// focus) or pressed by its shortcut (Alt and its letter), Enter for the
// default button, Escape for a cancel button, an action's or a QShortcut's
// keys, a menu entry chosen by a click, by Enter or by its underlined
// letter. They end as leaving them ends them: a grid cell being edited takes
// its text, an editable list takes the entry its typed text names, a number
// field's entry is tidied or refused. A refused entry (its window says why)
// stops the command. A menu that opens ends nothing, and the own menu of an
// entry (a right click into it) edits the entry: its entries are no
// commands.
//
// One filter on the application, installed by the dialog base and by the
// number field; it holds for every window, also one added later.
class CommandGuard
{
public:
    // Installs the filter (once).
    static void Install();

    // Ends the entries being typed in the window; false when one was
    // refused, now or by the input being handled (the click whose focus
    // change ended it): the command that asks must not run.
    static bool EndEntries(QWidget *window);

    // An entry of the window was refused: until the input being handled is
    // done, the window's commands do not run.
    static void EntryRefused(QWidget *window);
};
