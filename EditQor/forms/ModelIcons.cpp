/*
 * Paints small icons with vector shapes and hands them out by index. modelIcon looks in its cache
 * first; on a miss lookOf turns the index into a shape, a colour and flags, and draw paints these
 * on a transparent pixmap. An index without a look gives a null icon. The cache is shared by all
 * callers and has no lock, and pixmaps belong to the GUI thread, so calls must come from there.
 */
#include "ModelIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qorforms {
namespace {

// The coordinates in draw are written for this size and do not scale with it: a smaller value
// would crop the shapes, a larger one leave an empty margin.
constexpr int kSize = 18;

enum class Shape { Folder, Object, Function, Device, Key, Lock, Led, Controller, Gauge, Address };

// Only Shape::Object reads linked and only Shape::Lock reads open; the other shapes ignore both.
struct Look {
  Shape shape;
  QColor color;
  bool linked = false;
  bool open = false;
};

// Returns false and leaves look untouched for an index without an icon, such as 23 to 28.
bool lookOf(int index, Look& look) {
  static const QColor kObject(70, 110, 190), kMivo(120, 90, 170), kFolder(222, 178, 60), kIntern(170, 170, 170);
  switch (index) {
    case 0:
      look = {Shape::Function, QColor(60, 140, 90)};
      return true;
    // From 1 to 6 and 11 to 20 the odd index is the linked form and the next even one the same
    // object unlinked.
    case 1:
    case 3:
    case 5:
    case 11:
      look = {Shape::Object, kObject, true};
      return true;
    case 2:
    case 4:
    case 6:
    case 12:
      look = {Shape::Object, kObject, false};
      return true;
    case 13:
    case 15:
    case 17:
    case 19:
      look = {Shape::Object, kMivo, true};
      return true;
    case 14:
    case 16:
    case 18:
    case 20:
      look = {Shape::Object, kMivo, false};
      return true;
    case 7:
      look = {Shape::Folder, kFolder};
      return true;
    case 8:
      look = {Shape::Folder, QColor(200, 120, 50)};
      return true;
    case 9:
      look = {Shape::Folder, QColor(230, 200, 110)};
      return true;
    case 10:
      look = {Shape::Address, QColor(60, 130, 160)};
      return true;
    case 21:
      look = {Shape::Folder, kIntern};
      return true;
    case 22:
      look = {Shape::Address, kIntern};
      return true;
    case 29:
      look = {Shape::Device, QColor(90, 100, 115)};
      return true;
    case 30:
      look = {Shape::Key, QColor(110, 120, 135)};
      return true;
    case 31:
      look = {Shape::Lock, QColor(180, 70, 60), false, false};
      return true;
    case 32:
      look = {Shape::Lock, QColor(120, 150, 90), false, true};
      return true;
    case 33:
      look = {Shape::Led, QColor(220, 60, 50)};
      return true;
    case 34:
      look = {Shape::Controller, QColor(200, 80, 60)};
      return true;
    case 35:
    case 36:
    case 37:
      // The blue part tells the three apart: 60 for 35, 90 for 36 and 120 for 37.
      look = {Shape::Gauge, QColor(200, 110, 60 + 30 * (index - 35))};
      return true;
    default:
      return false;
  }
}

// The pen and brush set first are defaults that a shape may change without restoring, as the
// painter serves one icon only. Within a shape, later parts cover earlier ones.
void draw(QPainter& p, const Look& look) {
  const QColor dark = look.color.darker(150);
  p.setPen(QPen(dark, 1));
  p.setBrush(look.color);
  switch (look.shape) {
    case Shape::Folder: {
      QPainterPath path;
      // With antialiasing, a line one pixel wide stays sharp when centred on a half: at 4.5 it
      // fills 4 to 5.
      path.moveTo(1.5, 4.5);
      path.lineTo(6.5, 4.5);
      path.lineTo(8.5, 6.5);
      path.lineTo(16.5, 6.5);
      path.lineTo(16.5, 15.5);
      path.lineTo(1.5, 15.5);
      path.closeSubpath();
      p.drawPath(path);
      break;
    }
    case Shape::Object:
      p.drawEllipse(QRectF(2.5, 2.5, 13, 13));
      p.setPen(QPen(Qt::white, 2));
      p.drawLine(QPointF(6, 9), QPointF(12, 9));
      // Drawn last, so that the green dot lies over the circle's lower right edge.
      if (look.linked) {
        p.setPen(QPen(QColor(40, 170, 60), 1));
        p.setBrush(QColor(60, 200, 80));
        p.drawEllipse(QRectF(11.5, 11.5, 6, 6));
      }
      break;
    case Shape::Function:
      p.drawRoundedRect(QRectF(2.5, 2.5, 13, 13), 3, 3);
      p.setPen(QPen(Qt::white, 2));
      p.drawLine(QPointF(7, 5), QPointF(7, 13));
      p.drawLine(QPointF(7, 5), QPointF(12, 5));
      p.drawLine(QPointF(7, 9), QPointF(11, 9));
      break;
    case Shape::Device:
      p.drawRoundedRect(QRectF(2.5, 1.5, 13, 15), 2, 2);
      p.setBrush(QColor(190, 220, 200));
      p.drawRect(QRectF(4.5, 3.5, 9, 5));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 10.5, 4, 4));
      p.drawRect(QRectF(9.5, 10.5, 4, 4));
      break;
    case Shape::Key:
      p.setBrush(QColor(235, 235, 240));
      p.drawRoundedRect(QRectF(2.5, 2.5, 13, 13), 2, 2);
      p.setBrush(look.color);
      p.drawRoundedRect(QRectF(5.5, 5.5, 7, 7), 1, 1);
      break;
    case Shape::Lock:
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(dark, 2));
      // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half. The open
      // shackle sits further right, from 8 to 15 instead of 5 to 13.
      if (look.open) {
        p.drawArc(QRectF(8, 2, 7, 9), 0, 180 * 16);
      } else {
        p.drawArc(QRectF(5, 2, 8, 10), 0, 180 * 16);
      }
      p.setPen(QPen(dark, 1));
      p.setBrush(look.color);
      p.drawRect(QRectF(3.5, 8.5, 11, 8));
      break;
    case Shape::Led:
      p.setBrush(QColor(240, 240, 240));
      p.drawEllipse(QRectF(2.5, 2.5, 13, 13));
      p.setBrush(look.color);
      p.drawEllipse(QRectF(5.5, 5.5, 7, 7));
      break;
    case Shape::Controller:
      p.setBrush(QColor(245, 245, 245));
      p.drawRoundedRect(QRectF(6.5, 1.5, 5, 12), 2.5, 2.5);
      p.setBrush(look.color);
      p.drawEllipse(QRectF(4.5, 10.5, 9, 7));
      p.drawRect(QRectF(8, 6, 2, 6));
      break;
    case Shape::Gauge:
      p.setBrush(QColor(245, 245, 245));
      p.drawEllipse(QRectF(2.5, 2.5, 13, 13));
      p.setPen(QPen(look.color, 2));
      p.drawLine(QPointF(9, 9), QPointF(13, 5));
      break;
    case Shape::Address:
      p.drawRoundedRect(QRectF(1.5, 5.5, 15, 8), 2, 2);
      p.setPen(QPen(Qt::white, 1));
      p.drawLine(QPointF(4, 9.5), QPointF(14, 9.5));
      break;
  }
}

}  // namespace

QIcon modelIcon(int index) {
  static QHash<int, QIcon> cache;
  auto it = cache.find(index);
  if (it != cache.end()) return *it;
  // The folder is only a starting value; it is never drawn, since lookOf replaces it whenever it
  // returns true.
  Look look{Shape::Folder, QColor()};
  QIcon icon;
  if (lookOf(index, look)) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, look);
    // Painting must end before the icon takes the pixmap; the painter itself lives until the block
    // closes.
    p.end();
    icon = QIcon(pixmap);
  }
  // Null icons are stored as well, so an unknown index is looked up only once.
  cache.insert(index, icon);
  return icon;
}

}  // namespace qorforms
