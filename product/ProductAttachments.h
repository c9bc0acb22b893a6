#pragma once

#include "platform/DbConnection.h"

#include <QString>
#include <QStringList>

#include <optional>

// The pictures (T_PRODUIT_IMAGE, in two size classes: 0 normal, 1 small)
// and documents (T_PRODUIT_DOC) of a product: files known by their full
// paths, left where they are.

enum class AttachmentKind { Pictures, Documents };

// The stored paths in the order they were written; NULL paths are left
// out. For pictures, sizeClass limits them to one size class (both when
// absent); it is not used for documents.
QStringList ReadAttachmentPaths(const DbConnectionPtr &cnx, AttachmentKind kind, qint64 idProduit,
                                std::optional<int> sizeClass = std::nullopt);

// Replaces the product's stored paths of that kind (and, for pictures, of
// that size class only) by the paths given, in one transaction: on any
// failure the stored rows stay as they were.
void ReplaceAttachments(const DbConnectionPtr &cnx, AttachmentKind kind, qint64 idProduit, int sizeClass,
                        const QStringList &paths);

// The names of a folder's files that match a pattern ("*.jpg"), letter case
// ignored ("*.jpg" lists "B.JPG"), sorted ignoring case; "*.*" lists every
// file, also those without an extension. Hidden files are left out.
QStringList FilesMatching(const QString &folder, const QString &pattern);
