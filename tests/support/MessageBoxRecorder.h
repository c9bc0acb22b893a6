#pragma once

#include "platform/MsgBox.h"

#include <QVector>

// Records every box and answers them from a queue of scripted answers (the
// first button when the queue is empty). Restores the previous answerer when
// destroyed.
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
