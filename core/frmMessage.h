#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Small modal message window of AfficherMessage.
class frmMessage : public QDialog
{
    Q_OBJECT
public:
    explicit frmMessage(QWidget *parent = nullptr);

    QLabel *lbMessage = nullptr;
    QPushButton *cmdOK = nullptr;
};
