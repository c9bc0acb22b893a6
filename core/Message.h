#pragma once

#include "platform/UserMessage.h"

#include <QString>

// Standard beep, then the text in a small modal message window (frmMessage);
// returns when the user has closed it. Tests see it through the message-box
// seam as a box of kind "AfficherMessage".
void AfficherMessage(const QString &texte);

// Shows the messages logic handed back, in order: boxes through MsgBox,
// notices through AfficherMessage. Returns the answer of the last box (0
// when there was none).
int ShowMessages(const UserMessages &messages);
