#pragma once
// A text control that shows the program's rich text (RTF): it inserts,
// appends and copies rich text and prints it page by page. The selection
// copies to the clipboard as formatted and as plain text.
#include <QTextEdit>
#include <string_view>

class QPagedPaintDevice;

namespace qorforms {

class RichTextView : public QTextEdit {
  Q_OBJECT

 public:
  explicit RichTextView(QWidget* parent = nullptr);

  // Replaces the whole text.
  void setRtf(std::string_view rtf);
  // Replaces the selection by the rich text; an empty text changes nothing.
  void insertRtf(std::string_view rtf);
  // Adds the rich text at the end; the user's selection stays where it was.
  void appendRtf(std::string_view rtf);
  // The selection of this view replaces the selection of target.
  void copyRtfTo(RichTextView& target) const;
  // Prints the whole text, page by page, as a document of that title.
  void printTo(QPagedPaintDevice& device, const QString& title) const;
};

}  // namespace qorforms
