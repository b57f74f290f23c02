/*
 * Keeps the picture window's type number and file path in step with its view: a picture goes to
 * the view first and is recorded only once shown, and closing tells the host.
 */
#include "TFDlgVorschau.h"

#include <filesystem>
#include <utility>

#include "Exception.h"
#include "FileNames.h"
#include "Spredit.h"
#include "Sprqormodel.h"
#include "Trace.h"

TFDlgVorschau::TFDlgVorschau(qoredit::IPreviewView& view, std::function<void()> hostClosed)
    : view_(view), hostClosed_(std::move(hostClosed)) {
  FormCreate();
}

void TFDlgVorschau::FormCreate() {
  QOR_TRACE("TFDlgVorschau::FormCreate");
  view_.setCaption(Sprqormodel::Text(Sprqormodel::Vorschau));
}

bool TFDlgVorschau::FormCloseQuery() {
  QOR_TRACE("TFDlgVorschau::FormCloseQuery");
  // The host may free this window when told: nothing of it is used afterwards.
  const std::function<void()> tell = hostClosed_;
  if (tell) tell();
  return true;
}

void TFDlgVorschau::LoadPicture(const AnsiString& path, int typeNumber) {
  QOR_TRACE("TFDlgVorschau::LoadPicture");
  std::error_code error;
  // With the error code, a path that cannot be examined counts as missing instead of throwing a
  // filesystem error.
  if (!std::filesystem::is_regular_file(platform::systemPath(path), error)) {
    TypNummer = -1;
    PictureFile.clear();
    throw Exception(Spredit::Text(Spredit::DateiNichtGefunden) + "\n" + path);
  }
  // Thrown before the fields are set, so they keep their previous values.
  if (!view_.showPicture(path)) throw Exception("Invalid picture file:\n" + path);
  TypNummer = typeNumber;
  PictureFile = path;
}
