#include "frmMain.h"

#include "core/Globales.h"
#include "core/Langue.h"
#include "core/Routines.h"
#include "core/WindowRoutines.h"
#include "core/Traduction.h"
#include "core/frmAbout.h"
#include "mainwindow/frmEnd.h"
#include "core/frmPW.h"
#include "core/frmPays.h"
#include "core/frmTrad.h"
#include "mainwindow/ShopInfo.h"
#include "mainwindow/frmInfo.h"
#include "platform/Twips.h"
#include "platform/AppError.h"
#include "platform/ErrorBox.h"
#include "platform/MsgBox.h"
#include "platform/ButtonBar.h"
#include "platform/Modal.h"
#include "platform/PrinterDocument.h"
#include "platform/ProgramEnd.h"
#include "platform/ProgramFolder.h"
#include "platform/RegionalSettings.h"
#include "platform/ShellOpen.h"
#include "productlist/frmListProduct.h"
#include "referencedata/frmMaterial.h"
#include "webshop/frmCatalogue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrinter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QUrl>

namespace {

const QString TITRE = QStringLiteral("TALVORINE");
const QString GUIDE = QStringLiteral("user_guide_n.pdf");

// The frame's messages: section MAINMSG of the language file.
const QString MESSAGES = QStringLiteral("MAINMSG");
const QString MSG_NO_PRINTER = QStringLiteral("1");
const QString MSG_PRINT_FAILED = QStringLiteral("2");
const QString MSG_NO_GUIDE = QStringLiteral("3");
const QString MSG_GUIDE_NOT_OPENED = QStringLiteral("4");
const QString MSG_PAGE_NOT_OPENED = QStringLiteral("5");
const QString MSG_NO_HOME_PAGE = QStringLiteral("6");

// The navigation bar's items: header, key, caption when built, picture, key
// of the caption in section MAIN.
struct ElementBarre {
    int header;
    const char *key;
    const char *caption;
    const char *image;
    const char *texte;
};
const ElementBarre ELEMENTS[] = {
    {1, "produit", "Produit", "produit2", "H_3_I_1"},
    {1, "catalogue", "Catalogue", "region", "H_4_I_10"},
    {2, "generale", "Générales", "parametre", "H_4_I_1"},
    {2, "Regionale", "Regionale", "region", "H_4_I_2"},
    {2, "password", "Password", "admin", "H_4_I_3"},
    {2, "liste", "Liste", "liste", "H_4_I_8"},
    {2, "categoriep", "Groupe", "categoriep", "H_4_I_9"},
};

QAction *menuEntry(QMenu *menu, const char *nom, const QString &texte)
{
    QAction *a = menu->addAction(texte);
    a->setObjectName(QString::fromLatin1(nom));
    return a;
}

}

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setProperty("Tag", QStringLiteral("MAIN"));
    setWindowTitle(TITRE);
    resize(1024, 700);
    setWindowState(Qt::WindowMaximized);

    // Client area: the product list opens in it.
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(QApplication::palette().brush(QPalette::Dark));
    mdiArea->viewport()->installEventFilter(this);
    setCentralWidget(mdiArea);

    // Navigation bar, docked on the left for good.
    dockBar = new QDockWidget(this);
    dockBar->setObjectName(QStringLiteral("dockBar"));
    dockBar->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dockBar->setTitleBarWidget(new QWidget(dockBar));
    ButtonBar1 = new ButtonBar(dockBar);
    ButtonBar1->setObjectName(QStringLiteral("ButtonBar1"));
    dockBar->setWidget(ButtonBar1);
    addDockWidget(Qt::LeftDockWidgetArea, dockBar);
    connect(ButtonBar1, &ButtonBar::ItemClick, this, &frmMain::ButtonBar1_ItemClick);

    // Menus.
    mnuFichier = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFichier->setObjectName(QStringLiteral("mnuFichier"));
    mnuImprimEcran = menuEntry(mnuFichier, "mnuImprimEcran", QStringLiteral("Print Screen..."));
    mnupreview = menuEntry(mnuFichier, "mnupreview", QStringLiteral("&Printer setup..."));
    mnuFichier->addSeparator();
    mnQuiter = menuEntry(mnuFichier, "mnQuiter", QStringLiteral("&Exit"));
    mnHelp = menuBar()->addMenu(QStringLiteral("?"));
    mnHelp->setObjectName(QStringLiteral("mnHelp"));
    miHelp = menuEntry(mnHelp, "miHelp", QStringLiteral("Aide"));
    mnHelp->addSeparator();
    mn_homepage = menuEntry(mnHelp, "mn_homepage", QStringLiteral("2078"));
    mnHelp->addSeparator();
    miAbout = menuEntry(mnHelp, "miAbout", QStringLiteral("A propos..."));
    connect(mnuImprimEcran, &QAction::triggered, this, &frmMain::mnuImprimEcran_Click);
    connect(mnupreview, &QAction::triggered, this, &frmMain::mnupreview_Click);
    connect(mnQuiter, &QAction::triggered, this, &frmMain::mnQuiter_Click);
    connect(miHelp, &QAction::triggered, this, &frmMain::miHelp_Click);
    connect(mn_homepage, &QAction::triggered, this, &frmMain::mn_homepage_Click);
    connect(miAbout, &QAction::triggered, this, &frmMain::miAbout_Click);

    // Status bar: "connect", date, time, user.
    sbStatusBar = statusBar();
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    const QString textes[] = {QStringLiteral("connect"), QString(), QString(), QStringLiteral("Utilisateur")};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(textes[i], sbStatusBar);
        panel->setObjectName(QStringLiteral("Panel_%1").arg(i + 1));
        panel->setMinimumWidth(i == 0 ? 0 : 90);
        if (i == 0)
            sbStatusBar->addWidget(panel, 1);
        else
            sbStatusBar->addPermanentWidget(panel);
        m_panels << panel;
    }
    m_horloge = new QTimer(this);
    m_horloge->setInterval(1000);
    connect(m_horloge, &QTimer::timeout, this, &frmMain::UpdateClock);
    m_horloge->start();
    UpdateClock();

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setVisible(false);

    // The bar's pictures (only their keys matter).
    QStyle *s = style();
    imlToolbarIcons.insert(QStringLiteral("produit2"), s->standardIcon(QStyle::SP_FileDialogContentsView));
    imlToolbarIcons.insert(QStringLiteral("region"), s->standardIcon(QStyle::SP_DriveNetIcon));
    imlToolbarIcons.insert(QStringLiteral("parametre"), s->standardIcon(QStyle::SP_FileDialogInfoView));
    imlToolbarIcons.insert(QStringLiteral("admin"), s->standardIcon(QStyle::SP_ComputerIcon));
    imlToolbarIcons.insert(QStringLiteral("liste"), s->standardIcon(QStyle::SP_FileDialogListView));
    imlToolbarIcons.insert(QStringLiteral("categoriep"), s->standardIcon(QStyle::SP_DirIcon));

    Form_Load();
}

frmMain::~frmMain()
{
    // The product list's window goes with the client area once this frame is
    // gone: the state it passes through on its way out is no longer the
    // frame's to remember.
    for (QMdiSubWindow *sub : mdiArea->subWindowList())
        disconnect(sub, nullptr, this, nullptr);
    // A Print Screen still waiting will not run: give the pointer back.
    for (; m_impressionsEnAttente > 0; --m_impressionsEnAttente)
        QApplication::restoreOverrideCursor();
}

void frmMain::Form_Load()
{
    // A step that fails is told, and the load goes on with the next one.
    const QString routine = QStringLiteral("Form_Load");
    RunReported(routine, [] {
        sSeparateurDecimal = LireParamRegional(RegionalSettings::LOCALE_SDECIMAL);
        EcrireParamRegional(RegionalSettings::LOCALE_SDECIMAL, QStringLiteral("."));
    });
    for (auto it = imlToolbarIcons.cbegin(); it != imlToolbarIcons.cend(); ++it)
        ButtonBar1->SetImage(it.key(), it.value());
    AjouterBT();
    RunReported(routine, [this] { TraduireFenetre(this); });
    ChangerLangue();
    setWindowTitle(TITRE);
    AfficherInfo();
    Panel(4)->setText(sLoginUtilisateur);
    // The printer set-up of the last runs: every print-out starts from it.
    LoadProgramPrinter();
}

void frmMain::AjouterBT()
{
    ButtonBar1->Clear();

    // The bar's look: menu-bar colour behind, button-text colour for the
    // texts, light grey headers on white.
    ButtonBar1->setMinimumWidth(TwipsToPixels(1400));
    ButtonBar1->setAutoFillBackground(true);
    QPalette p = ButtonBar1->palette();
    p.setColor(QPalette::Window, QApplication::palette("QMenuBar").color(QPalette::Window));
    p.setColor(QPalette::ButtonText, QApplication::palette().color(QPalette::ButtonText));
    p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ButtonText));

    ButtonBar1->AddHeader(QStringLiteral("app"), QStringLiteral("TALVORINE"));
    ButtonBar1->AddHeader(QStringLiteral("param"), QStringLiteral("CONFIGURATION"));

    p.setColor(QPalette::Button, QColor(192, 192, 192));
    p.setColor(QPalette::Base, Qt::white);
    ButtonBar1->setPalette(p);

    int index[3] = {0, 0, 0};
    for (const ElementBarre &e : ELEMENTS)
        ButtonBar1->AddItem(e.header, ++index[e.header], QString::fromUtf8(e.key), QString::fromUtf8(e.caption),
                            QString::fromLatin1(e.image));
}

void frmMain::ChangerLangue()
{
    ButtonBar1->SetHeaderCaption(1, TITRE);
    ButtonBar1->SetHeaderCaption(2, LireTexte(QStringLiteral("MAIN"), QStringLiteral("H_4")));
    // A key missing from the file gives an empty caption.
    for (const ElementBarre &e : ELEMENTS)
        ButtonBar1->SetItemCaption(QString::fromLatin1(e.key),
                                   LireTexte(QStringLiteral("MAIN"), QString::fromLatin1(e.texte)));
}

void frmMain::AfficherInfo()
{
    RunReported(QStringLiteral("AfficherInfo"), [] { LoadShopInfo(); });
}

QLabel *frmMain::Panel(int i) const
{
    return m_panels.value(i - 1);
}

frmListProduct *frmMain::ProductList() const
{
    for (QMdiSubWindow *sub : mdiArea->subWindowList()) {
        if (auto *liste = qobject_cast<frmListProduct *>(sub->widget()))
            return liste;
    }
    return nullptr;
}

void frmMain::UpdateClock()
{
    const QDateTime maintenant = QDateTime::currentDateTime();
    const QLocale locale = ProgramLocale();
    Panel(2)->setText(locale.toString(maintenant.date(), QLocale::ShortFormat));
    Panel(3)->setText(locale.toString(maintenant.time(), QLocale::ShortFormat));
}

void frmMain::ButtonBar1_ItemClick(const QString &key)
{
    const QString cle = key.toLower();
    RunReported(QStringLiteral("ButtonBar1_ItemClick"), [&] {
        if (cle == QLatin1String("produit")) {
            if (bListeProduitOuverte) {
                for (QMdiSubWindow *sub : mdiArea->subWindowList()) {
                    if (auto *liste = qobject_cast<frmListProduct *>(sub->widget())) {
                        // A minimized list comes back as it was shown before.
                        if (sub->isMinimized()) {
                            if (m_listeAgrandie)
                                sub->showMaximized();
                            else
                                sub->showNormal();
                        }
                        sub->raise();
                        mdiArea->setActiveSubWindow(sub);
                        liste->setFocus();
                        liste->RafraichirListe();
                    }
                }
            } else {
                auto *liste = new frmListProduct;
                QMdiSubWindow *sub = mdiArea->addSubWindow(liste);
                sub->setAttribute(Qt::WA_DeleteOnClose);
                // Minimized, the sub-window forgets whether it was maximized.
                connect(sub, &QMdiSubWindow::windowStateChanged, this,
                        [this](Qt::WindowStates, Qt::WindowStates now) {
                            if (!(now & Qt::WindowMinimized))
                                m_listeAgrandie = now.testFlag(Qt::WindowMaximized);
                        });
                sub->showMaximized();
                bListeProduitOuverte = true;
            }
        } else if (cle == QLatin1String("catalogue")) {
            frmCatalogue f(this);
            ShowModal(&f);
        } else if (cle == QLatin1String("generale")) {
            frmInfo f(this);
            ShowModal(&f);
        } else if (cle == QLatin1String("regionale")) {
            sAncienneLangue = sLangueProgramme;
            {
                frmPays f(this);
                ShowModal(&f);
            }
            if (sAncienneLangue != sLangueProgramme) {
                LoadQtTranslations(sLangueProgramme);
                Retraduire();
            }
        } else if (cle == QLatin1String("password")) {
            frmPW f(this);
            ShowModal(&f);
        } else if (cle == QLatin1String("liste") || cle == QLatin1String("categoriep")) {
            bModeCategorie = cle == QLatin1String("categoriep");
            {
                frmMaterial f(this);
                ShowModal(&f);
            }
            // The open product list shows the groups as they are now, in
            // its filters and its rows.
            if (frmListProduct *liste = ProductList())
                liste->RafraichirListe();
        }
    });
}

void frmMain::mnuImprimEcran_Click()
{
    // A chosen printer that has gone: another choice first, or nothing.
    if (!ProgramPrinterReady(this))
        return;
    // Without a printer there is nothing to wait for.
    if (ProgramPrinterState() == PrinterState::NoPrinter) {
        TellNoPrinter();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++m_impressionsEnAttente;
    // Wait until the clock, in whole seconds, is past start + 3 without
    // blocking: the menu closes and the screen repaints meanwhile, and
    // other commands may run.
    const qint64 debut = QDateTime::currentSecsSinceEpoch();
    const qint64 echeance = (debut + ATTENTE_IMPRESSION_S + 1) * 1000;
    const qint64 reste = qMax<qint64>(0, echeance - QDateTime::currentMSecsSinceEpoch());
    QTimer::singleShot(int(reste), this, &frmMain::PrintScreen);
}

void frmMain::PrintScreen()
{
    // A printer of this print's own, from the program's printer: the
    // picture's orientation stays with this print. Without a printer (it may
    // have changed during the wait) nothing is captured; the printer set-up
    // can choose one (a printer, or a PDF file) and the next Print Screen
    // uses it. A printer gone during the wait is told as a failed print.
    QPrinter printer(QPrinter::HighResolution);
    const PrinterState state = UseProgramPrinter(printer);
    const bool chosen = state != PrinterState::NoPrinter;
    bool refused = state == PrinterState::Gone;
    if (state == PrinterState::Ready) {
        // Whatever window is in front now is the one captured.
        RunReported(QStringLiteral("PrintScreen"), [&] {
            Picture1->clear();
            const QImage image = CapturerFenetreActive();
            Picture1->setPixmap(QPixmap::fromImage(image));
            PrinterDocument document(&printer);
            try {
                ImprimerImage(document, image);
            } catch (const AppError &e) {
                if (e.number() != ErrorNumbers::PrinterError)
                    throw;
                refused = true;
            }
            document.EndDoc();
        });
    }
    Picture1->clear();
    if (m_impressionsEnAttente > 0) {
        --m_impressionsEnAttente;
        QApplication::restoreOverrideCursor();
    }
    if (!chosen)
        TellNoPrinter();
    else if (refused)
        Tell(MSG_PRINT_FAILED, state == PrinterState::Gone ? PrinterShownName(ProgramPrinterChoice())
                                                           : PrinterShownName(&printer));
}

void frmMain::mnupreview_Click()
{
    MiseEnPage(this);
}

void frmMain::mnQuiter_Click()
{
    EcrireParamRegional(RegionalSettings::LOCALE_SDECIMAL, sSeparateurDecimal);
    // At once: no closing window, no delay.
    EndProgram(0);
}

void frmMain::miHelp_Click()
{
    const QString guide = ProgramFolder::file(GUIDE);
    if (!QFileInfo(guide).isFile()) {
        Tell(MSG_NO_GUIDE, guide);
        return;
    }
    OpenOrTell(QUrl::fromLocalFile(guide), MSG_GUIDE_NOT_OPENED, guide);
}

void frmMain::mn_homepage_Click()
{
    if (sProgramHomePage.isEmpty()) {
        MsgBox(ProgramText(MESSAGES, MSG_NO_HOME_PAGE), MsgStyle::OKOnly | MsgStyle::Information, TITRE);
        return;
    }
    OpenOrTell(QUrl(sProgramHomePage), MSG_PAGE_NOT_OPENED, sProgramHomePage);
}

void frmMain::OpenOrTell(const QUrl &target, const QString &key, const QString &detail)
{
    // Refused at once, or no program found for it a moment later.
    if (!ShellOpen(target, this, [this, key, detail] { Tell(key, detail); }))
        Tell(key, detail);
}

void frmMain::Tell(const QString &key, const QString &detail)
{
    MsgBox(ProgramText(MESSAGES, key) + QLatin1Char('\n') + detail, MsgStyle::OKOnly | MsgStyle::Exclamation, TITRE);
}

void frmMain::TellNoPrinter()
{
    Tell(MSG_NO_PRINTER, MenuPath(mnuFichier->title(), mnupreview->text()));
}

void frmMain::miAbout_Click()
{
    frmAbout f(this);
    ShowModal(&f);
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Only a click on the empty client area is the main window's: one that a
    // window inside it let through belongs to that window.
    if (watched == mdiArea->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!mdiArea->viewport()->childAt(mouse->position().toPoint()))
            Form_MouseUp(mouse);
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::Form_MouseUp(QMouseEvent *event)
{
    if (!IsTranslationClick(event))
        return;
    // The menus and the bar take the edited texts at once.
    if (OpenTranslationEditor(this))
        Retraduire();
}

void frmMain::Retraduire()
{
    TraduireFenetre(this);
    ChangerLangue();
    setWindowTitle(TITRE);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    Form_QueryUnload();
    // The product list closes before the frame goes (it keeps its state).
    mdiArea->closeAllSubWindows();
    Form_Unload();
    event->accept();
}

void frmMain::Form_QueryUnload()
{
    // Nothing to release for the language files: every lookup opens its file.
}

void frmMain::Form_Unload()
{
    // The closing window ends the program 2000 ms from now.
    auto *fin = new frmEnd;
    fin->hide();
    EcrireParamRegional(RegionalSettings::LOCALE_SDECIMAL, sSeparateurDecimal);
}
