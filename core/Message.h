#pragma once

#include <QString>

// Standard beep, then the text in a small modal message window (frmMessage);
// returns when the user has closed it. Tests see it through the message-box
// seam as a box of kind "AfficherMessage".
void AfficherMessage(const QString &texte);
