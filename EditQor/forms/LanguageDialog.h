#pragma once
// The dialog kit's language dialog: the record's prompt over the list of the
// languages it offers, the present one selected, OK and Cancel. OK (or a
// double click on a language) accepts the selected language; OK is enabled
// only while one is selected.
#include <QDialog>
#include <optional>
#include <vector>

#include "DialogKit.h"

class QListWidget;
class QPushButton;

namespace qorforms {

class LanguageDialog : public QDialog {
  Q_OBJECT
 public:
  LanguageDialog(const RecDlgDprache& record, const AnsiString& present, QWidget* parent = nullptr);

  // The code of the selected language, none while nothing is selected.
  std::optional<AnsiString> chosen() const;

  QListWidget* list() const { return list_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  std::vector<platform::LanguageRow> rows_;
  QListWidget* list_;
  QPushButton *ok_, *cancel_;
};

}  // namespace qorforms
