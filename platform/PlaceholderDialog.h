#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// A window that the program does not offer yet: it says so in one line and
// has a Close button. The windows of later work derive from it and keep the
// contract their openers rely on until they are built.
class PlaceholderDialog : public QDialog
{
    Q_OBJECT
public:
    PlaceholderDialog(const QString &name, const QString &title, const QString &message,
                      QWidget *parent = nullptr);

    QLabel *lbMessage = nullptr;
    QPushButton *cmdFermer = nullptr;
};
