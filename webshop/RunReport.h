#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// What a run of the web shop generator tells the owner, in six parts:
// the files it did not write (each with its reason; a full disk told once,
// with their number), a list of the files runs wrote that could not be
// read whole, the pictures whose
// source could not be read and whose earlier copy it kept, the files of the
// owner's it kept as they are where it would have written (a fixed file of
// the shop the owner changed, a page edited, a picture whose name went to
// another), the settings it left aside, the family pages that two labels of
// one family lead to (such a page is written once and said once), and how
// many pages and pictures of earlier runs it removed from the folder
// (publishing does not delete them on the server). Nothing that was written
// is listed as not written.
// Whether the list of the files runs wrote could be read whole.
enum class ListState {
    Whole,      // or there was none
    Damaged,    // cut short, zeros where it was written whole: the files it does not tell were kept as the owner's
    NotAFile,   // a folder, a named pipe...: neither read nor written; every file was kept as the owner's
};

struct RunReport {
    enum class Reason {
        Unwritable,   // the file could not be written or copied (the name, a folder or link in its place...)
        UnsafeName,   // the name is no file name (detail: the product reference)
        NameTaken,    // another page of the run has that name, letter case ignored (detail: that page)
        NoSource,     // the picture to copy is missing or unreadable (detail: its path)
        EarlierCopy,  // the same, and the copy an earlier run made was used: told apart (detail: its path)
        Failed,       // a generator stopped on an error (detail: number and description)
        DiskFull,     // the disk (or the owner's share of it) is full: told once, with the number of such files
    };
    struct File {
        QString name;
        Reason reason = Reason::Unwritable;
        QString detail;
    };
    enum class Setting {
        ShippingCost,   // a shipping cost that is no plain decimal (line, cost)
        SiteLanguage,   // a site language that is none of the six (code, language used instead)
    };
    struct Ignored {
        Setting setting = Setting::ShippingCost;
        QString what;    // the shipping line number, or the site language code
        QString value;   // the cost as typed, or the language used instead
    };
    struct Kept {
        QString name;      // "store.css", "images/banner.gif"
        QString instead;   // the name a picture took in its place ("" for a file not written)
    };
    struct SharedPage {
        QString fileName;
        QStringList labels;   // "group / family", one per label of the family
    };

    QVector<File> notWritten;
    QVector<File> earlier;     // pictures whose source could not be read, shown from an earlier run's copy
    QVector<Kept> kept;
    QVector<Ignored> ignored;
    QVector<SharedPage> shared;
    int removedPages = 0;      // directly in the output folder
    int removedPictures = 0;   // in images/
    ListState list = ListState::Whole;
    QString listName;          // the list's file name, when it could not be read whole

    bool isEmpty() const
    {
        return notWritten.isEmpty() && earlier.isEmpty() && kept.isEmpty() && ignored.isEmpty() && shared.isEmpty() && removedPages == 0
            && removedPictures == 0 && list == ListState::Whole;
    }
    // Adds a file unless it is listed already for the same reason (a
    // picture shown from an earlier copy to `earlier`).
    void addFile(const QString &name, Reason reason, const QString &detail = QString());
    // Adds a file kept unless it is listed already (the opening's and the
    // run's are told once); a name a picture took in its place is kept.
    void addKept(const QString &name, const QString &instead = QString());
    // The names of the files not written, in order.
    QStringList fileNames() const;
};

// The report as the owner reads it: each part that holds something under
// its heading, one line per entry, parts apart by a blank line; texts of
// section MESSAGES, in the program language (ProgramText).
QString FormatRunReport(const RunReport &report);
