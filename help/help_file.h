// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The help file: well-formed XHTML in UTF-8, one <section id="context-N">
// per topic, its <h1> title first, read into a rich text of a fixed set of
// formatting elements alone: no script, image, style sheet or outside link.
// Also what the viewer says, and the one syntax of the numbers it reads.
#pragma once

#include <QHash>
#include <QString>
#include <limits>
#include <optional>

#include "tessolo/failures.h"

namespace tessolo::help {

// A failure of the viewer: its message is the French text shown in place of
// a topic, every character kept (what() gives it in UTF-8).
class EHelpError : public Exception {
 public:
  explicit EHelpError(const QString& message) : Exception(message.toStdString()), text_(message) {}
  const char* ClassName() const noexcept override { return "EHelpError"; }
  const QString& Text() const noexcept { return text_; }

 private:
  QString text_;
};

// The viewer's messages; file is the help file's name as it was asked for.
namespace message {
// The help file's name, then what the message says of it.
inline QString About(const QString& file, const char* text) {
  return QStringLiteral("Le fichier d'aide « %1 » %2").arg(file, QString::fromUtf8(text));
}
inline QString FileNotFound(const QString& f) {
  return About(f, "est introuvable dans les dossiers de données de Tessolo.");
}
inline QString NotAFileName(const QString& f) {
  return About(f, "n'est pas un nom de fichier : l'aide affiche le fichier installé avec Tessolo, donné par son "
                  "seul nom, sans dossier.");
}
inline QString AccessDenied(const QString& f) {
  return About(f, "ne peut pas être lu : la permission de le lire est refusée.");
}
inline QString NotRegular(const QString& f) {
  return About(f, "ne peut pas être lu : ce n'est pas un fichier ordinaire.");
}
inline QString FileUnreadable(const QString& f) { return About(f, "ne peut pas être lu."); }
inline QString NotUtf8(const QString& f) { return About(f, "n'est pas codé en UTF-8."); }
inline QString Malformed(const QString& f, qint64 line) { return About(f, "est mal formé (ligne %1).").arg(line); }
inline QString NoTopic(const QString& f, quint32 context) {
  return About(f, "ne contient pas de rubrique pour le contexte %1.").arg(context);
}
inline QString OutOfMemory() { return QStringLiteral("La mémoire manque pour afficher l'aide."); }
inline QString Unexpected() { return QStringLiteral("Une erreur inattendue empêche d'afficher l'aide."); }
inline QString NoAnswer() {
  return QStringLiteral("La fenêtre de l'aide déjà ouverte pour ce fichier ne répond pas : une autre s'ouvre.");
}
inline QString NoDisplay() { return QStringLiteral("L'aide ne peut pas s'afficher : aucun écran n'est disponible."); }
}  // namespace message

// A whole number in canonical decimal: digits only, no sign, no blank, no
// leading zero, at most Number's largest value.
template <typename Number>
std::optional<Number> DecimalNumber(QStringView digits) {
  bool ok = false;
  const qulonglong value = digits.toULongLong(&ok);
  // Written back, the number must give the same text.
  if (!ok || value > std::numeric_limits<Number>::max() || QString::number(value) != digits) return std::nullopt;
  return static_cast<Number>(value);
}

struct THelpTopic {
  QString title;  // the text of its <h1>, blanks simplified
  QString body;   // the rest: the reader's rich text of it
};

class THelpFile {
 public:
  // Parses the bytes of a help file, named name in the messages. Throws
  // EHelpError when they are not UTF-8 or the file is malformed.
  static THelpFile Parse(const QByteArray& content, const QString& name);
  // Reads a regular file and parses it; EHelpError says why it cannot.
  static THelpFile Load(const QString& path, const QString& name);

  // The file's <head><title>, blanks simplified, or empty.
  const QString& Caption() const noexcept { return caption_; }
  // The topic of a context; throws EHelpError when the file has none.
  const THelpTopic& Topic(quint32 context) const;

 private:
  friend class THelpFileReader;

  QString name_;
  QString caption_;
  QHash<quint32, THelpTopic> topics_;
};

// The context of a topic id "context-N" or of a link "#context-N"; nothing
// for any other text.
inline std::optional<quint32> ContextOfId(QStringView id) {
  return id.startsWith(u"context-") ? DecimalNumber<quint32>(id.sliced(8)) : std::nullopt;
}
inline std::optional<quint32> ContextOfLink(QStringView href) {
  return href.startsWith(u'#') ? ContextOfId(href.sliced(1)) : std::nullopt;
}

}  // namespace tessolo::help
