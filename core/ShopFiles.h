#pragma once

#include <QString>
#include <QStringList>

// Where the web shop's files live. What the generator makes and what the
// owner edits for the shop is kept in the user's data folder, next to the
// working catalogue (platform/UserDataFolder.h), so that nothing is ever
// written beside the program and a rebuild loses none of it:
//
//   temp/        the generated shop; the FTP window's local pane starts here
//   catalog/     the generator's second output folder
//   temp-files.txt  the files of temp/ that generation runs wrote
//                (webshop/RunFileList.h)
//   accueil.txt, modalite.txt, expedition.txt, privacy.txt, keyword.txt,
//   des.txt      the page texts the owner edits in the generator window
//
// Only the web assets (img/) are read from beside the program.
namespace ShopFiles {
QString outputFolder();
QString catalogFolder();
// The list of the files of the output folder that runs wrote.
QString runListFile();
// The six page texts, in the generator window's order (home page message,
// terms, shipping, privacy, keywords, description).
QStringList pageTextNames();
QString pageTextFile(const QString &name);
// Makes the user's data folder before a page text is written; false when
// it cannot be made.
bool makeFolder();
}

// Brings into the user's data folder the shop's files that are beside the
// program: those an earlier version wrote there (temp, catalog, the page
// texts) and page texts shipped there. Each one the data folder lacks is
// copied (a folder with everything below it; links are not followed);
// nothing in the data folder is ever replaced and the program folder is
// left as it is. Returns the names that could not be copied.
QStringList PrepareUserShopFiles();
