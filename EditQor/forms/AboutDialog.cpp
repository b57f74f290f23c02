/*
 * Fills an about box from a caption record and a module list, and writes the same data to a text
 * file on request. The constructor keeps copies of both, builds the widgets from them once and
 * connects the buttons. Saving runs from the button through saveAs(), which asks for a name, to
 * saveTo(), which makes the report from the stored copies and not from what the widgets show.
 * saveTo() needs no file dialog before it, so a caller with a path can use it directly.
 */
#include "AboutDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "AtomicFile.h"
#include "Exception.h"
#include "FileWriteText.h"
#include "ProgramFileDialog.h"
#include "QtText.h"
#include "WorkArea.h"

namespace qorforms {
namespace {

// A button's text without its mnemonic and its dots, as a window title.
QString titleOf(const AnsiString& buttonText) {
  QString title = toQString(buttonText);
  // "&Save as..." loses its ampersand, then its three dots one by one, and comes out as "Save as".
  // The trim comes last, so a blank that stood before the dots goes too.
  title.remove(QLatin1Char('&'));
  while (title.endsWith(QLatin1Char('.'))) title.chop(1);
  return title.trimmed();
}

}  // namespace

// The list is moved into moduleList_, which leaves the parameter empty; the body has to read
// moduleList_.
AboutDialog::AboutDialog(const RecDlgInfoEx& record, std::vector<platform::ProgramModule> modules, QWidget* parent)
    : QDialog(parent), record_(record), moduleList_(std::move(modules)) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(toQString(record.Caption));

  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("AboutPicture"));
  picture_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  const QPixmap image(toQString(record.Picture));
  // Without its picture the box shows its text alone.
  if (!image.isNull()) picture_->setPixmap(image);
  picture_->setVisible(!image.isNull());

  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("AboutTitle"));
  QFont bold = title_->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  title_->setFont(bold);
  // The first module supplies the program's name. The test for an empty list is needed because
  // front() has no element to return there; the title stays blank then.
  title_->setText(moduleList_.empty() ? QString() : toQString(moduleList_.front().name));
  text_ = new QLabel(toQString(platform::aboutText(record)), this);
  text_->setObjectName(QStringLiteral("AboutText"));
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  text_->setAlignment(Qt::AlignTop | Qt::AlignLeft);

  auto* lines = new QVBoxLayout;
  lines->addWidget(title_);
  lines->addWidget(text_, 1);
  auto* top = new QHBoxLayout;
  top->addWidget(picture_);
  top->addSpacing(12);
  top->addLayout(lines, 1);

  modulesBox_ = new QGroupBox(toQString(record.ModulesCaption), this);
  modulesBox_->setObjectName(QStringLiteral("AboutModules"));
  modules_ = new QTreeWidget(modulesBox_);
  modules_->setRootIsDecorated(false);
  modules_->setUniformRowHeights(true);
  modules_->setHeaderLabels({toQString(record.NameColumn), toQString(record.VersionColumn),
                             toQString(record.SizeColumn), toQString(record.DateColumn), toQString(record.TimeColumn)});
  for (const platform::ProgramModule& m : moduleList_) {
    auto* row =
        new QTreeWidgetItem(modules_, {toQString(m.name), toQString(m.version), toQString(platform::moduleSize(m.size)),
                                       toQString(m.date), toQString(m.time)});
    row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  }
  for (int column = 0; column < modules_->columnCount(); ++column) modules_->resizeColumnToContents(column);
  modules_->header()->setStretchLastSection(false);
  // The last column no longer stretches, so the name column takes the spare width and the other
  // four keep the width of their contents.
  modules_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  // On a low screen the list gives up height first and scrolls; the box keeps its buttons on the screen.
  modules_->setMinimumHeight(60);
  auto* inBox = new QVBoxLayout(modulesBox_);
  inBox->addWidget(modules_);

  save_ = new QPushButton(toQString(record.SaveAs), this);
  save_->setObjectName(QStringLiteral("AboutSaveAs"));
  info_ = new QPushButton(toQString(record.InfoButton), this);
  info_->setObjectName(QStringLiteral("AboutInfo"));
  info_->setCheckable(true);
  // Checked before the toggled signal is connected below, so no handler runs here; the start
  // state, list shown and saving enabled, already matches it.
  info_->setChecked(true);
  ok_ = new QPushButton(toQString(record.OkButton.empty() ? AnsiString("OK") : record.OkButton), this);
  ok_->setObjectName(QStringLiteral("AboutOk"));
  ok_->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(save_);
  buttons->addStretch(1);
  buttons->addWidget(info_);
  buttons->addWidget(ok_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(modulesBox_, 1);
  layout->addLayout(buttons);

  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(save_, &QPushButton::clicked, this, [this] { saveAs(); });
  // Saving is possible only while the modules are shown. The box is resized to its new content
  // first and only then fitted into the work area, which needs the final size.
  connect(info_, &QPushButton::toggled, this, [this](bool shown) {
    modulesBox_->setVisible(shown);
    save_->setEnabled(shown);
    adjustSize();
    keepInWorkArea(*this);
  });
  // At least 520 pixels wide, also where short texts would allow a narrower box.
  resize(qMax(sizeHint().width(), 520), sizeHint().height());
}

QStringList AboutDialog::saveFilters() const {
  QStringList filters;
  // Both values go into one arg() call, which replaces them in a single pass, so a percent sign in
  // a name is not taken for a placeholder. A name "Text" with the pattern "*.txt" gives "Text
  // (*.txt)".
  for (const platform::FileFilter& f : platform::aboutSaveFilters(record_))
    filters << QStringLiteral("%1 (%2)").arg(toQString(f.name), toQString(f.pattern));
  return filters;
}

void AboutDialog::saveAs() {
  ProgramFileDialog dialog(this, titleOf(record_.SaveAs));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(saveFilters());
  // Added when the user types a name without an extension: "info" becomes "info.txt".
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  saveTo(dialog.selectedFiles().front());
}

bool AboutDialog::saveTo(const QString& path) {
  // Only a FileError becomes a message and false; another exception passes through to the caller.
  try {
    platform::saveAboutReport(QFile::encodeName(path).toStdString(), platform::aboutReport(record_, moduleList_));
    return true;
  } catch (const platform::FileError& e) {
    // The file as the file system names it, letters beyond Windows-1252 too.
    const std::string text = qortext::fileNotWrittenShown(QFile::encodeName(path).toStdString(), e.Code);
    QMessageBox box(QMessageBox::Critical, toQString(record_.Caption), QString::fromStdString(text), QMessageBox::Ok,
                    this);
    box.setObjectName(QStringLiteral("AboutSaveFailed"));
    box.exec();
    return false;
  }
}

}  // namespace qorforms
