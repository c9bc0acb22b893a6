#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class TestEnv;

// The session every window below expects: ADMIN logged in in French on the
// test catalogue, with the product fixture and the shop information loaded.
void OpenWindowSession(TestEnv &env);

// Every translated window of the program (and the main window), in each of
// its modes, with what its opener sets before it (in a window session).
struct WindowOpener {
    QString className;
    QString mode;
    std::function<std::unique_ptr<QWidget>()> open;

    QString name() const { return (className + QLatin1Char(' ') + mode).trimmed(); }
};
QVector<WindowOpener> EveryTranslatedWindow();

// The dialogs of the program that are not translated (messages, the
// translation editor, the transfer questions, splash and closing windows);
// they are opened over `owner`, a translated window.
QVector<WindowOpener> EveryOtherDialog(QWidget *owner);

// The window classes declared in the program's sources that derive, directly
// or through other classes, from one of `bases`; a class that others derive
// from is no window of its own.
QStringList WindowClassesInTheSources(const QStringList &bases);
