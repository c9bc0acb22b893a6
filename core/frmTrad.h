#pragma once

#include "platform/ProgramDialog.h"

#include <functional>

class QMouseEvent;
class QPushButton;
class SpreadGrid;

// The translation editor: lists the texts of one section of the
// program-language file (the opener's Tag) and writes them back.
//
// The opener sets the editor's caption and "Tag" property to its own,
// calls Afficher() and shows it through ShowModal(). Valider writes every
// listed row (Ajouter) and sets bValider to true; Fermer, Esc and the close
// box write nothing and set bValider to false.
//
// The product record builds SQL column names from the captions of its
// language labels and tabs (section "ARTICLE", keys "120".."125" and
// "SSTab1_0".."SSTab1_5"), so those keys are written only when the text is
// exactly one of the six codes FR, EN, NL, DE, IT, ES; other texts are
// skipped silently.
class frmTrad : public ProgramDialog
{
    Q_OBJECT

public:
    explicit frmTrad(QWidget *parent = nullptr);

    // Fills the grid from section Tag: one row per entry whose key is not
    // empty and whose text is not blank (column 1 the text, hidden column 2
    // the key).
    void Afficher();
    // Writes every grid row back into section Tag, in grid order, in the
    // user's copy of the program-language file (made from the shipped file
    // on the first write; core/Langue.h).
    void Ajouter();

    SpreadGrid *fpSpread1 = nullptr;
    QPushButton *cmdValider0 = nullptr;
    QPushButton *cmdFermer = nullptr;

public slots:
    void reject() override;

private:
    void cmdValider0_Click();
};

// The keys of section "ARTICLE" that must hold a language code.
bool IsLanguageCodeKey(const QString &key);

// Shared mouse-release handler of the windows that open the editor: when the
// event is a right-button release with exactly Ctrl held, on the window's own
// surface (not on a control), opens the editor on the window's caption and
// Tag; after a confirmed edit translates the window again with
// TraduireFenetre and returns true. Otherwise returns false.
bool OuvrirTraduction(QWidget *fenetre, QMouseEvent *event);

// Opens the editor on the window's caption and Tag without translating the
// window afterwards (the main window runs its own language switch instead).
// Returns true when the edit was confirmed.
bool OpenTranslationEditor(QWidget *fenetre);
// The same for a window that may be open in the middle of work running
// beneath it (an FTP call): the editor then opens window-modal and the call
// returns at once (OpenModal); `then` gets whether the edit was confirmed.
void OpenTranslationEditor(QWidget *fenetre, std::function<void(bool confirmed)> then);

// True for a widget that is part of a window's surface rather than a
// control: a plain container, or a label that shows no text (a band, a
// picture box).
bool IsBareSurface(const QWidget *widget);

// True when the event's position is on the window's own surface, a plain
// container or a bare surface of it, not on a control.
bool IsOnOwnSurface(const QWidget *fenetre, const QMouseEvent *event);

// True for a right-button release with exactly Ctrl held (Shift, Alt or Meta
// with it do not count).
bool IsTranslationClick(const QMouseEvent *event);
