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

namespace {

bool oneColour(const QImage& image) {
  if (image.isNull()) return true;
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); y += 4)
    for (int x = 0; x < image.width(); x += 4)
      if (image.pixel(x, y) != first) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: qorscreenshot FILE [SECONDS]\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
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
