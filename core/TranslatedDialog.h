#pragma once

#include "platform/ProgramDialog.h"

class QMouseEvent;

// The base of the program's dialogs that translate themselves: the window is
// named like its class (objectName), carries its language-file section in the
// "Tag" property, gets the usual dialog frame (title and close box, no help
// button), takes its texts from the language file when its load calls
// translate(), and opens the translation editor on its texts with a right
// click while exactly Ctrl is held on its own surface (not on a control).
// After a confirmed edit it translates itself again.
class TranslatedDialog : public ProgramDialog
{
    Q_OBJECT
public:
    enum EditorAccess { WithTranslationEditor, WithoutTranslationEditor };

    TranslatedDialog(QWidget *parent, const QString &name, const QString &tag, const QString &caption,
                     EditorAccess editor = WithTranslationEditor);

    // The usual frame of the program's dialogs.
    static constexpr Qt::WindowFlags DialogFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

protected:
    // Takes the window's texts from its section of the language file.
    void translate();
    // Runs after a confirmed edit in the translation editor; translate() by
    // default.
    virtual void retranslate();

    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    EditorAccess m_editor;
};
