#pragma once

#include "support/LogicTestEnv.h"
#include "support/MessageBoxRecorder.h"

#include <memory>

// The world of a window test: the logic test's world (support/LogicTestEnv.h)
// and the windows' seams: a recorder that answers every message box, no
// modal handler left from an earlier test, and a modal dialog shown with no
// handler queued fails the test at once, naming the dialog's title (it is
// rejected instead of waiting for an answer that never comes); no printer
// redirection, and the program's printer as at the start of a run (the
// system default, no choice kept). Everything is put back when it goes out
// of scope.
class TestEnv : public LogicTestEnv
{
public:
    explicit TestEnv(Option option = WithProgramFiles);
    ~TestEnv();

    MessageBoxRecorder &boxes() { return *m_boxes; }

private:
    std::unique_ptr<MessageBoxRecorder> m_boxes;
};
