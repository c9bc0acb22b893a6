#pragma once

#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QVector>

class ButtonBar;
class QAction;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMenu;
class QStatusBar;
class QTimer;
class QUrl;
class frmListProduct;

// The program's main window (fPrincipal): the frame that holds the product
// list in its client area, the navigation bar on its left, the menus and the
// status bar, and opens every other window.
//
// While it lives the program's number format uses "." as decimal separator
// (the separator in force before is kept in sSeparateurDecimal and written
// back when the frame closes and on Exit). Closing it loads the closing
// window frmEnd, which ends the program two seconds later; Exit ends the
// program at once.
//
// Print Screen without a printer, a missing user guide, and no program to
// open the guide or the home page are told in boxes (section MAINMSG). A
// confirmed edit in the translation editor, like a language switch,
// translates the menus and the bar again.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // Builds the navigation bar: two headers, seven items.
    void AjouterBT();
    // Sets every caption of the bar from section MAIN (an empty text when
    // a key is missing).
    void ChangerLangue();
    // Loads clInfo from the shop information.
    void AfficherInfo();

    // Status bar panel 1 to 4: "connect", date, time, login name.
    QLabel *Panel(int i) const;
    // The product list open in the client area, or nullptr.
    frmListProduct *ProductList() const;

    QMdiArea *mdiArea = nullptr;
    QDockWidget *dockBar = nullptr;
    ButtonBar *ButtonBar1 = nullptr;
    QStatusBar *sbStatusBar = nullptr;
    QLabel *Picture1 = nullptr;   // holds the captured picture while Print Screen runs
    // The bar's pictures by key.
    QHash<QString, QIcon> imlToolbarIcons;

    QMenu *mnuFichier = nullptr;
    QAction *mnuImprimEcran = nullptr;
    QAction *mnupreview = nullptr;
    QAction *mnQuiter = nullptr;
    QMenu *mnHelp = nullptr;
    QAction *miHelp = nullptr;
    QAction *mn_homepage = nullptr;
    QAction *miAbout = nullptr;

    // Seconds Print Screen waits before the capture (the menu closes and the
    // screen repaints meanwhile).
    static constexpr int ATTENTE_IMPRESSION_S = 3;

public slots:
    void ButtonBar1_ItemClick(const QString &key);
    void mnuImprimEcran_Click();
    void mnupreview_Click();
    void mnQuiter_Click();
    void miHelp_Click();
    void mn_homepage_Click();
    void miAbout_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void Form_QueryUnload();
    void Form_Unload();
    void Form_MouseUp(QMouseEvent *event);
    void PrintScreen();
    void UpdateClock();
    // Translates the frame again: menus, bar and the fixed caption.
    void Retraduire();
    // A message of section MAINMSG by key, a new line and the detail (a
    // path, an address), in a box titled TALVORINE.
    void Tell(const QString &key, const QString &detail);
    // Asks the desktop to open the target; tells the message of key when it
    // refuses or finds no program for it.
    void OpenOrTell(const QUrl &target, const QString &key, const QString &detail);
    // No printer chosen: where to choose one.
    void TellNoPrinter();

    QVector<QLabel *> m_panels;
    QTimer *m_horloge = nullptr;
    int m_impressionsEnAttente = 0;
    // The product list was maximized when last shown other than minimized.
    bool m_listeAgrandie = true;
};

// The main window instance, from start-up until the closing window releases
// it.
inline frmMain *fPrincipal = nullptr;
