/*
 * Carries byte blocks to and from the system clipboard, using the caller's format name, converted
 * to Unicode, as the MIME type for both storing and finding them.
 */
#include "QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "Cp1252.h"

namespace qorforms {
namespace {

QString mimeTypeOf(const std::string& format) { return QString::fromStdString(platform::cp1252ToUtf8(format)); }

}  // namespace

void QtClipboard::setData(const std::string& format, const std::string& bytes) {
  auto* mime = new QMimeData;
  // The size is passed explicitly, so zero bytes inside the block survive.
  mime->setData(mimeTypeOf(format), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  // The clipboard takes ownership of the object and drops its previous content, so only the latest
  // format remains.
  QGuiApplication::clipboard()->setMimeData(mime);
}

bool QtClipboard::hasFormat(const std::string& format) const {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  return mime && mime->hasFormat(mimeTypeOf(format));
}

std::optional<std::string> QtClipboard::data(const std::string& format) const {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  // No value means the format is absent; an empty string means it is there with no bytes.
  if (!mime || !mime->hasFormat(mimeTypeOf(format))) return std::nullopt;
  const QByteArray bytes = mime->data(mimeTypeOf(format));
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void QtClipboard::clear() { QGuiApplication::clipboard()->clear(); }

}  // namespace qorforms
