#pragma once
// The device picture window: a child window of the main window that shows
// the picture of the open device's type and tells its host when it closes.
// The core keeps what it shows; the view draws the picture.
#include <functional>

#include "AnsiString.h"
#include "IMainWindowView.h"

class TFDlgVorschau {
 public:
  // hostClosed: what the host is told when the user closes the window.
  TFDlgVorschau(qoredit::IPreviewView& view, std::function<void()> hostClosed);
  TFDlgVorschau(const TFDlgVorschau&) = delete;
  TFDlgVorschau& operator=(const TFDlgVorschau&) = delete;

  void FormCreate();
  // The user closes the window: the host is told, and closing is allowed.
  bool FormCloseQuery();
  int GetTypNummer() const { return TypNummer; }
  // Throws Exception "Datei nicht gefunden.\n<path>" for a missing file (the
  // type becomes -1) and an Exception for a file that is no picture (nothing changes).
  void LoadPicture(const AnsiString& path, int typeNumber);
  qoredit::IPreviewView& View() { return view_; }

  int TypNummer = -1;
  AnsiString PictureFile;

 private:
  qoredit::IPreviewView& view_;
  std::function<void()> hostClosed_;
};
