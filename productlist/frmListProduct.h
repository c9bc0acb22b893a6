#pragma once

#include "platform/PlaceholderDialog.h"

// The product list, the one window that opens inside the main window.
// Not built yet: it only says so. It keeps the main window's contract: it is
// shown modeless inside the frame, and closing it (its button, the
// sub-window's close box, or the frame closing) sets bListeProduitOuverte
// back to false.
class frmListProduct : public PlaceholderDialog
{
    Q_OBJECT
public:
    explicit frmListProduct(QWidget *parent = nullptr);
    ~frmListProduct() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void Form_QueryUnload();
};
