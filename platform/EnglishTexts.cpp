/*
 * Holds the built-in English messages and looks them up by key. A constant table pairs each key
 * with its text; one function searches it from the top, the other lists its keys in table order.
 * Both only read the table, so there is nothing to set up and no order of calls to keep. Texts
 * come back raw, with their %1, %2 and %3 places still unfilled. An unknown key gives a null
 * QString instead of an error, which leaves the caller to decide what to show.
 */
#include "UserText.h"

#include <iterator>

namespace {

// One message. Both members point to string literals, which live as long as the program, so
// nothing has to be freed. A new message needs only a new row: the search and the key list run
// over the whole array, whatever its size. A key must not appear twice, because the search would
// never reach the second row while the key list would name it two times.
struct Entry {
    // Compared whole and with its case: "ftp1" does not find the row of "ftp10", and "FTP1" finds
    // nothing. Code that raises errors names these keys in its own text, as FtpClient does with
    // "ftp7", so a key renamed here alone leaves such a call without its English text. In the E
    // keys the number is written in decimal with its sign, as in "E-2147467259". Keys must stay
    // ASCII, since they are read as Latin-1.
    const char *key;
    // UTF-8 text. Its %1, %2 and %3 stand for the values in the order in which the code raising
    // the error lists them: for "ftp7" FtpClient gives the host, then the socket's error text, so
    // %1 must remain the host wherever it stands in the sentence. One number may occur twice, as
    // in "tpl30", where both places name the same attribute. A text that gains a higher number
    // needs one more value from every place that uses its key.
    const char *text;
};

// The English texts of the keys that logic below the language files uses
// (MESSAGES section): shown when the language file has none. E<number> is
// the built-in description of an error number.
const Entry ENGLISH[] = {
    {"E-2147467259", "Unspecified error"},
    {"E5", "Invalid procedure call or argument"},
    {"E6", "Overflow"},
    {"E9", "Subscript out of range"},
    {"E11", "Division by zero"},
    {"E13", "Type mismatch"},
    {"E53", "File not found"},
    {"E75", "Path/File access error"},
    {"E91", "Object variable or With block variable not set"},
    {"E94", "Invalid use of Null"},
    {"E321", "Invalid file format"},
    {"E380", "Invalid property value"},
    {"E481", "Invalid picture"},
    {"E482", "Printer error"},
    {"E3021",
     "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record."},
    {"E3022",
     "The changes you requested to the table were not successful because they would create duplicate values in the index, primary key, or relationship."},
    {"E3265", "Item cannot be found in the collection corresponding to the requested name or ordinal."},
    {"E3704", "Operation is not allowed when the object is closed."},
    {"E35601", "Element not found"},
    {"lang1", "Not a product language: \"%1\""},
    {"user1", "The login name is empty."},
    {"user2", "The login name ADMIN is reserved for the administrator."},
    {"user3", "The user %1 already exists."},
    {"set1", "The setting could not be written"},
    {"pw1", "The password could not be stored"},
    {"db1", "No SQLite handle on the connection"},
    {"db2", "Database file not found: %1"},
    {"db3", "Cannot open the database %1: %2"},
    {"db4", "Invalid database %1: %2"},
    {"db5", "this file is not a catalogue"},
    {"print1", "no print document is open"},
    {"print2", "The printer \"%1\" chosen in %2 is no longer available. Choose another one now; if you cancel, nothing is printed."},
    {"prod1", "Band %1: the quantities must be whole numbers."},
    {"prod2", "Row %1: the characteristic has no valid id."},
    {"prod3", "PARAM holds no row: no product number can be taken."},
    {"prod4", "Six name captions expected."},
    {"prod5", "The name captions name a language twice."},
    {"prod6", "Six description captions expected."},
    {"prod7", "The description captions name a language twice."},
    {"prod8", "The product %1 is no longer in the catalogue: nothing was saved."},
    {"list1", "Product %1 does not exist (any more)."},
    {"ref1", "blank label"},
    {"ref2", "root row"},
    {"ref3", "Unknown reference list: %1"},
    {"ftp1", "Line breaks are not allowed in FTP names, paths, user names or passwords"},
    {"ftp2", "Invalid transfer type: %1"},
    {"ftp3", "Invalid store mode: %1"},
    {"ftp4", "No folder given"},
    {"ftp5", "No server name given"},
    {"ftp6", "Invalid port number: %1"},
    {"ftp7", "Cannot connect to %1: %2"},
    {"ftp8", "Invalid file or restart offset"},
    {"ftp9", "The local file %1 is shorter than the restart offset"},
    {"ftp10", "Cannot read %1: no such file"},
    {"ftp11", "The remote file is already longer than %1"},
    {"ftp12", "The local folder %1 does not exist"},
    {"ftp13", "Another FTP operation is in progress"},
    {"ftp14", "Not connected to a server"},
    {"ftp15", "The server sent a reply that is too long"},
    {"ftp16", "Unexpected reply from the server: %1"},
    {"ftp17", "The server did not answer in time"},
    {"ftp18", "Connection closed"},
    {"ftp19", "Operation aborted"},
    {"ftp20", "The server closed the connection"},
    {"ftp21", "Cannot open the data connection"},
    {"ftp22", "Cannot open the data connection: %1"},
    {"ftp23", "The server ended the upload before the whole file was sent"},
    {"ftp24", "Cannot read %1: %2"},
    {"ftp25", "Cannot write %1: %2"},
    {"ftp26", "The listing of %1 could not be read:"},
    {"ftp27", "Cannot create the folder %1"},
    {"ftp28", "The window was closed"},
    {"ftp29", "The connection ended"},
    {"ftp30", "%1 could not be listed"},
    {"ftp31", "No name given"},
    {"ftp32", "Connection closed by the server"},
    {"ftp33", "The password could not be kept in the desktop's secret store (%1). It is kept until the program ends, but not from one start to the next."},
    {"ftp34", "The desktop's secret store did not answer within %1 seconds."},
    {"ftp35", "The name \"%1\" cannot be given."},
    {"ftp36", "%1 exists already: nothing is renamed."},
    {"ftp37", "The server does not tell whether %1 exists: nothing is renamed."},
    {"ftp38", "%1 is passed over: it cannot be resumed"},
    {"ftp39", "Unsafe name refused: %1"},
    {"ftp40", "Cannot rename %1 to %2"},
    {"ftp41", "The FTP password could not be read from the secret store: %1"},
    {"ftp42", "Cannot open %1"},
    {"ftp43", "Make folder: no free name after 100 tries"},
    {"ftp44", "Make folder stopped: %1"},
    {"ftp45", "Cannot rename %1: not connected"},
    {"ftp46", "Cannot delete %1"},
    {"ftp47", "The secret store refused"},
    {"tpl0", "%1, line %2"},
    {"tpl1", "the file is no Talvorine print template (no \"talvorine-template\" line)"},
    {"tpl2", "no \"paper\" line"},
    {"tpl3", "unknown escape \"\\%1\" in a quoted text"},
    {"tpl4", "a quoted text is not closed"},
    {"tpl5", "a line must start with a keyword, not \"%1=\""},
    {"tpl6", "the file is no Talvorine print template (it must start with \"talvorine-template 1\")"},
    {"tpl7", "unsupported template version (this program reads version 1)"},
    {"tpl8", "a second \"talvorine-template\" line"},
    {"tpl9", "\"%1\" before the \"paper\" line"},
    {"tpl10", "unknown keyword \"%1\""},
    {"tpl11", "a second \"paper\" line"},
    {"tpl12", "\"paper\" takes a size and an orientation (paper A4 portrait)"},
    {"tpl13", "unknown paper size \"%1\" (A3, A4, A5, B5, Letter, Legal)"},
    {"tpl14", "unknown orientation \"%1\" (portrait, landscape)"},
    {"tpl15", "\"field\" takes a field name (field fArticle.Nom)"},
    {"tpl16", "\"%1\" is no field name (source.field, letters, digits and \"_\")"},
    {"tpl17", "the field \"%1\" is declared twice"},
    {"tpl18", "more than %1 fields"},
    {"tpl19", "a second \"grid\" line"},
    {"tpl20", "the \"grid\" line must come before the objects"},
    {"tpl21", "the cells must have a width and a height"},
    {"tpl22", "more than %1 cells"},
    {"tpl23", "the cells overlap (the pitch is smaller than the cell)"},
    {"tpl24", "the grid does not fit on the paper"},
    {"tpl25", "more than %1 objects"},
    {"tpl26", "a text takes either text=\"...\" or field=source.name"},
    {"tpl27", "the barcode with its quiet zones (113 modules) is wider than its rectangle"},
    {"tpl28", "the barcode is higher than its rectangle"},
    {"tpl29", "\"%1\" is given twice"},
    {"tpl30", "\"%1\" needs a value (%1=...)"},
    {"tpl31", "\"%1\" takes no value"},
    {"tpl32", "unknown attribute \"%1\""},
    {"tpl33", "\"%1=\" is missing"},
    {"tpl34", "\"%1\" takes %2 numbers separated by commas"},
    {"tpl35", "\"%1\" in \"%2\" is no number"},
    {"tpl36", "\"%1\" must lie between %2 and %3"},
    {"tpl37", "\"%1\" must be a whole number from 1"},
    {"tpl38", "a rectangle is left,top,right,bottom with right > left and bottom > top"},
    {"tpl39", "the rectangle does not lie inside the cell"},
    {"tpl40", "the rectangle does not lie on the paper"},
    {"tpl41", "the point does not lie inside the cell"},
    {"tpl42", "the point does not lie on the paper"},
    {"tpl43", "the field \"%1\" is not declared (field %1)"},
    {"tpl44", "a font name has 1 to 64 characters"},
    {"tpl45", "a font name holds printable characters only"},
    {"tpl46", "align is left, center or right"},
    {"tpl47", "valign is top, middle or bottom"},
    {"tpl48", "a picture is a file beside the template: a name without a folder (\"%1\")"},
    {"tpl49", "the file is larger than %1 bytes"},
    {"tpl50", "the file is not UTF-8 text"},
};

}

// Goes through the rows one by one and stops at the first match, so a key near the end, or an
// unknown one, costs a comparison with nearly every row or with all of them. That suits messages
// shown now and then, not a tight loop. The text is copied into a new QString at each call.
QString EnglishText(const QString &key)
{
    for (const Entry &e : ENGLISH) {
        if (key == QLatin1String(e.key))
            return QString::fromUtf8(e.text);
    }
    // No row has an empty text, so an empty result always means that the key is unknown. An empty
    // key ends here too, as no row has one.
    return QString();
}

// Builds a new list at each call, in table order and not sorted: "E-2147467259" comes first and
// "tpl50" last.
QStringList EnglishTextKeys()
{
    QStringList keys;
    // The row count comes from the array's type, so the reserved room follows the table when rows
    // are added and the list does not have to grow while it is filled.
    keys.reserve(int(std::size(ENGLISH)));
    // Latin-1 matches the comparison in EnglishText(), so each key listed here finds a text there.
    for (const Entry &e : ENGLISH)
        keys << QString::fromLatin1(e.key);
    return keys;
}
