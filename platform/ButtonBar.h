#pragma once

#include <QHash>
#include <QIcon>
#include <QString>
#include <QVector>
#include <QWidget>

class QAbstractButton;
class QToolButton;
class QVBoxLayout;

// The navigation bar of the main window: headers (groups) that each list
// items with an icon and a caption. Headers and items count from 1; each
// has a key. One group is open at a time: a click on a header opens its
// items. A click on an item emits ItemClick with the item's key.
// Window translation sets the captions with the keys "H_h" and "H_h_I_i".
class ButtonBar : public QWidget
{
    Q_OBJECT

public:
    explicit ButtonBar(QWidget *parent = nullptr);

    // Removes every header with its items.
    void Clear();

    // Adds a header at the end; returns its number.
    int AddHeader(const QString &key, const QString &caption);
    int HeaderCount() const { return m_headers.size(); }
    // Number of the header with that key; 0 when none.
    int HeaderIndex(const QString &key) const;
    QString HeaderKey(int h) const;
    QString HeaderCaption(int h) const;
    void SetHeaderCaption(int h, const QString &caption);

    // Inserts an item into header h at position index (1 = first; 0 or past
    // the end appends); returns its number, 0 when h is no header.
    int AddItem(int h, int index, const QString &key, const QString &caption,
                const QString &imageKey = QString());
    int ItemCount(int h) const;
    QString ItemKey(int h, int i) const;
    QString ItemCaption(int h, int i) const;
    void SetItemCaption(int h, int i, const QString &caption);
    // The item with that key (first match); false when none.
    bool FindItem(const QString &key, int *h, int *i) const;
    bool SetItemCaption(const QString &key, const QString &caption);

    // The image list: icons by key, used by the items' image keys.
    void SetImage(const QString &imageKey, const QIcon &icon);
    QIcon Image(const QString &imageKey) const { return m_images.value(imageKey); }

    // The open group.
    int CurrentHeader() const { return m_current; }
    void SetCurrentHeader(int h);

    // Clicks an item as the user would (emits ItemClick).
    void ClickItem(int h, int i);

    QAbstractButton *HeaderButton(int h) const;
    QAbstractButton *ItemButton(int h, int i) const;

signals:
    void ItemClick(const QString &key);

private:
    struct Item {
        QString key;
        QString imageKey;
        QToolButton *button = nullptr;
    };
    struct Header {
        QString key;
        QToolButton *button = nullptr;
        QWidget *items = nullptr;
        QVBoxLayout *layout = nullptr;
        QVector<Item> list;
    };
    const Header *header(int h) const;
    Header *header(int h);

    QVBoxLayout *m_layout = nullptr;
    QVector<Header> m_headers;
    QHash<QString, QIcon> m_images;
    int m_current = 0;
};
