#pragma once

#include <QString>
#include <QVector>

// Button sets, icons and modality of message boxes, combined with "|" (the
// values of the original's message-box styles).
namespace MsgStyle {
enum : int {
    OKOnly = 0,
    OKCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    DefaultButton2 = 256,
    DefaultButton3 = 512,
    SystemModal = 4096,
};
}

// Answers.
namespace MsgAnswer {
enum : int { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
}

// A message that logic hands back to the window that called it, for the
// window to show (logic never shows a box itself).
struct UserMessage {
    enum Kind {
        Box,      // a message box: text, style, title ("" = the program's title)
        Notice,   // the small message window after a beep: text alone
    };
    Kind kind = Box;
    QString text;
    int style = MsgStyle::OKOnly;
    QString title;

    static UserMessage box(const QString &text, int style = MsgStyle::OKOnly, const QString &title = QString())
    {
        return UserMessage{Box, text, style, title};
    }
    static UserMessage notice(const QString &text) { return UserMessage{Notice, text, MsgStyle::OKOnly, QString()}; }
};

using UserMessages = QVector<UserMessage>;
