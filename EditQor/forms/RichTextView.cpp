/*
 * Turns RTF into HTML and lets Qt's HTML import put it into the document, for replacing, inserting
 * and appending alike. Copying to another view and printing start from the document itself, with
 * no way back to RTF.
 */
#include "RichTextView.h"

#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include "RtfReader.h"

namespace qorforms {
namespace {

QString htmlOf(std::string_view rtf) { return QString::fromStdString(platform::rtfToHtml(rtf)); }

}  // namespace

RichTextView::RichTextView(QWidget* parent) : QTextEdit(parent) { setAcceptRichText(true); }

void RichTextView::setRtf(std::string_view rtf) { setHtml(htmlOf(rtf)); }

void RichTextView::insertRtf(std::string_view rtf) {
  if (rtf.empty()) return;
  textCursor().insertHtml(htmlOf(rtf));
}

void RichTextView::appendRtf(std::string_view rtf) {
  if (rtf.empty()) return;
  const QTextCursor kept = textCursor();
  const int anchor = kept.anchor();
  const int position = kept.position();
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  end.insertHtml(htmlOf(rtf));
  // The anchor goes in first and the position follows with KeepAnchor, so a selection made
  // backwards, say from 10 to 4, keeps its direction. Without this, a caret at the end would move
  // along behind the added text.
  QTextCursor restored(document());
  restored.setPosition(anchor);
  restored.setPosition(position, QTextCursor::KeepAnchor);
  setTextCursor(restored);
}

void RichTextView::copyRtfTo(RichTextView& target) const {
  target.textCursor().insertFragment(textCursor().selection());
}

void RichTextView::printTo(QPagedPaintDevice& device, const QString& title) const {
  if (auto* printer = dynamic_cast<QPrinter*>(&device)) printer->setDocName(title);
  if (auto* pdf = dynamic_cast<QPdfWriter*>(&device)) pdf->setTitle(title);
  document()->print(&device);
}

}  // namespace qorforms
