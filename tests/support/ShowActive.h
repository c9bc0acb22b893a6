#pragma once

#include <QTest>
#include <QWidget>

// Shows the window and makes it the active one, as the user's window is, so
// that the keys typed reach its fields. False when it did not come up.
inline bool ShowActive(QWidget &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}
