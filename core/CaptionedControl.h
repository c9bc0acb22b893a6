#pragma once

#include <QString>

class QWidget;

// A captioned control (QLabel, QPushButton, QGroupBox, QCheckBox,
// QRadioButton) of a window that translates itself: named like its member,
// with its design-time text and its "Tag", by which the translator finds
// its text (core/Traduction.h).
template <class Controle>
Controle *CaptionedControl(QWidget *parent, const char *nom, const QString &texte, const char *tag)
{
    auto *controle = new Controle(texte, parent);
    controle->setObjectName(QString::fromLatin1(nom));
    controle->setProperty("Tag", QString::fromLatin1(tag));
    return controle;
}
