#include "MsgBox.h"

#include "platform/NestedWait.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
MessageBoxSeam::Answerer &answerer()
{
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
    return answerer();
}

bool installed()
{
    return static_cast<bool>(answerer());
}

bool offer(const MessageBoxRecord &box, int *answer)
{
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
    switch (style & 0x70) {
    case MsgStyle::Critical: box->setIcon(QMessageBox::Critical); break;
    case MsgStyle::Question: box->setIcon(QMessageBox::Question); break;
    case MsgStyle::Exclamation: box->setIcon(QMessageBox::Warning); break;
    case MsgStyle::Information: box->setIcon(QMessageBox::Information); break;
    default: break;
    }
    QVector<BoxButton> buttons;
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

// The answer of a closed box.
int AnswerOf(const QMessageBox &box, const QVector<BoxButton> &buttons)
{
    QAbstractButton *clicked = box.clickedButton();
    for (const BoxButton &b : buttons) {
        if (clicked == box.button(b.button))
            return b.answer;
    }
    // Closed by the window's close box: the cancel-like answer.
    for (const BoxButton &b : buttons) {
        if (b.answer == MsgAnswer::Cancel || b.answer == MsgAnswer::No)
            return b.answer;
    }
    return buttons.first().answer;
}

MessageBoxRecord Record(const QString &text, int style, const QString &title)
{
    MessageBoxRecord rec;
    rec.kind = QStringLiteral("msgbox");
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

    QMessageBox box(QApplication::activeWindow());
    const QVector<BoxButton> buttons = SetUp(&box, rec.title, text, style);
    box.exec();
    return AnswerOf(box, buttons);
}

void MsgBoxThen(QWidget *parent, const QString &text, int style, const QString &title,
                std::function<void(int answer)> then)
{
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
    auto *box = new QMessageBox(parent ? parent : QApplication::activeWindow());
    const QVector<BoxButton> buttons = SetUp(box, rec.title, text, style);
    QObject::connect(box, &QDialog::finished, box, [box, buttons, then] {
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
    if (MessageBoxSeam::installed())
        return;
    QApplication::beep();
}
