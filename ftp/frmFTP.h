#pragma once

#include "platform/PlaceholderDialog.h"

// The FTP publishing window. Not built yet: it only says so.
class frmFTP : public PlaceholderDialog
{
    Q_OBJECT
public:
    explicit frmFTP(QWidget *parent = nullptr);
};
