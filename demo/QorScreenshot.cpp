// qorscreenshot: saves a picture of the whole X screen to a PNG file once a
// window shows on it (the screen is no longer of one colour) and has finished
// drawing (the screen stays the same for a second).
//
//   qorscreenshot FILE [SECONDS]
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "QtNotes.h"

namespace {

bool oneColour(const QImage& image) {
  if (image.isNull()) return true;
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); y += 4)
    for (int x = 0; x < image.width(); x += 4)
      if (image.pixel(x, y) != first) return false;
  return true;
}

const char* const kUsage = "usage: qorscreenshot FILE [SECONDS]\n";
const char* const kHelp =
    "Saves a picture of the whole X screen (DISPLAY) to the PNG file FILE once a window shows on it and\n"
    "has finished drawing; it gives up after SECONDS (default 20). The demo's window step runs it.\n";

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--help" || first == "-h") {
    std::printf("%s%s", kUsage, kHelp);
    return 0;
  }
  // Checked before Qt starts: without a display Qt ends the program, and a
  // word like an option is never a file to write.
  int seconds = 20;
  bool secondsOk = true;
  if (argc == 3) {
    char* end = nullptr;
    const long value = std::strtol(argv[2], &end, 10);
    secondsOk = *argv[2] != '\0' && *end == '\0' && value > 0 && value <= 3600;
    seconds = static_cast<int>(value);
  }
  if (argc < 2 || argc > 3 || first.empty() || first[0] == '-' || !secondsOk) {
    if (argc > 1 && !first.empty() && first[0] == '-')
      std::fprintf(stderr, "qorscreenshot: unknown option %s\n", first.c_str());
    else if (!secondsOk)
      std::fprintf(stderr, "qorscreenshot: not a number of seconds: %s\n", argv[2]);
    std::fprintf(stderr, "%s(qorscreenshot --help tells more)\n", kUsage);
    return 2;
  }
  // Qt would end the program on a failed connection; the screen it grabs is X's.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    std::fprintf(stderr, "qorscreenshot: no display (DISPLAY is not set)\n");
    return 1;
  }
  qorforms::quietQtEmptyNotes();
  QGuiApplication app(argc, argv);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) {
    std::fprintf(stderr, "qorscreenshot: no screen\n");
    return 1;
  }
  QElapsedTimer waited;
  waited.start();
  QImage shown = screen->grabWindow(0).toImage();
  while (oneColour(shown)) {
    if (waited.elapsed() > seconds * 1000) {
      std::fprintf(stderr, "qorscreenshot: no window showed within %d s\n", seconds);
      return 1;
    }
    QThread::msleep(100);
    shown = screen->grabWindow(0).toImage();
  }
  QElapsedTimer steady;
  steady.start();
  while (steady.elapsed() < 1000) {
    if (waited.elapsed() > seconds * 1000) {
      std::fprintf(stderr, "qorscreenshot: the screen did not stop changing within %d s\n", seconds);
      return 1;
    }
    QThread::msleep(100);
    QImage now = screen->grabWindow(0).toImage();
    if (now != shown) {
      shown = now;
      steady.restart();
    }
  }
  if (!shown.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "qorscreenshot: %s could not be written\n", argv[1]);
    return 1;
  }
  return 0;
}
