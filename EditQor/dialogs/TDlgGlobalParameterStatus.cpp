/*
 * Builds the closing report of the global-parameter transfer and lets the user save or print it.
 * FormCreate fills Report, a list of formatted text runs, from the device's ETS2 facts, the
 * parameter table and each target device's outcome. Saving and printing both work from these runs,
 * so the report must be filled first. A saved file holds either rich text with the formatting or
 * only the runs' plain text, depending on the extension the user chose.
 */
#include "TDlgGlobalParameterStatus.h"

#include <cstdio>

#include "AtomicFile.h"
#include "CaseInsensitivePath.h"
#include "Exception.h"
#include "FileNames.h"
#include "FileVersion.h"
#include "FileWriteText.h"
#include "Prompt.h"
#include "ReportContent.h"
#include "Spredit.h"
#include "StringReplaceAll.h"
#include "TDM.h"
#include "TDataBasis.h"
#include "TDeviceInstanz.h"
#include "Trace.h"

namespace {

// A fixed-width font is needed here: the parameter table and the padded product names line up only
// when all characters are equally wide.
platform::RtfRun courier(bool bold, bool underline, std::uint32_t color = TDlgGlobalParameterStatus::kClBlack) {
  platform::RtfRun run;
  run.font = "Courier New";
  run.sizePt = TDlgGlobalParameterStatus::kBaseSize;
  run.bold = bold;
  run.underline = underline;
  run.color = color;
  return run;
}

// The place of the extension's dot in the file-name part; npos when it has none.
std::size_t extensionDot(const AnsiString& name) {
  const auto dot = name.find_last_of('.');
  const auto slash = name.find_last_of("/\\");
  // A dot before the last slash belongs to a folder: "a.b/report" has no extension, while
  // "a/report.rtf" has its dot at 8.
  if (dot == AnsiString::npos || (slash != AnsiString::npos && dot < slash)) return AnsiString::npos;
  return dot;
}

AnsiString extensionOf(const AnsiString& name) {
  const auto dot = extensionDot(name);
  // Answered without the dot and with its case kept, so "TXT" and "txt" differ for the callers.
  return dot == AnsiString::npos ? AnsiString() : name.substr(dot + 1);
}

AnsiString withExtension(const AnsiString& name, const AnsiString& extension) {
  const auto dot = extensionDot(name);
  // The new extension must bring its own dot. Only the last one is replaced: "report.v2" with
  // ".rtf" becomes "report.rtf", and a name without one just gets it appended.
  return (dot == AnsiString::npos ? name : name.substr(0, dot)) + extension;
}

}  // namespace

// The device list and the parameter list are kept as pointers and not freed here, so the caller
// must keep both alive as long as the dialog.
TDlgGlobalParameterStatus::TDlgGlobalParameterStatus(const qoredit::GlobalParameterContext& context, TDataBasis* object,
                                                     std::list<SDeviceData*>* devices, TStringList* paramList)
    : Context(context), Object(object), Devices(devices), ParamList(paramList) {}

void TDlgGlobalParameterStatus::FormCreate() {
  QOR_TRACE("TDlgGlobalParameterStatus::FormCreate");
  LadeTexte();
  FillMemoWitchDeviceStatus();
  // An empty or absent device list leaves both buttons as they were, disabled by default, even
  // though a report with headings may exist.
  if (Devices != nullptr && !Devices->empty()) BtnSaveAsEnabled = BtnPrintEnabled = true;
  if (View != nullptr) View->refresh();
}

void TDlgGlobalParameterStatus::LadeTexte() {
  Caption = Spredit::Text(Spredit::Status);
  BtnOkText = Spredit::Text(Spredit::Ok);
  BtnSaveAsText = Spredit::Text(Spredit::SpeichernUnter);
  BtnPrintText = Spredit::Text(Spredit::Drucken);
}

void TDlgGlobalParameterStatus::OutText(const AnsiString& text, const platform::RtfRun& font) {
  // Works on a copy, so callers can use one format for many lines.
  platform::RtfRun run = font;
  run.text = text;
  Report.push_back(std::move(run));
}

void TDlgGlobalParameterStatus::OutLine(const AnsiString& text, const platform::RtfRun& font) {
  // The line end is part of the run's text, which lets AddDeviceStatus put two differently
  // coloured runs on one line.
  OutText(text + "\r\n", font);
}

void TDlgGlobalParameterStatus::EmptyLine() {
  platform::RtfRun base;
  base.font = kBaseFont;
  base.sizePt = kBaseSize;
  OutLine(AnsiString(), base);
}

bool TDlgGlobalParameterStatus::FillMemoWitchDeviceStatus() {
  QOR_TRACE("TDlgGlobalParameterStatus::FillMemoWitchDeviceStatus");
  // Cleared before the checks, so a second fill does not append and a refused one leaves no old
  // report behind.
  Report.clear();
  if (Devices == nullptr || Object == nullptr || Context.Device == nullptr || Context.Dm == nullptr) return false;
  // The device's ETS2 facts head the report; when ETS2 cannot give them (the
  // box was shown) the report still tells each device's outcome.
  tagRecDeviceEtsInfo info;
  AnsiString dataVersion;
  try {
    info = Context.Device->GetDeviceEtsInfo();
    // Read after the ETS2 facts: if those fail, the version stays empty too; if only the version
    // fails, the facts are kept.
    dataVersion = Context.Device->GetVersion();
  } catch (const Exception&) {
  }

  platform::RtfRun title = courier(true, true);
  title.sizePt = 14;
  OutLine(Spredit::Text(Spredit::GlobaleParameter), title);
  EmptyLine();

  const platform::RtfRun header = courier(true, false);
  OutLine(MakeDateTimeStamp(), header);
  EmptyLine();
  OutLine(Spredit::Text(Spredit::Projekt) + ": " + info.Projekt, header);
  OutLine(Spredit::Text(Spredit::Geraet) + ": " + info.Name, header);
  // Line breaks become spaces so that the description stays on its one header line; an empty one
  // shows as "-".
  const AnsiString description = StringReplaceAll(info.Beschreibung, "\r\n", " ");
  OutLine(Spredit::Text(Spredit::Beschreibung) + ": " + (description.empty() ? AnsiString("-") : description), header);
  // Only the low byte of the place count is used, so 260 would count as 4.
  OutLine(Spredit::Text(Spredit::Version) + ": " +
              GetFormatedVersion(Context.ProgramVersion,
                                 static_cast<unsigned char>(Context.Dm->VersionAnzahlStellen & 0xFF)),
          header);
  OutLine(dataVersion, header);
  EmptyLine();
  EmptyLine();

  OutLine(Object->GetName(false), courier(true, true));
  EmptyLine();
  const platform::RtfRun regular = courier(false, false);
  if (ParamList != nullptr) {
    for (const AnsiString& line : ParamList->items()) OutLine(line, regular);
  }
  EmptyLine();
  EmptyLine();

  // Only kOk counts as changed; every other outcome, an empty BLOB included, goes to the second
  // section. Both keep the order of the device list.
  std::vector<const SDeviceData*> changed, unchanged;
  for (const SDeviceData* d : *Devices) {
    if (d == nullptr) continue;
    (d->TransferStatus == SDeviceData::kOk ? changed : unchanged).push_back(d);
  }
  platform::RtfRun heading;
  heading.font = kBaseFont;
  heading.sizePt = kBaseSize;
  heading.bold = heading.underline = true;

  OutLine(Spredit::Text(Spredit::ErfolgreichGeaenderteProdukte), heading);
  for (const SDeviceData* d : changed) AddDeviceStatus(d, regular, courier(false, false, kClGreen));
  // An empty section shows "---" in place of devices, so its heading never stands alone.
  if (changed.empty()) OutLine("---", regular);
  EmptyLine();
  EmptyLine();
  OutLine(Spredit::Text(Spredit::NichtGeaenderteProdukte), heading);
  for (const SDeviceData* d : unchanged) AddDeviceStatus(d, regular, courier(false, false, kClRed));
  if (unchanged.empty()) OutLine("---", regular);
  return !Report.empty();
}

bool TDlgGlobalParameterStatus::AddDeviceStatus(const SDeviceData* device, const platform::RtfRun& font,
                                                const platform::RtfRun& statusFont) {
  if (device == nullptr) return false;
  AnsiString product = device->ProductName;
  // Short names are padded to 20 characters so the outcomes line up; longer ones are kept whole
  // and push the outcome to the right.
  if (product.size() < 20) product.append(20 - product.size(), ' ');
  OutText(qoredit::physAddressText(device->PhysAddress, '.') + " " + product + "  ", font);
  OutText(StatusToString(device->TransferStatus) + "  " + device->StatusText + "\r\n", statusFont);
  return true;
}

AnsiString TDlgGlobalParameterStatus::StatusToString(std::uint8_t status) {
  switch (status) {
    case SDeviceData::kNichtBearbeitet:
      return "Produkt nicht bearbeitet";
    case SDeviceData::kNichtKompatibel:
      return "Produkt nicht kompatibel";
    case SDeviceData::kKeineParametrierung:
      return "Keine gleichartige Parametrierung gefunden!";
    case SDeviceData::kOk:
      return "Ok";
    // Takes in kFehler, kLeer and any value without a text of its own; StatusText, printed after
    // it, can tell them apart.
    default:
      return "Fehler";
  }
}

AnsiString TDlgGlobalParameterStatus::GetFormatedVersion(const AnsiString& version, unsigned char parts) {
  return platform::shortVersion(version, parts);
}

AnsiString TDlgGlobalParameterStatus::MakeDateTimeStamp() const {
  const std::time_t now = Now();
  std::tm tm{};
  // Local time, written into the caller's own tm rather than a shared buffer. tm_year counts from
  // 1900 and tm_mon from 0, hence the additions below.
  localtime_r(&now, &tm);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buffer;
}

AnsiString TDlgGlobalParameterStatus::PlainText() const {
  AnsiString text;
  // The runs carry their own line ends, so joining them is enough; font, size and colour are
  // dropped.
  for (const auto& run : Report) text += run.text;
  return text;
}

AnsiString TDlgGlobalParameterStatus::OwnFolder() const {
  // Callers append a file name directly, so the fallback ends in a slash.
  return Context.Dm != nullptr ? Context.Dm->Places.ownFolder : AnsiString("./");
}

bool TDlgGlobalParameterStatus::BtnSaveAsClick() {
  QOR_TRACE("TDlgGlobalParameterStatus::BtnSaveAsClick");
  return OpenSaveAsDialog(OwnFolder() + "GlobalParameterStatus.rtf");
}

AnsiString TDlgGlobalParameterStatus::PrintFile() const {
  // The data module's folder is preferred; without the module, the data folder is derived from
  // OwnFolder, here "./".
  return qoredit::printFileIn(Context.Dm != nullptr ? Context.Dm->DataFolder() : qoredit::dataFolder(OwnFolder()),
                              "GlobalParameterStatus");
}

bool TDlgGlobalParameterStatus::OpenSaveAsDialog(const AnsiString& path) {
  QOR_TRACE("TDlgGlobalParameterStatus::OpenSaveAsDialog");
  if (View == nullptr) return false;
  // The entries are label and pattern pairs counted from 1: all files, rich text, plain text. The
  // 2 passed below therefore preselects rich text, and SaveDialogTypeChange relies on the same
  // order.
  const AnsiString filter = Spredit::Text(Spredit::AlleDateien) + " (*.*)|*.*|" + Spredit::Text(Spredit::RtfDateien) +
                            " (*.rtf)|*.rtf|" + Spredit::Text(Spredit::TextDateien) + " (*.txt)|*.txt";
  const auto asked = View->askSaveFileName(path, filter, 2, "rtf");
  // Either step can come back empty, the question itself or the check of the name; both end the
  // save with false and nothing written.
  const auto chosen = asked ? platform::chosenName(*asked, Spredit::Text(Spredit::Fehler)) : std::nullopt;
  if (!chosen) return false;
  // The same test as in SavedName, so content and extension agree: "log.txt" is written as plain
  // text, while "log.TXT" becomes "log.rtf" with rich text.
  PlainTextMode_ = extensionOf(*chosen) == "txt";
  const AnsiString file = SavedName(*chosen);
  try {
    platform::writeFileAtomically(platform::systemName(file),
                                  PlainTextMode_ ? PlainText() : platform::writeRtf(Report));
  } catch (const platform::FileError& e) {
    platform::messageBox(qortext::fileNotWritten(file, e.Code), Spredit::Text(Spredit::Fehler), platform::Buttons::Ok,
                         platform::Icon::Error);
    return false;
  } catch (const Exception& e) {
    platform::messageBox(e.Message, Spredit::Text(Spredit::Fehler), platform::Buttons::Ok, platform::Icon::Error);
    return false;
  }
  return true;
}

// A name without an extension or with a foreign one ends in ".rtf": "report" and "report.doc" both
// become "report.rtf".
std::string TDlgGlobalParameterStatus::SavedName(const std::string& chosen) {
  // Only "txt" in lower case selects plain text; any other name is saved as rich text.
  return withExtension(chosen, extensionOf(chosen) == "txt" ? ".txt" : ".rtf");
}

AnsiString TDlgGlobalParameterStatus::SaveDialogTypeChange(const AnsiString& fileName, int filterIndex) {
  AnsiString name = fileName;
  // Index 1, all files, leaves the extension alone. The folder is always cut off: "out/status.rtf"
  // with index 3 gives "status.txt".
  if (filterIndex == 2) name = withExtension(name, ".rtf");
  if (filterIndex == 3) name = withExtension(name, ".txt");
  const auto slash = name.find_last_of("/\\");
  return slash == AnsiString::npos ? name : name.substr(slash + 1);
}

void TDlgGlobalParameterStatus::BtnPrintClick() {
  QOR_TRACE("TDlgGlobalParameterStatus::BtnPrintClick");
  // Printing goes ahead only when the printer setup, which is given the print file's path, answers
  // true.
  if (View == nullptr || !View->printerSetup(PrintFile())) return;
  View->print(Report, Spredit::Text(Spredit::StatusDruckTitel));
}
