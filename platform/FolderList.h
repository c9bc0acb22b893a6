#pragma once

#include <QListWidget>

// Folder list of the folder dialogs: the current folder with the folders above
// it (indented, from the root down) and the folders it holds. A double click
// (or Enter) on an entry makes it the current folder; a single click only
// selects it. The entries come from FolderEntries (FolderLists.h).
class FolderList : public QListWidget
{
    Q_OBJECT
public:
    explicit FolderList(QWidget *parent = nullptr);

    QString path() const { return m_path; }
    // Makes a folder current; false (and nothing changes) when it cannot be read.
    bool setPath(const QString &folder);
    // Full path of an entry.
    static QString entryPath(const QListWidgetItem *item);

signals:
    void pathChanged(const QString &path);
    void entryClicked(const QString &entryPath);

private:
    void fill();
    QString m_path;
};
