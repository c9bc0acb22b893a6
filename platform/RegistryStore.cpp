/*
 * Keeps a tree of keys and values in memory as a copy of one JSON file. A caller names a root key
 * and a path; find() or createKey() walks to the node, which is then read or changed in place.
 * store() compares the file's name, time and size with those last seen and reads it again when
 * they differ, so a change from outside is picked up. Changes are made in memory first and then
 * written; when that fails, save() drops the copy. Nodes lie by value in vectors, so a pointer
 * into the tree holds until the next insertion, removal or reload near it.
 */
#include "RegistryStore.h"

#include "SettingsStore.h"
#include "WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <vector>

namespace Registry {

namespace {

constexpr int kMaxKeyName = 255;

struct Value {
    QString name;
    quint32 type = REG_NONE;
    QByteArray data;
};

struct Node {
    QString name;
    QString keyClass;
    std::vector<Node> keys;     // kept in alphabetical order, case ignored
    std::vector<Value> values;  // in order of first writing
};

struct Store {
    QString file;
    QDateTime modified;
    qint64 size = -1;
    bool readable = true;       // false: the file is there but not ours to overwrite
    std::map<RootKey, Node> roots;
};

bool isRoot(RootKey root)
{
    return root == HKEY_CLASSES_ROOT || root == HKEY_CURRENT_USER || root == HKEY_LOCAL_MACHINE
           || root == HKEY_USERS || root == HKEY_CURRENT_CONFIG;
}

QJsonObject toJson(const Node &node)
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), node.name);
    if (!node.keyClass.isEmpty())
        o.insert(QStringLiteral("class"), node.keyClass);
    QJsonArray keys;
    for (const Node &k : node.keys)
        keys.append(toJson(k));
    o.insert(QStringLiteral("keys"), keys);
    QJsonArray values;
    for (const Value &v : node.values) {
        QJsonObject vo;
        vo.insert(QStringLiteral("name"), v.name);
        // A double holds 32-bit numbers exactly, so even a type number above the signed range
        // comes back unchanged.
        vo.insert(QStringLiteral("type"), double(v.type));
        vo.insert(QStringLiteral("data"), QString::fromLatin1(v.data.toBase64()));
        values.append(vo);
    }
    o.insert(QStringLiteral("values"), values);
    return o;
}

// Rebuilds a node and, by recursion, its sub-keys. A missing member reads as an empty text, an
// empty list or type 0 (REG_NONE) and is no error. The keys are taken in the order of the array,
// not sorted again.
Node fromJson(const QJsonObject &o)
{
    Node node;
    node.name = o.value(QStringLiteral("name")).toString();
    node.keyClass = o.value(QStringLiteral("class")).toString();
    for (const QJsonValue &k : o.value(QStringLiteral("keys")).toArray())
        node.keys.push_back(fromJson(k.toObject()));
    for (const QJsonValue &jv : o.value(QStringLiteral("values")).toArray()) {
        const QJsonObject vo = jv.toObject();
        Value v;
        v.name = vo.value(QStringLiteral("name")).toString();
        v.type = quint32(vo.value(QStringLiteral("type")).toDouble());
        v.data = QByteArray::fromBase64(vo.value(QStringLiteral("data")).toString().toLatin1());
        node.values.push_back(v);
    }
    return node;
}

// Gives the one store of the process, read again first when the file no longer matches what was
// remembered. Pointers into the tree from an earlier call do not survive such a reload.
Store &store()
{
    static Store s;
    const QString file = storeFile();
    const QFileInfo info(file);
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    if (s.file == file && s.modified == modified && s.size == size)
        return s;
    // The new stamp is noted before reading, so a missing or unreadable file is not tried again
    // until it changes.
    s.file = file;
    s.modified = modified;
    s.size = size;
    s.readable = true;
    s.roots.clear();
    if (info.exists()) {
        QFile f(file);
        QJsonParseError error{};
        const QJsonDocument doc = f.open(QIODevice::ReadOnly)
                                      ? QJsonDocument::fromJson(f.readAll(), &error)
                                      : QJsonDocument();
        if (!doc.isObject()) {
            // The tree is empty now although the file is not understood; the flag makes write()
            // refuse, so that file is not replaced by the empty tree.
            s.readable = false;
        } else {
            const QJsonObject roots = doc.object().value(QStringLiteral("roots")).toObject();
            for (auto it = roots.begin(); it != roots.end(); ++it) {
                bool ok = false;
                // Root names are hexadecimal without a prefix: "80000001" becomes
                // HKEY_CURRENT_USER. An entry with another name is skipped.
                const RootKey root = RootKey(it.key().toUInt(&ok, 16));
                if (ok && isRoot(root))
                    s.roots[root] = fromJson(it.value().toObject());
            }
        }
    }
    return s;
}

long write(Store &s)
{
    if (!s.readable)
        return WriteFault;
    QJsonObject roots;
    for (const auto &entry : s.roots)
        roots.insert(QString::number(entry.first, 16), toJson(entry.second));
    QJsonObject top;
    top.insert(QStringLiteral("roots"), roots);
    QDir().mkpath(QFileInfo(s.file).absolutePath());
    if (!WriteWholeFile(s.file, QJsonDocument(top).toJson(QJsonDocument::Indented)))
        return WriteFault;
    // The write has changed the file, so its new time and size are noted; otherwise the next
    // store() would read back what is already in memory.
    const QFileInfo info(s.file);
    s.modified = info.lastModified();
    s.size = info.size();
    return Success;
}

// Writes the store to its file. After a failure the copy in memory is
// forgotten, so the next call reads what is really on disk.
long save(Store &s)
{
    const long status = write(s);
    if (status != Success)
        s.file.clear();
    return status;
}

// The names of a path, or false when the path is not valid.
bool splitPath(const QString &path, QStringList *names)
{
    // "A\B\" loses its last "\" and gives A and B, while "A\\B" leaves an empty name in the middle
    // and is refused. A lone "\" becomes empty and so means the root key.
    QString p = path;
    if (p.endsWith(QLatin1Char('\\')))
        p.chop(1);
    names->clear();
    if (p.isEmpty())
        return true;
    *names = p.split(QLatin1Char('\\'));
    for (const QString &n : *names) {
        if (n.isEmpty() || n.size() > kMaxKeyName)
            return false;
    }
    return true;
}

Node *child(Node &node, const QString &name)
{
    for (Node &k : node.keys) {
        if (k.name.compare(name, Qt::CaseInsensitive) == 0)
            return &k;
    }
    return nullptr;
}

// Finds the key; *status says why there is none.
Node *find(RootKey root, const QString &path, long *status)
{
    if (!isRoot(root)) {
        *status = InvalidHandle;
        return nullptr;
    }
    QStringList names;
    if (!splitPath(path, &names)) {
        *status = BadPathname;
        return nullptr;
    }
    // operator[] makes a missing root as an empty node, so a valid root key exists even before
    // anything was written.
    Node *node = &store().roots[root];
    for (const QString &n : names) {
        node = child(*node, n);
        if (!node) {
            *status = FileNotFound;
            return nullptr;
        }
    }
    *status = Success;
    return node;
}

Value *findValue(Node &node, const QString &name)
{
    for (Value &v : node.values) {
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    }
    return nullptr;
}

// A name of 5 characters needs room 6, for its terminator; with room 5 it gives MoreData and *out
// is left alone. A negative room means no limit.
long fits(const QString &name, int room, QString *out)
{
    if (room >= 0 && name.size() >= room)
        return MoreData;
    *out = name;
    return Success;
}

}

QString storeFile()
{
    return QDir(SettingsStore::rootFolder()).filePath(QStringLiteral("registry.json"));
}

bool keyExists(RootKey root, const QString &path)
{
    long status = Success;
    return find(root, path, &status) != nullptr;
}

long createKey(RootKey root, const QString &path, const QString &keyClass, bool *created)
{
    if (created)
        *created = false;
    if (!isRoot(root))
        return InvalidHandle;
    QStringList names;
    if (!splitPath(path, &names))
        return BadPathname;
    Store &s = store();
    Node *node = &s.roots[root];
    bool changed = false;
    for (const QString &n : names) {
        Node *next = child(*node, n);
        if (!next) {
            Node fresh;
            fresh.name = n;
            // The new key goes before the first sibling that sorts after it: with Alpha and Gamma
            // present, beta passes Alpha, stops at Gamma and lands between them. enumKey() relies
            // on this order.
            auto pos = node->keys.begin();
            while (pos != node->keys.end() && pos->name.compare(n, Qt::CaseInsensitive) < 0)
                ++pos;
            next = &*node->keys.insert(pos, fresh);
            changed = true;
        }
        node = next;
    }
    // A key that was there is left as it is, its class included, and the file is not written.
    if (!changed)
        return Success;
    node->keyClass = keyClass;
    const long status = save(s);
    if (status == Success && created)
        *created = true;
    return status;
}

long deleteKey(RootKey root, const QString &path)
{
    if (!isRoot(root))
        return InvalidHandle;
    QStringList names;
    if (!splitPath(path, &names))
        return BadPathname;
    if (names.isEmpty())
        return AccessDenied;
    long status = Success;
    // "A\B\C" gives the parent "A\B"; a single name gives "", the root key itself.
    const QString parentPath = names.mid(0, names.size() - 1).join(QLatin1Char('\\'));
    Node *parent = find(root, parentPath, &status);
    if (!parent)
        return status;
    for (auto it = parent->keys.begin(); it != parent->keys.end(); ++it) {
        if (it->name.compare(names.last(), Qt::CaseInsensitive) != 0)
            continue;
        if (!it->keys.empty())
            return AccessDenied;
        parent->keys.erase(it);
        return save(store());
    }
    return FileNotFound;
}

long enumKey(RootKey root, const QString &path, int index, int room, QString *name)
{
    long status = Success;
    Node *node = find(root, path, &status);
    if (!node)
        return status;
    if (index < 0 || index >= int(node->keys.size()))
        return NoMoreItems;
    return fits(node->keys.at(index).name, room, name);
}

long enumValue(RootKey root, const QString &path, int index, int room, QString *name)
{
    long status = Success;
    Node *node = find(root, path, &status);
    if (!node)
        return status;
    if (index < 0 || index >= int(node->values.size()))
        return NoMoreItems;
    return fits(node->values.at(index).name, room, name);
}

long queryValue(RootKey root, const QString &path, const QString &name, quint32 *type,
                QByteArray *data, int room, int *size)
{
    long status = Success;
    Node *node = find(root, path, &status);
    if (!node)
        return status;
    const Value *v = findValue(*node, name);
    if (!v)
        return FileNotFound;
    // Type and size are set before the room is checked, so a caller can ask for the size first and
    // come again with enough room. Data of exactly room bytes fits here, unlike a name in fits().
    if (type)
        *type = v->type;
    if (size)
        *size = int(v->data.size());
    if (room >= 0 && v->data.size() > room) {
        if (data)
            data->clear();
        return MoreData;
    }
    if (data)
        *data = v->data;
    return Success;
}

long setValue(RootKey root, const QString &path, const QString &name, quint32 type,
              const QByteArray &data)
{
    long status = Success;
    Node *node = find(root, path, &status);
    if (!node)
        return status;
    if (Value *v = findValue(*node, name)) {
        v->type = type;
        v->data = data;
    } else {
        node->values.push_back(Value{name, type, data});
    }
    return save(store());
}

long deleteValue(RootKey root, const QString &path, const QString &name)
{
    long status = Success;
    Node *node = find(root, path, &status);
    if (!node)
        return status;
    for (auto it = node->values.begin(); it != node->values.end(); ++it) {
        if (it->name.compare(name, Qt::CaseInsensitive) == 0) {
            node->values.erase(it);
            return save(store());
        }
    }
    return FileNotFound;
}

QByteArray textData(const QString &text)
{
    QByteArray data = text.toUtf8();
    data.append('\0');
    return data;
}

QString textOfData(QByteArray data)
{
    if (data.endsWith('\0'))
        data.chop(1);
    return QString::fromUtf8(data);
}

// Puts the lowest byte first: 258 gives the bytes 2, 1, 0, 0, and with count 2 just 2, 1. The
// shifts work on the unsigned value, so a negative number gives its two's-complement bytes.
QByteArray numberData(qint32 number, int count)
{
    QByteArray bytes;
    const quint32 u = quint32(number);
    for (int i = 0; i < count; ++i)
        bytes.append(char((u >> (8 * i)) & 0xFF));
    return bytes;
}

qint32 numberOfData(const QByteArray &data)
{
    quint32 n = 0;
    // Without the cast to quint8, a byte over 127 could widen as a negative number and set the
    // higher bits too. Missing bytes count as 0: a lone 0xFF gives 255, while four of them give
    // -1.
    for (int i = 0; i < data.size() && i < 4; ++i)
        n |= quint32(quint8(data.at(i))) << (8 * i);
    return qint32(n);
}

}
