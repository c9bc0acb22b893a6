#pragma once

#include "platform/UserMessage.h"

#include <QString>
#include <QVector>
#include <functional>

class QWidget;

// Every message box of the program goes through MsgBox(), and only window
// code calls it (logic throws AppError or returns UserMessages). In the
// program it shows a QMessageBox; tests install an answerer that records each
// box and answers it without showing anything, so no test ever blocks on a
// dialog.

// The title of boxes that give none of their own.
QString ApplicationTitle();

// Shows a message box; returns the button the user pressed (MsgAnswer).
// An empty title gives the application title.
int MsgBox(const QString &text, int style = MsgStyle::OKOnly, const QString &title = QString());

// MsgBox() for a box that a handler may open in the middle of work that
// runs beneath it (an FTP call: NestedWait): then the box opens
// window-modal over `parent` and MsgBoxThen returns at once, so that the
// work goes on, and `then` gets the answer when the box closes. Otherwise
// it is MsgBox(), and `then` runs before the return. The seam answers both
// alike.
void MsgBoxThen(QWidget *parent, const QString &text, int style, const QString &title,
                std::function<void(int answer)> then = {});

// The standard beep (the sound that comes before some messages).
void Beep();

struct MessageBoxRecord {
    QString kind;   // "msgbox" for MsgBox(); other kinds for the program's own small windows
    QString title;
    QString text;
    int style = 0;
};

namespace MessageBoxSeam {
using Answerer = std::function<int(const MessageBoxRecord &)>;
// Installs an answerer; nullptr restores real boxes.
void install(Answerer answerer);
// The answerer installed now (empty when none).
Answerer current();
bool installed();
// Hands a box to the answerer when one is installed. Returns true and sets
// *answer when the answerer took it; false means "show it for real".
bool offer(const MessageBoxRecord &box, int *answer);
}

// The first button of a style's button set: the answer a recorder gives when
// the test scripted none.
int DefaultAnswer(int style);
