/*
 * Builds the options dialog in three scrolling tabs and keeps it in step with the core, which
 * holds the values, texts and enabled states. Handlers copy a widget's value into a core field and
 * then call the matching core method; where the core may correct the value or enable other fields,
 * refresh() follows and writes the core's state back to the widgets. The signals that such writing
 * also triggers are held back by filling_. The core must outlive the dialog, which registers as
 * its view on construction and withdraws on destruction.
 */
#include "DlgOptionenForm.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ProgramFileDialog.h"
#include "QorColors.h"
#include "QtText.h"
#include "WorkArea.h"

namespace qorforms {
namespace {

// Returns the widget with its own type, so creating, naming and assigning fit into one expression.
template <class W>
W* named(W* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// On a screen lower or narrower than the dialog, a page scrolls inside its tab.
QScrollArea* scrolled(QWidget* page) {
  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  // The page grows with the tab; without this it would keep its own size, and scroll bars appear
  // only once it no longer fits.
  area->setWidgetResizable(true);
  area->setWidget(page);
  return area;
}

}  // namespace

DlgOptionenForm::DlgOptionenForm(TDlgOptionen& core, QWidget* parent)
    : QDialog(parent), core_(core), tabs_(named(new QTabWidget(this), "PageControl")) {
  setObjectName("DlgOptionen");
  centreOnScreen(*this);
  core_.SetView(this);
  // The texts must be loaded before the tabs are built, because the page methods copy them into
  // the widgets.
  core_.LadeTexte();
  tabs_->addTab(scrolled(tableTab()), toQString(core_.Text.TabTabelle));
  tabs_->addTab(scrolled(optionsTab()), toQString(core_.Text.TabOptionen));
  tabs_->addTab(scrolled(hardwareTab()), toQString(core_.Text.TabHardware));
  ok_ = named(new QPushButton(toQString(core_.Text.Ok)), "BtnOk");
  cancel_ = named(new QPushButton(toQString(core_.Text.Cancel)), "BtnCancel");
  help_ = named(new QPushButton(toQString(core_.Text.Help)), "BtnHelp");
  ok_->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addWidget(help_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(buttons);
  // The size is fixed, so longer content has to scroll within its page.
  setFixedSize(583, 463);
  setWindowTitle(toQString(core_.Text.Caption));

  connect(ok_, &QPushButton::clicked, this, [this] {
    core_.BtnOkClick();
    settle();
  });
  connect(cancel_, &QPushButton::clicked, this, [this] {
    core_.BtnCancelClick();
    settle();
  });
  connect(help_, &QPushButton::clicked, this, [this] { core_.BtnHelpClick(); });

  // Comes after the widgets are built, since a refresh() called from the core touches the widgets
  // of all three tabs.
  core_.FormCreate();
  tabs_->setCurrentIndex(0);
  refresh();
}

DlgOptionenForm::~DlgOptionenForm() { core_.SetView(nullptr); }

void DlgOptionenForm::settle() {
  // OK ends with 7 and Cancel with 2: QDialog's own results stay 0 and 1, so the core's is passed on.
  if (core_.ModalResult != 0) done(core_.ModalResult);
}

// Builds the page for colours, columns, cell activation and the global-parameter tag. The returned
// page has no parent yet; the scroll area takes ownership of it.
QWidget* DlgOptionenForm::tableTab() {
  auto* page = named(new QWidget, "TabSheetGrid");
  auto* colors = named(new QGroupBox(toQString(core_.Text.Farbeinstellungen)), "GBColor");
  auto* colorForm = new QFormLayout(colors);
  // The order of both arrays must match TColorSwatch and core_.Swatch, because the same index is
  // cast to the enum here and used for the colour in refresh(). Index 1, for example, is the cell
  // colour with the names EditColorGridCell and LabelColorGridCell.
  const AnsiString* labels[4] = {&core_.Text.ColorCommon, &core_.Text.ColorCell, &core_.Text.ColorTitle,
                                 &core_.Text.ColorReadOnly};
  const char* const names[4] = {"GridCommon", "GridCell", "GridTitle", "GridCellReadOnly"};
  for (int i = 0; i < 4; ++i) {
    swatch_[i] = named(new QLineEdit, (QByteArray("EditColor") + names[i]).constData());
    swatch_[i]->setReadOnly(true);
    swatch_[i]->setFixedWidth(60);
    swatch_[i]->setToolTip(toQString(*labels[i]));
    swatch_[i]->setAccessibleName(toQString(*labels[i]));
    // A line edit has no signal for a double click, so eventFilter() catches it, along with the
    // keys that open the colour choice.
    swatch_[i]->installEventFilter(this);
    // The label is clicked with the mouse; the keyboard reaches the colour through its swatch.
    auto* label = named(new QPushButton(toQString(*labels[i])), (QByteArray("LabelColor") + names[i]).constData());
    label->setFlat(true);
    label->setFocusPolicy(Qt::NoFocus);
    label->setStyleSheet("text-align: left; padding: 0px;");
    colorForm->addRow(label, swatch_[i]);
    // Captured by value, as the loop variable is gone when the click comes.
    const auto which = static_cast<TDlgOptionen::TColorSwatch>(i);
    connect(label, &QPushButton::clicked, this, [this, which] { core_.EditColorDblClick(which); });
  }
  gridLine_ = named(new QCheckBox(toQString(core_.Text.GridLine)), "CBGridLine");
  preview_ = named(new QPushButton(toQString(core_.Text.Preview)), "ButtonColorPreview");
  colorForm->addRow(gridLine_);
  auto* previewRow = new QHBoxLayout;
  previewRow->addStretch();
  previewRow->addWidget(preview_);
  colorForm->addRow(previewRow);

  auto* cols = named(new QGroupBox(toQString(core_.Text.Spalten)), "GBCols");
  auto* colsForm = new QFormLayout(cols);
  autoSize_ = named(new QCheckBox(toQString(core_.Text.GridAutoSize)), "CBGridAutoSize");
  colWidth_ = named(new QLineEdit, "EditGridColDefSize");
  colWidth_->setFixedWidth(60);
  colsForm->addRow(autoSize_);
  auto* widthRow = new QHBoxLayout;
  widthRow->addWidget(new QLabel(toQString(core_.Text.GridColDefSize)));
  widthRow->addWidget(colWidth_);
  widthRow->addStretch();
  colsForm->addRow(widthRow);

  auto* cell = named(new QGroupBox(toQString(core_.Text.FeldaktivierungTitel)), "GroupBoxCell");
  auto* cellForm = new QFormLayout(cell);
  autoCell_ = named(new QCheckBox(toQString(core_.Text.AutoCell)), "CheckBoxAutoCell");
  cellRow_ = named(new QLineEdit, "EditAutoCellRow");
  cellRow_->setFixedWidth(60);
  cellForm->addRow(autoCell_);
  cellForm->addRow(new QLabel(toQString(core_.Text.AutoCellRow)));
  auto* rowRow = new QHBoxLayout;
  rowRow->addSpacing(20);
  rowRow->addWidget(cellRow_);
  rowRow->addStretch();
  cellForm->addRow(rowRow);

  auto* global = named(new QGroupBox(toQString(core_.Text.GlobalParameter)), "GBGlobalParameter");
  auto* globalLayout = new QVBoxLayout(global);
  showTag_ = named(new QCheckBox(toQString(core_.Text.ShowTag)), "CBShowGlobalParameterTag");
  globalLayout->addWidget(showTag_);

  auto* right = new QVBoxLayout;
  right->addWidget(cols);
  right->addWidget(cell);
  right->addStretch();
  auto* left = new QVBoxLayout;
  left->addWidget(colors);
  left->addWidget(global);
  left->addStretch();
  auto* layout = new QHBoxLayout(page);
  layout->addLayout(left);
  layout->addLayout(right);

  // clicked comes from the user and not from setChecked(), so the check box handlers need no look
  // at filling_.
  connect(gridLine_, &QCheckBox::clicked, this, [this](bool on) {
    core_.CBGridLine = on;
    core_.CBGridLineClick();
  });
  connect(preview_, &QPushButton::clicked, this, [this] { core_.ButtonColorPreviewClick(); });
  connect(autoSize_, &QCheckBox::clicked, this, [this](bool on) {
    core_.CBGridAutoSize = on;
    core_.CBGridAutoSizeClick();
    // The core's WidthEnabled decides whether the width field can be used, and only refresh()
    // carries it to the widget.
    refresh();
  });
  colWidth_->installEventFilter(this);
  // textEdited is not sent for setText(), so refresh() cannot feed its own text back. The core has
  // each keystroke before editingFinished calls the exit method.
  connect(colWidth_, &QLineEdit::textEdited, this,
          [this](const QString& text) { core_.EditGridColDefSize = toAnsi(text); });
  connect(colWidth_, &QLineEdit::editingFinished, this, [this] { core_.EditGridColDefSizeExit(); });
  connect(autoCell_, &QCheckBox::clicked, this, [this](bool on) {
    core_.CheckBoxAutoCell = on;
    core_.CheckBoxAutoCellClick();
    refresh();
  });
  // Unlike the column width, the row reaches the core only when editing ends; refresh() then shows
  // what the core made of it.
  connect(cellRow_, &QLineEdit::editingFinished, this, [this] {
    core_.EditAutoCellRow = toAnsi(cellRow_->text());
    core_.EditAutoCellRowExit();
    refresh();
  });
  connect(showTag_, &QCheckBox::clicked, this, [this](bool on) {
    core_.CBShowGlobalParameterTag = on;
    core_.CBShowGlobalParameterTagClick();
  });
  return page;
}

// Builds the page for automatic saving, the database check and the choice of the initial file.
QWidget* DlgOptionenForm::optionsTab() {
  auto* page = named(new QWidget, "TabSheetOption");
  autoSave_ = named(new QCheckBox(toQString(core_.Text.AutoSave)), "CBAutoSave");
  minutes_ = named(new QSpinBox, "EditAutoSave");
  // Set before the signal is connected, so a change of value caused by the range does not reach
  // the core.
  minutes_->setRange(1, 60);
  auto* saveRow = new QHBoxLayout;
  saveRow->addWidget(autoSave_);
  saveRow->addWidget(minutes_);
  saveRow->addWidget(new QLabel(toQString(core_.Text.Minuten)));
  saveRow->addStretch();

  dbCheck_ = named(new QPushButton(toQString(core_.Text.DBCheckStart)), "ButtonDBCheck");
  auto* checkRow = new QHBoxLayout;
  checkRow->addWidget(new QLabel(toQString(core_.Text.DBCheck)));
  checkRow->addWidget(dbCheck_);
  checkRow->addStretch();

  auto* init = named(new QGroupBox(toQString(core_.Text.InitTitle)), "GBInit");
  auto* initLayout = new QVBoxLayout(init);
  const AnsiString* texts[3] = {&core_.Text.InitNone, &core_.Text.InitAsk, &core_.Text.InitFile};
  const AnsiString* hints[3] = {&core_.Text.HintNone, &core_.Text.HintAsk, &core_.Text.HintFile};
  for (int i = 0; i < 3; ++i) {
    init_[i] = new QRadioButton(toQString(*texts[i]));
    init_[i]->setToolTip(toQString(*hints[i]));
    initLayout->addWidget(init_[i]);
    // The loop index is the value for the core: 0 for none, 1 for ask, 2 for file. refresh()
    // compares RBInit with the same numbers and also updates the enabled state of the file field
    // and its button.
    connect(init_[i], &QRadioButton::clicked, this, [this, i] {
      core_.RBInitClick(i);
      refresh();
    });
  }
  init_[0]->setObjectName("RBInitNone");
  init_[1]->setObjectName("RBInitAsk");
  init_[2]->setObjectName("RBInitFile");
  initFile_ = named(new QLineEdit, "EditInitFile");
  initButton_ = named(new QPushButton("..."), "BtnInitFile");
  initButton_->setFixedWidth(32);
  auto* fileRow = new QHBoxLayout;
  fileRow->addSpacing(20);
  fileRow->addWidget(initFile_);
  fileRow->addWidget(initButton_);
  initLayout->addLayout(fileRow);

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(saveRow);
  layout->addLayout(checkRow);
  layout->addWidget(init);
  layout->addStretch();

  connect(autoSave_, &QCheckBox::clicked, this, [this](bool on) {
    core_.CBAutoSave = on;
    core_.CBAutoSaveClick();
  });
  // textChanged is also sent for setValue(), hence the test of filling_. The core gets the text,
  // while refresh() sets the number from UpDownAutoSave.
  connect(minutes_, &QSpinBox::textChanged, this, [this](const QString& text) {
    if (filling_) return;
    core_.EditAutoSave = toAnsi(text);
    core_.EditAutoSaveChange();
  });
  connect(dbCheck_, &QPushButton::clicked, this, [this] { core_.ButtonDBCheckClick(); });
  connect(initFile_, &QLineEdit::textEdited, this, [this](const QString& text) {
    core_.EditInitFile = toAnsi(text);
    core_.EditInitFileChange();
  });
  connect(initButton_, &QPushButton::clicked, this, [this] { core_.BtnInitFileClick(); });
  return page;
}

// Builds the page for the compiler and download settings.
QWidget* DlgOptionenForm::hardwareTab() {
  auto* page = named(new QWidget, "TabSheetCompDown");
  auto* compiler = named(new QGroupBox(toQString(core_.Text.Compiler)), "GroupBoxCompiler");
  auto* compilerForm = new QFormLayout(compiler);
  idFirm_ = named(new QLineEdit, "EditIdFirm");
  idFirm_->setFixedWidth(80);
  firm_ = named(new QComboBox, "CBFirm");
  // Editable, so a name missing from the list can be typed; core_.CBFirm holds the text, not the
  // list position.
  firm_->setEditable(true);
  firm_->setMinimumWidth(260);
  compilerForm->addRow(toQString(core_.Text.IdFirm), idFirm_);
  compilerForm->addRow(toQString(core_.Text.FileFirm), firm_);

  auto* download = named(new QGroupBox(toQString(core_.Text.Download)), "GroupBoxDownload");
  auto* downloadForm = new QFormLayout(download);
  repeat_ = named(new QLineEdit, "EditRepeat");
  repeat_->setFixedWidth(80);
  allTransfer_ = named(new QCheckBox(toQString(core_.Text.AllTransfer)), "CheckBoxAllTransfer");
  downloadForm->addRow(toQString(core_.Text.Repeat), repeat_);
  downloadForm->addRow(allTransfer_);
  default_ = named(new QPushButton(toQString(core_.Text.Default)), "ButtonDefault");
  auto* downloadRow = new QHBoxLayout;
  downloadRow->addWidget(download, 1);
  downloadRow->addWidget(default_, 0, Qt::AlignBottom);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(compiler);
  layout->addLayout(downloadRow);
  layout->addStretch();

  connect(idFirm_, &QLineEdit::editingFinished, this, [this] {
    core_.EditIdFirm = toAnsi(idFirm_->text());
    core_.EditIdFirmExit();
    refresh();
  });
  // clear(), addItem() and setCurrentIndex() change the text as well. Without the test, the
  // clear() in refresh() would overwrite core_.CBFirm before refresh() reads it for the edit text.
  connect(firm_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    if (!filling_) core_.CBFirm = toAnsi(text);
  });
  connect(repeat_, &QLineEdit::editingFinished, this, [this] {
    core_.EditRepeat = toAnsi(repeat_->text());
    core_.EditRepeatExit();
    refresh();
  });
  // The value is only stored; no core method is called for this box.
  connect(allTransfer_, &QCheckBox::clicked, this, [this](bool on) { core_.CheckBoxAllTransfer = on; });
  connect(default_, &QPushButton::clicked, this, [this] { core_.ButtonDefaultClick(); });
  return page;
}

// Serves the four colour swatches and the column width field. The focus event is only reported to
// the core and then goes on to the field, which needs it for its cursor.
bool DlgOptionenForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == colWidth_ && event->type() == QEvent::FocusIn) core_.EditGridColDefSizeEnter();
  const auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
  // With Ctrl, Alt or Shift held, these keys do not open the colour choice.
  const bool opens = key != nullptr && key->modifiers() == Qt::NoModifier &&
                     (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space);
  if (event->type() == QEvent::MouseButtonDblClick || opens) {
    for (int i = 0; i < 4; ++i) {
      if (watched == swatch_[i]) {
        core_.EditColorDblClick(static_cast<TDlgOptionen::TColorSwatch>(i));
        // Consumes the event, so Return on a swatch does not go on to press the default OK button.
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Writes the whole core state into the widgets and reads nothing back. It needs all three tabs to
// exist, and filling_ stays true throughout.
void DlgOptionenForm::refresh() {
  filling_ = true;
  const QPalette palette = this->palette();
  for (int i = 0; i < 4; ++i) {
    QPalette p = swatch_[i]->palette();
    // Base is the background of a line edit, so the empty field itself shows the colour.
    p.setColor(QPalette::Base, toQColor(static_cast<std::uint32_t>(core_.Swatch[i]), palette));
    swatch_[i]->setPalette(p);
  }
  gridLine_->setChecked(core_.CBGridLine);
  autoSize_->setChecked(core_.CBGridAutoSize);
  colWidth_->setText(toQString(core_.EditGridColDefSize));
  colWidth_->setEnabled(core_.WidthEnabled);
  autoCell_->setChecked(core_.CheckBoxAutoCell);
  cellRow_->setText(toQString(core_.EditAutoCellRow));
  cellRow_->setEnabled(core_.RowEnabled);
  showTag_->setChecked(core_.CBShowGlobalParameterTag);
  autoSave_->setChecked(core_.CBAutoSave);
  minutes_->setValue(core_.UpDownAutoSave);
  // The checked button of an exclusive group ignores setChecked(false). Going from 0 to 2, the
  // first pass changes nothing, and checking button 2 then unchecks button 0. A value outside 0 to
  // 2 leaves the old choice standing.
  for (int i = 0; i < 3; ++i) init_[i]->setChecked(core_.RBInit == i);
  initFile_->setText(toQString(core_.EditInitFile));
  initFile_->setEnabled(core_.InitFileEnabled);
  initButton_->setEnabled(core_.InitFileEnabled);
  idFirm_->setText(toQString(core_.EditIdFirm));
  firm_->clear();
  for (const AnsiString& item : core_.CBFirmItems) firm_->addItem(toQString(item));
  firm_->setCurrentIndex(core_.CBFirmIndex);
  // Has to come last: setCurrentIndex() puts the list entry into the edit field, and the core's
  // text, which may not be in the list, must win.
  firm_->setEditText(toQString(core_.CBFirm));
  repeat_->setText(toQString(core_.EditRepeat));
  allTransfer_->setChecked(core_.CheckBoxAllTransfer);
  filling_ = false;
}

// Returns the colour in the core's stored form, or nullopt after a cancel, which getColor()
// reports as an invalid colour. If colorDialog is set, it answers in place of the Qt dialog.
std::optional<int> DlgOptionenForm::chooseColor(int current) {
  if (colorDialog) return colorDialog(current);
  const QColor chosen = QColorDialog::getColor(toQColor(static_cast<std::uint32_t>(current), palette()), this);
  if (!chosen.isValid()) return std::nullopt;
  return static_cast<int>(toStoredColor(chosen));
}

std::optional<std::string> DlgOptionenForm::chooseInitFile(const AnsiString& title, const AnsiString& filter,
                                                           const AnsiString& defaultExt, const AnsiString& proposal) {
  const QStringList parts = toQString(filter).split('|');
  QStringList filters;
  // The filter holds description|pattern pairs, and only the descriptions are kept: four parts
  // give the entries 0 and 2. An unpaired last part is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i];
  ProgramFileDialog dialog(this, toQString(title), toQString(proposal), filters.join(";;"));
  dialog.setDefaultSuffix(toQString(defaultExt));
  // Only a file that already exists can be chosen.
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // The name goes back in the platform's 8-bit file name encoding, not as a QString.
  return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

}  // namespace qorforms
