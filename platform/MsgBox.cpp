/*
 * Shows message boxes and reports the button that ended them as a MsgAnswer. Both entry points
 * first offer the box to the installed answerer, and build a QMessageBox when there is none. SetUp
 * returns the list that pairs buttons with answers, and AnswerOf later reads the result from that
 * list. A box too large for its screen is never shown: it becomes the pattern for a ScrollingBox.
 * MsgBox blocks until the box closes, while MsgBoxThen, during a NestedWait, opens it without an
 * event loop of its own and hands the answer to a callback.
 */
#include "MsgBox.h"

#include "platform/NestedWait.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

namespace {
MessageBoxSeam::Answerer &answerer()
{
    // Built on first use, so an answerer can be installed even while other static objects are
    // still being set up.
    static MessageBoxSeam::Answerer a;
    return a;
}
}

QString ApplicationTitle()
{
    return QStringLiteral("TALVORINE NET");
}

namespace MessageBoxSeam {
void install(Answerer a)
{
    answerer() = std::move(a);
}

Answerer current()
{
    // Returns a copy, so a caller can keep it, install another answerer and put this one back
    // afterwards.
    return answerer();
}

bool installed()
{
    return static_cast<bool>(answerer());
}

bool offer(const MessageBoxRecord &box, int *answer)
{
    // On false, *answer is left untouched. An installed answerer cannot decline a box: whatever it
    // returns is the answer.
    if (!answerer())
        return false;
    const int a = answerer()(box);
    if (answer)
        *answer = a;
    return true;
}
}

int DefaultAnswer(int style)
{
    // The low three bits choose the button set. The answers here must match the first entry of the
    // lists in SetUp.
    switch (style & 7) {
    case MsgStyle::OKCancel: return MsgAnswer::OK;
    case MsgStyle::AbortRetryIgnore: return MsgAnswer::Abort;
    case MsgStyle::YesNoCancel:
    case MsgStyle::YesNo: return MsgAnswer::Yes;
    case MsgStyle::RetryCancel: return MsgAnswer::Retry;
    default: return MsgAnswer::OK;
    }
}

namespace {

struct BoxButton {
    QMessageBox::StandardButton button;
    int answer;
};

// A box with the style's icon and buttons; the buttons with their answers.
QVector<BoxButton> SetUp(QMessageBox *box, const QString &title, const QString &text, int style)
{
    box->setWindowTitle(title);
    box->setText(text);
    // Without a known icon the box keeps none; its pixmap is then null and ScrollingBox leaves the
    // icon out.
    switch (style & 0x70) {
    case MsgStyle::Critical: box->setIcon(QMessageBox::Critical); break;
    case MsgStyle::Question: box->setIcon(QMessageBox::Question); break;
    case MsgStyle::Exclamation: box->setIcon(QMessageBox::Warning); break;
    case MsgStyle::Information: box->setIcon(QMessageBox::Information); break;
    default: break;
    }
    QVector<BoxButton> buttons;
    // The order counts: the default button is an index into this list, and AnswerOf falls back on
    // its first entry. No branch leaves the list empty, which first() relies on.
    switch (style & 7) {
    case MsgStyle::OKCancel: buttons = {{QMessageBox::Ok, MsgAnswer::OK}, {QMessageBox::Cancel, MsgAnswer::Cancel}}; break;
    case MsgStyle::AbortRetryIgnore: buttons = {{QMessageBox::Abort, MsgAnswer::Abort}, {QMessageBox::Retry, MsgAnswer::Retry}, {QMessageBox::Ignore, MsgAnswer::Ignore}}; break;
    case MsgStyle::YesNoCancel: buttons = {{QMessageBox::Yes, MsgAnswer::Yes}, {QMessageBox::No, MsgAnswer::No}, {QMessageBox::Cancel, MsgAnswer::Cancel}}; break;
    case MsgStyle::YesNo: buttons = {{QMessageBox::Yes, MsgAnswer::Yes}, {QMessageBox::No, MsgAnswer::No}}; break;
    case MsgStyle::RetryCancel: buttons = {{QMessageBox::Retry, MsgAnswer::Retry}, {QMessageBox::Cancel, MsgAnswer::Cancel}}; break;
    default: buttons = {{QMessageBox::Ok, MsgAnswer::OK}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const BoxButton &b : buttons)
        set |= b.button;
    box->setStandardButtons(set);
    // If both tests pass, the third button wins. An index past the end, such as the third button
    // of a Yes/No box, sets no default here.
    int def = 0;
    if (style & MsgStyle::DefaultButton2)
        def = 1;
    if (style & MsgStyle::DefaultButton3)
        def = 2;
    if (def < buttons.size())
        box->setDefaultButton(buttons.at(def).button);
    if (buttons.size() == 1)
        box->setEscapeButton(buttons.first().button);
    return buttons;
}

// The answer of a closed box, from the button clicked (NoButton: none,
// the box was closed otherwise).
int AnswerOf(QMessageBox::StandardButton clicked, const QVector<BoxButton> &buttons)
{
    for (const BoxButton &b : buttons) {
        if (clicked != QMessageBox::NoButton && clicked == b.button)
            return b.answer;
    }
    // Closed by Escape or the window's close box: the cancel-like answer,
    // as a message box gives it (Cancel, else No, else a lone button's).
    for (const int cancelLike : {MsgAnswer::Cancel, MsgAnswer::No}) {
        for (const BoxButton &b : buttons) {
            if (b.answer == cancelLike)
                return b.answer;
        }
    }
    // Reached for sets with neither Cancel nor No: Abort/Retry/Ignore closed by its close box
    // gives Abort.
    return buttons.first().answer;
}

int AnswerOf(const QMessageBox &box, const QVector<BoxButton> &buttons)
{
    return AnswerOf(box.standardButton(box.clickedButton()), buttons);
}

// The room a box has: the screen it opens on, as far as windows may go.
QRect RoomFor(const QWidget *parent)
{
    // With no parent the primary screen counts; with no screen at all, a fixed 800 by 600 area
    // stands in.
    const QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

// A box whose text is too long for the screen (a report of thousands of
// lines): the box's icon, its text in a pane that scrolls, and its buttons,
// all within the screen, so that every button can be reached.
class ScrollingBox : public QDialog
{
public:
    // Copies the title, icon, text, default button and button list, and keeps no reference to
    // `like`, so the caller may delete that box right afterwards.
    ScrollingBox(QWidget *parent, const QMessageBox &like, const QVector<BoxButton> &buttons, const QRect &room)
        : QDialog(parent), m_buttons(buttons)
    {
        setWindowTitle(like.windowTitle());
        auto *layout = new QGridLayout(this);
        const QPixmap pixmap = like.iconPixmap();
        if (!pixmap.isNull()) {
            auto *icon = new QLabel(this);
            icon->setPixmap(pixmap);
            layout->addWidget(icon, 0, 0, Qt::AlignTop);
        }
        auto *label = new QLabel(like.text());
        label->setWordWrap(true);
        // Shows the text literally, so a "<" in a report is not read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto *scroll = new QScrollArea(this);
        scroll->setWidget(label);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        layout->addWidget(scroll, 0, 1);
        m_box = new QDialogButtonBox(this);
        for (const BoxButton &b : buttons) {
            // The cast works because QMessageBox and QDialogButtonBox give the same values to
            // their standard buttons; the click handler casts back the same way.
            QPushButton *button = m_box->addButton(QDialogButtonBox::StandardButton(b.button));
            button->setDefault(like.defaultButton() && b.button == like.standardButton(like.defaultButton()));
        }
        connect(m_box, &QDialogButtonBox::clicked, this, [this](QAbstractButton *button) {
            // Must be set before accept(), which emits finished: the handler in MsgBoxThen reads
            // answer() at that moment. Cancel is accepted too, since the answer comes from
            // m_clicked and not from the dialog's result code.
            m_clicked = QMessageBox::StandardButton(int(m_box->standardButton(button)));
            accept();
        });
        layout->addWidget(m_box, 1, 0, 1, 2);
        // As large as the text asks, within the screen.
        const int margins = pixmap.width() + 60;
        // On a screen 1920 wide and without an icon, margins is 60: a label asking 300 gives
        // max(400, 360) = 400, and one asking 2000 gives 2060, cut to 1728.
        const int width = qMin(room.width() * 9 / 10, qMax(400, label->sizeHint().width() + margins));
        label->setMinimumWidth(width - margins);
        // Wrapped text has a height only for a given width, so this uses the width just set on the
        // label. What exceeds the limit scrolls.
        const int height =
            qMin(room.height() * 8 / 10, label->heightForWidth(width - margins) + m_box->sizeHint().height() + 60);
        resize(width, height);
        move(room.center() - QPoint(width / 2, height / 2));
    }

    // Escape, and the close box, give the cancel-like answer; a box of one
    // button, that button's.
    int answer() const { return AnswerOf(m_clicked, m_buttons); }

private:
    QVector<BoxButton> m_buttons;
    QDialogButtonBox *m_box = nullptr;
    QMessageBox::StandardButton m_clicked = QMessageBox::NoButton;
};

// Whether a box would be taller or wider than the screen allows.
bool TooLarge(const QMessageBox &box, const QRect &room)
{
    // The limits are the same shares that ScrollingBox uses for its size: in a room of 1920 by
    // 1040, more than 832 high or 1728 wide is too large.
    const QSize wanted = box.sizeHint();
    return wanted.height() > room.height() * 8 / 10 || wanted.width() > room.width() * 9 / 10;
}

MessageBoxRecord Record(const QString &text, int style, const QString &title)
{
    MessageBoxRecord rec;
    rec.kind = QStringLiteral("msgbox");
    // The title is settled here, so the answerer and the real box get the same one.
    rec.title = title.isEmpty() ? ApplicationTitle() : title;
    rec.text = text;
    rec.style = style;
    return rec;
}

} // namespace

int MsgBox(const QString &text, int style, const QString &title)
{
    const MessageBoxRecord rec = Record(text, style, title);
    int answer = 0;
    if (MessageBoxSeam::offer(rec, &answer))
        return answer;

    QWidget *parent = QApplication::activeWindow();
    QMessageBox box(parent);
    const QVector<BoxButton> buttons = SetUp(&box, rec.title, text, style);
    const QRect room = RoomFor(parent);
    if (TooLarge(box, room)) {
        // `box` is not shown on this path; it has served for measuring and now supplies the
        // content.
        ScrollingBox scrolling(parent, box, buttons, room);
        scrolling.exec();
        return scrolling.answer();
    }
    box.exec();
    return AnswerOf(box, buttons);
}

void MsgBoxThen(QWidget *parent, const QString &text, int style, const QString &title,
                std::function<void(int answer)> then)
{
    // With no wait beneath, blocking is fine. MsgBox picks the active window as parent itself, so
    // `parent` is not used here.
    if (!NestedWait::running()) {
        const int answer = MsgBox(text, style, title);
        if (then)
            then(answer);
        return;
    }
    const MessageBoxRecord rec = Record(text, style, title);
    int answer = 0;
    if (MessageBoxSeam::offer(rec, &answer)) {
        if (then)
            then(answer);
        return;
    }
    // Lives on the heap because open() returns before the user answers; the finished handler
    // releases it.
    auto *box = new QMessageBox(parent ? parent : QApplication::activeWindow());
    const QVector<BoxButton> buttons = SetUp(box, rec.title, text, style);
    const QRect room = RoomFor(box->parentWidget());
    if (TooLarge(*box, room)) {
        auto *scrolling = new ScrollingBox(box->parentWidget(), *box, buttons, room);
        // Possible here because the new dialog has already copied what it needs and shares the
        // parent, not the box.
        delete box;
        QObject::connect(scrolling, &QDialog::finished, scrolling, [scrolling, then] {
            // The answer is read before the dialog is given up, and `then` runs last, so it needs
            // nothing from the dialog.
            const int given = scrolling->answer();
            scrolling->deleteLater();
            if (then)
                then(given);
        });
        scrolling->open();
        return;
    }
    QObject::connect(box, &QDialog::finished, box, [box, buttons, then] {
        // Cutting the connection first keeps `then` from running twice should finished be emitted
        // again.
        QObject::disconnect(box, &QDialog::finished, box, nullptr);
        const int given = AnswerOf(*box, buttons);
        box->deleteLater();
        if (then)
            then(given);
    });
    box->open();
}

void Beep()
{
    // An installed answerer silences the beep as well as the boxes.
    if (MessageBoxSeam::installed())
        return;
    QApplication::beep();
}
