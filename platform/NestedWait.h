#pragma once

// Work that runs event loops for its waits and events for its progress
// (the FTP client's calls, for their whole length). A window that a handler
// opens while such work runs beneath it must not run an event loop of its
// own (QDialog::exec()): the work beneath could not go on until that window
// closed. Windows that can be opened then ask running() and open
// window-modal instead (OpenModal, MsgBoxThen).
class NestedWait
{
public:
    NestedWait();
    ~NestedWait();
    NestedWait(const NestedWait &) = delete;
    NestedWait &operator=(const NestedWait &) = delete;

    // True while a wait of this kind runs beneath the code that asks.
    static bool running();
};
