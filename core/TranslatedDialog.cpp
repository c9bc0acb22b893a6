#include "TranslatedDialog.h"

#include "core/Traduction.h"
#include "core/frmTrad.h"

#include <QMouseEvent>
#include <QPointer>

TranslatedDialog::TranslatedDialog(QWidget *parent, const QString &name, const QString &tag,
                                   const QString &caption, EditorAccess editor)
    : ProgramDialog(parent), m_editor(editor)
{
    setObjectName(name);
    setProperty("Tag", tag);
    setWindowTitle(caption);
    setWindowFlags(DialogFlags);
}

void TranslatedDialog::translate()
{
    TraduireFenetre(this);
}

void TranslatedDialog::retranslate()
{
    translate();
}

void TranslatedDialog::mouseReleaseEvent(QMouseEvent *event)
{
    if (IsTranslationClick(event)) {
        // Taken here whatever it lands on, so that it never reaches the
        // window this one sits in (the main window's client area).
        event->accept();
        if (m_editor == WithTranslationEditor && IsOnOwnSurface(this, event)) {
            // A dialog open in the middle of an FTP call keeps that call going behind the editor.
            const QPointer<TranslatedDialog> self(this);
            OpenTranslationEditor(this, [self](bool confirmed) {
                if (self && confirmed)
                    self->retranslate();
            });
        }
        return;
    }
    ProgramDialog::mouseReleaseEvent(event);
}
