/*
 * Shows a column of header buttons, each followed by its own panel of item buttons, and keeps only
 * the current header's panel open. Callers count headers and items from 1, the lists from 0; a
 * position outside the range gives 0, an empty text or null, or changes nothing. A header must
 * exist before AddItem can fill it, while pictures may be set before or after the items that use
 * them. A click on an item leaves the bar as ItemClick with the item's key.
 */
#include "ButtonBar.h"

#include <QToolButton>
#include <QVBoxLayout>

ButtonBar::ButtonBar(QWidget *parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(1);
    // This stretch stays last in the layout and takes the spare height, which keeps the headers
    // packed at the top.
    m_layout->addStretch(1);
}

const ButtonBar::Header *ButtonBar::header(int h) const
{
    return h >= 1 && h <= m_headers.size() ? &m_headers.at(h - 1) : nullptr;
}

ButtonBar::Header *ButtonBar::header(int h)
{
    return h >= 1 && h <= m_headers.size() ? &m_headers[h - 1] : nullptr;
}

void ButtonBar::Clear()
{
    for (Header &hd : m_headers) {
        delete hd.button;
        // The item buttons are children of this panel and go with it.
        delete hd.items;
    }
    m_headers.clear();
    // With 0 here the next header added opens itself.
    m_current = 0;
}

int ButtonBar::AddHeader(const QString &key, const QString &caption)
{
    Header hd;
    hd.key = key;
    hd.button = new QToolButton(this);
    hd.button->setText(caption);
    hd.button->setObjectName(QStringLiteral("header_") + key);
    hd.button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    hd.button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    hd.items = new QWidget(this);
    hd.layout = new QVBoxLayout(hd.items);
    hd.layout->setContentsMargins(2, 2, 2, 2);
    hd.layout->setAlignment(Qt::AlignTop);
    // Before the closing stretch.
    m_layout->insertWidget(m_layout->count() - 1, hd.button);
    // The count has grown by the button just inserted: from an empty bar the button goes to 0, the
    // panel to 1, and the stretch ends at 2.
    m_layout->insertWidget(m_layout->count() - 1, hd.items, 0);
    m_headers << hd;
    const int number = m_headers.size();
    // The header is found by its button at click time, so the slot depends on no stored position.
    connect(hd.button, &QToolButton::clicked, this, [this, button = hd.button]() {
        for (int h = 1; h <= m_headers.size(); ++h) {
            if (m_headers.at(h - 1).button == button)
                SetCurrentHeader(h);
        }
    });
    // The header must already be in m_headers here, since SetCurrentHeader ignores a number it
    // cannot find.
    if (m_current == 0)
        SetCurrentHeader(number);
    else
        hd.items->setVisible(false);
    return number;
}

int ButtonBar::HeaderIndex(const QString &key) const
{
    for (int h = 1; h <= m_headers.size(); ++h) {
        if (m_headers.at(h - 1).key == key)
            return h;
    }
    return 0;
}

QString ButtonBar::HeaderKey(int h) const
{
    const Header *hd = header(h);
    return hd ? hd->key : QString();
}

QString ButtonBar::HeaderCaption(int h) const
{
    const Header *hd = header(h);
    return hd ? hd->button->text() : QString();
}

void ButtonBar::SetHeaderCaption(int h, const QString &caption)
{
    if (Header *hd = header(h))
        hd->button->setText(caption);
}

int ButtonBar::AddItem(int h, int index, const QString &key, const QString &caption, const QString &imageKey)
{
    Header *hd = header(h);
    if (!hd)
        return 0;
    Item it;
    it.key = key;
    it.imageKey = imageKey;
    it.button = new QToolButton(hd->items);
    it.button->setObjectName(QStringLiteral("item_") + key);
    it.button->setText(caption);
    // An unknown picture key gives an empty icon until SetImage supplies it.
    it.button->setIcon(m_images.value(imageKey));
    it.button->setIconSize(QSize(32, 32));
    it.button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    it.button->setAutoRaise(true);
    it.button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // An index outside the list appends. With two items, index 1 inserts at 0 and moves both down,
    // while index 3 gives position 2, the end, and returns 3.
    const int at = index >= 1 && index <= hd->list.size() ? index - 1 : hd->list.size();
    hd->list.insert(at, it);
    hd->layout->insertWidget(at, it.button);
    connect(it.button, &QToolButton::clicked, this, [this, key]() { emit ItemClick(key); });
    return at + 1;
}

int ButtonBar::ItemCount(int h) const
{
    const Header *hd = header(h);
    return hd ? hd->list.size() : 0;
}

QString ButtonBar::ItemKey(int h, int i) const
{
    const Header *hd = header(h);
    return hd && i >= 1 && i <= hd->list.size() ? hd->list.at(i - 1).key : QString();
}

QString ButtonBar::ItemCaption(int h, int i) const
{
    const QAbstractButton *b = ItemButton(h, i);
    return b ? b->text() : QString();
}

void ButtonBar::SetItemCaption(int h, int i, const QString &caption)
{
    if (QAbstractButton *b = ItemButton(h, i))
        b->setText(caption);
}

// The match is case-sensitive and the first one in header order wins. Without a match, h and i
// keep their values.
bool ButtonBar::FindItem(const QString &key, int *h, int *i) const
{
    for (int hh = 1; hh <= m_headers.size(); ++hh) {
        const QVector<Item> &list = m_headers.at(hh - 1).list;
        for (int ii = 1; ii <= list.size(); ++ii) {
            if (list.at(ii - 1).key == key) {
                if (h)
                    *h = hh;
                if (i)
                    *i = ii;
                return true;
            }
        }
    }
    return false;
}

bool ButtonBar::SetItemCaption(const QString &key, const QString &caption)
{
    int h = 0, i = 0;
    if (!FindItem(key, &h, &i))
        return false;
    SetItemCaption(h, i, caption);
    return true;
}

void ButtonBar::SetImage(const QString &imageKey, const QIcon &icon)
{
    m_images.insert(imageKey, icon);
    // Items already built with this key take the new picture too.
    for (Header &hd : m_headers) {
        for (Item &it : hd.list) {
            if (it.imageKey == imageKey)
                it.button->setIcon(icon);
        }
    }
}

void ButtonBar::SetCurrentHeader(int h)
{
    if (!header(h))
        return;
    m_current = h;
    for (int k = 1; k <= m_headers.size(); ++k)
        m_headers.at(k - 1).items->setVisible(k == h);
}

void ButtonBar::ClickItem(int h, int i)
{
    const QString key = ItemKey(h, i);
    // The range is tested because an empty key can also belong to an existing item. The signal
    // goes out even when the item's header is closed.
    if (header(h) && i >= 1 && i <= ItemCount(h))
        emit ItemClick(key);
}

QAbstractButton *ButtonBar::HeaderButton(int h) const
{
    const Header *hd = header(h);
    return hd ? hd->button : nullptr;
}

QAbstractButton *ButtonBar::ItemButton(int h, int i) const
{
    const Header *hd = header(h);
    return hd && i >= 1 && i <= hd->list.size() ? hd->list.at(i - 1).button : nullptr;
}
