// qordevicepictures FOLDER: draws the picture of each device type the
// program configures (<type number>.bmp, which the device picture window and
// the about box show) and the program's own picture (qor.bmp, the about box
// without a device) into the folder. The build runs it so that the pictures
// lie beside qoredit. They are drawn as the device's icon in the trees is:
// a slate housing with rounded corners, its display and its keys, here large
// and with the type's name; the fan variants carry a fan on their display.
#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <string>

#include "AtomicFile.h"
#include "QtNotes.h"

namespace {

struct DeviceType {
  int number;
  const char* name;
  bool fan;
};

// The types of the reconstruction's table, the fan variants second.
constexpr DeviceType kTypes[] = {
    {5153, "Qor 7711", false}, {5154, "Qor 7712", false}, {5155, "Qor 7713", false}, {5156, "Qor 7714", false},
    {5188, "Qor 7744", false}, {5169, "Qor 7711", true},  {5170, "Qor 7712", true},  {5171, "Qor 7713", true},
    {5172, "Qor 7714", true},  {5204, "Qor 7744", true},
};

// The colours of the device icon.
const QColor kHousing(0x45, 0x5a, 0x64);
const QColor kDisplay(0xb2, 0xeb, 0xf2);
const QColor kKeyLed(0xff, 0xb3, 0x00);

constexpr int kWidth = 150;
constexpr int kHeight = 220;

void drawFan(QPainter& p, const QPointF& centre, double radius) {
  p.save();
  p.translate(centre);
  p.setPen(Qt::NoPen);
  p.setBrush(kHousing);
  for (int blade = 0; blade < 3; ++blade) {
    QPainterPath path;
    path.moveTo(0, 0);
    path.cubicTo(radius * 0.2, -radius * 0.9, radius * 0.9, -radius * 0.7, radius * 0.55, -radius * 0.05);
    path.closeSubpath();
    p.drawPath(path);
    p.rotate(120);
  }
  p.drawEllipse(QPointF(0, 0), radius * 0.18, radius * 0.18);
  p.restore();
}

QImage devicePicture(const QString& name, bool fan) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QColor dark = kHousing.darker(160);
  // The housing.
  p.setPen(QPen(dark, 3));
  p.setBrush(kHousing);
  p.drawRoundedRect(QRectF(6.5, 6.5, kWidth - 13, kHeight - 13), 16, 16);
  // The display with the type's name, and the fan of the fan variants.
  p.setPen(QPen(dark, 2));
  p.setBrush(kDisplay);
  const QRectF display(22, 24, kWidth - 44, 52);
  p.drawRect(display);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(15);
  font.setBold(true);
  p.setFont(font);
  p.setPen(kHousing.darker(130));
  if (fan) {
    font.setPixelSize(13);
    p.setFont(font);
    p.drawText(display.adjusted(4, 0, -26, 0), Qt::AlignCenter, name);
    drawFan(p, QPointF(display.right() - 14, display.center().y()), 12);
  } else {
    p.drawText(display, Qt::AlignCenter, name);
  }
  // Four keys, each with its LED.
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 2; ++column) {
      const QRectF key(22 + column * 56, 96 + row * 56, 50, 48);
      p.setPen(QPen(dark, 2));
      p.setBrush(Qt::white);
      p.drawRoundedRect(key, 5, 5);
      p.setPen(QPen(kKeyLed.darker(160), 1));
      p.setBrush(kKeyLed);
      p.drawEllipse(QPointF(key.center().x(), key.top() + 9), 4, 4);
    }
  }
  return image;
}

const char* const kUsage = "usage: qordevicepictures FOLDER\n";
const char* const kHelp =
    "Draws the picture of each device type (<type number>.bmp) and of the program (qor.bmp) into FOLDER,\n"
    "which must exist. The build runs it so that the pictures lie beside qoredit.\n";

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--help" || first == "-h") {
    std::printf("%s%s", kUsage, kHelp);
    return 0;
  }
  // A word that starts like an option is none of ours, never a folder to write into.
  if (argc != 2 || first.empty() || first[0] == '-') {
    if (argc > 1 && !first.empty() && first[0] == '-')
      std::fprintf(stderr, "qordevicepictures: unknown option %s\n", first.c_str());
    std::fprintf(stderr, "%s(qordevicepictures --help tells more)\n", kUsage);
    return 2;
  }
  // The pictures are drawn without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qorforms::quietQtEmptyNotes();
  QGuiApplication app(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]);
  bool ok = true;
  const auto save = [&](const QImage& image, const QString& file) {
    const QString path = folder + QLatin1Char('/') + file;
    // Drawn into memory and written whole, as every file of the program: a
    // failed run leaves no half picture and no file beside it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    bool written = buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "BMP");
    if (written) {
      try {
        platform::writeFileAtomically(QFile::encodeName(path).toStdString(), bytes.toStdString());
      } catch (const platform::FileError&) {
        written = false;
      }
    }
    if (!written) {
      std::fprintf(stderr, "qordevicepictures: cannot write %s\n", qPrintable(path));
      ok = false;
    }
  };
  for (const DeviceType& type : kTypes)
    save(devicePicture(QString::fromLatin1(type.name), type.fan), QString::number(type.number) + ".bmp");
  save(devicePicture(QStringLiteral("Qor"), false), QStringLiteral("qor.bmp"));
  return ok ? 0 : 1;
}
