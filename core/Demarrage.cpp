/*
 * Opens the catalogue beside the program through clsConnection and shares the connection as
 * cnxBase before the window appears. A refused login or a connection error shows a message box and
 * returns false, with cnxBase left unassigned.
 */
#include "Demarrage.h"

#include "core/Globales.h"
#include "core/clsConnection.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"

#include <QMainWindow>

// Interim start-up: opens the bundled catalogue and shows an empty frame.
bool Main()
{
    sCheminBase = ProgramFolder::file(QStringLiteral("talvorine.db"));
    clsConnection cnx;
    cnx.setModeconnect(QStringLiteral("L"));
    cnx.Init_connect();
    if (!cnx.bLogin() || cnx.bErreur()) {
        MsgBox(QStringLiteral("Database access failed"), MsgStyle::OKOnly, QStringLiteral("TALVORINE"));
        return false;
    }
    cnxBase = cnx.connectdb();
    auto *w = new QMainWindow;
    // The window has no parent to own it, so closing it deletes it.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(QStringLiteral("TALVORINE"));
    w->resize(1024, 700);
    w->show();
    return true;
}
