#pragma once

#include <QString>
#include <QVector>
#include <functional>

// Every message box of the program goes through MsgBox(). In the program it
// shows a QMessageBox; tests install an answerer that records each box and
// answers it without showing anything, so no test ever blocks on a dialog.

// Button sets, icons and modality, combined with "|" (the values of the
// original's message-box styles).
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

// The title of boxes that give none of their own.
QString TitreApplication();

// Shows a message box; returns the button the user pressed (MsgAnswer).
// An empty title gives the application title.
int MsgBox(const QString &text, int style = MsgStyle::OKOnly, const QString &title = QString());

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
bool installed();
// Hands a box to the answerer when one is installed. Returns true and sets
// *answer when the answerer took it; false means "show it for real".
bool offer(const MessageBoxRecord &box, int *answer);
}

// The first button of a style's button set: the answer a recorder gives when
// the test scripted none.
int DefaultAnswer(int style);

// Test helper: records every box and answers them from a queue of scripted
// answers (the first button when the queue is empty). Restores the previous
// answerer when destroyed.
class MessageBoxRecorder
{
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder &) = delete;
    MessageBoxRecorder &operator=(const MessageBoxRecorder &) = delete;

    void answerNext(int answer) { m_answers << answer; }
    const QVector<MessageBoxRecord> &boxes() const { return m_boxes; }
    int count() const { return m_boxes.size(); }
    const MessageBoxRecord &last() const { return m_boxes.last(); }
    void clear() { m_boxes.clear(); }
    // Texts of all boxes, for readable test failures.
    QString dump() const;

private:
    QVector<MessageBoxRecord> m_boxes;
    QVector<int> m_answers;
    MessageBoxSeam::Answerer m_previous;
};
