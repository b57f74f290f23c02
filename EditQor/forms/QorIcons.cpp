/*
 * Turns an image number into an 18 x 18 picture painted in code, with no image files behind it.
 * The number first becomes a shape and a base colour, then one painter routine draws that shape
 * and derives its dark outline from the colour. The icon lookup sits on top and keeps each
 * finished picture in a table shared by its callers. QPixmap belongs to the GUI thread and the
 * table has no lock, so calls have to come from there.
 */
#include "QorIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <initializer_list>
#include <iterator>

namespace qorforms {
namespace {

// Names what is painted, not which object it stands for: several image numbers share one shape and
// differ only in colour.
enum class Shape {
  Function,
  Object,
  LinkedObject,
  Folder,
  MainGroup,
  MiddleGroup,
  SubGroup,
  Device,
  Key,
  LockOn,
  LockOff,
  Led,
  Controller,
  SetPoint,
  Output,
  Thermometer,
  Plain
};

// The colour is the base fill; draw() darkens it for outlines, so an entry needs no second colour.
struct IconSpec {
  Shape shape;
  QColor colour;
};

// Expects an index already checked by iconPixmap(). Among the communication objects an odd number
// is the linked picture and the next even one its unlinked twin: 13 is linked, 14 is not.
IconSpec specOf(int index) {
  static const QColor kEtsObject(0x46, 0x6e, 0xbe), kMivoObject(0x78, 0x5a, 0xaa);
  switch (index) {
    case 0:
      return {Shape::Function, QColor(0x2e, 0x7d, 0x32)};
    // Communication objects, with and without group addresses linked.
    case 1:
    case 3:
    case 5:
    case 11:
      return {Shape::LinkedObject, kEtsObject};
    case 2:
    case 4:
    case 6:
    case 12:
      return {Shape::Object, kEtsObject};
    case 13:
    case 15:
    case 17:
    case 19:
      return {Shape::LinkedObject, kMivoObject};
    case 14:
    case 16:
    case 18:
    case 20:
      return {Shape::Object, kMivoObject};
    case 7:
      return {Shape::Folder, QColor(0xe8, 0xb3, 0x3a)};
    // Number 21 is the same folder as 7 in grey, just as 22 is the grey form of the sub group 10.
    case 21:
      return {Shape::Folder, QColor(0x9e, 0x9e, 0x9e)};
    case 8:
      return {Shape::MainGroup, QColor(0x15, 0x65, 0xc0)};
    case 9:
      return {Shape::MiddleGroup, QColor(0x1e, 0x88, 0xe5)};
    case 10:
      return {Shape::SubGroup, QColor(0x42, 0xa5, 0xf5)};
    case 22:
      return {Shape::SubGroup, QColor(0x90, 0x90, 0x90)};
    case 29:
      return {Shape::Device, QColor(0x45, 0x5a, 0x64)};
    case 30:
      return {Shape::Key, QColor(0x60, 0x7d, 0x8b)};
    case 31:
      return {Shape::LockOn, QColor(0xc6, 0x28, 0x28)};
    case 32:
      return {Shape::LockOff, QColor(0x2e, 0x7d, 0x32)};
    case 33:
      return {Shape::Led, QColor(0xff, 0xb3, 0x00)};
    case 34:
      return {Shape::Controller, QColor(0xef, 0x6c, 0x00)};
    case 35:
      return {Shape::SetPoint, QColor(0xd8, 0x43, 0x15)};
    case 36:
      return {Shape::Output, QColor(0x6a, 0x1b, 0x9a)};
    case 37:
      return {Shape::Thermometer, QColor(0xc6, 0x28, 0x28)};
    // Within the list this leaves 23 to 28 and 38 to 40. The hue steps by 37 degrees, so
    // neighbours stay apart: 23 gives 851 % 360 = 131, 24 gives 168.
    default:
      break;
  }
  // The pictures no object uses yet: plain tiles in a colour of their own.
  return {Shape::Plain, QColor::fromHsv((index * 37) % 360, 120, 200)};
}

// A closed outline through the points, filled with the current brush.
void drawOutline(QPainter& p, std::initializer_list<QPointF> points) {
  // Needs at least one point, since the first is read unchecked to start the path.
  QPainterPath path;
  path.moveTo(*points.begin());
  for (auto it = points.begin() + 1; it != points.end(); ++it) path.lineTo(*it);
  path.closeSubpath();
  p.drawPath(path);
}

enum class Tile { Round, Square };

// Up to three tiles one inside the other about the picture's middle, the
// outermost first, each filled with its own colour.
void drawNested(QPainter& p, Tile tile, std::initializer_list<QColor> fills) {
  // Side lengths by level, centred on 9, the middle of 18 pixels: side 13 runs from 2.5 to 15.5,
  // side 7 from 5.5 to 12.5. The half coordinates put a pen of width 1 exactly on a pixel row.
  static constexpr double kSide[] = {13, 7, 3};
  static constexpr double kCorner[] = {2, 1, 0.5};
  std::size_t level = 0;
  for (const QColor& fill : fills) {
    // Further colours are ignored, which keeps the level inside both tables.
    if (level == std::size(kSide)) break;
    const double side = kSide[level];
    const QRectF rect(9 - side / 2, 9 - side / 2, side, side);
    // Only the brush changes here; the outline is whatever pen the caller has set. Later tiles
    // cover the middle of earlier ones, so the order of the colours matters.
    p.setBrush(fill);
    if (tile == Tile::Round)
      p.drawEllipse(rect);
    else
      p.drawRoundedRect(rect, kCorner[level], kCorner[level]);
    ++level;
  }
}

// Every shape starts with a thin dark outline and the base fill. The cases change pen and brush
// without restoring them, which works because the painter serves a single picture.
void draw(QPainter& p, const IconSpec& spec) {
  const QColor dark = spec.colour.darker(160);
  p.setPen(QPen(dark, 1));
  p.setBrush(spec.colour);
  switch (spec.shape) {
    case Shape::Function: {
      p.drawEllipse(QRectF(3.5, 3.5, 11, 11));
      p.setPen(QPen(Qt::white, 2));
      p.drawLine(QPointF(6, 9), QPointF(12, 9));
      p.drawLine(QPointF(10, 6.5), QPointF(12.5, 9));
      p.drawLine(QPointF(10, 11.5), QPointF(12.5, 9));
      break;
    }
    case Shape::Object:
    case Shape::LinkedObject:
      p.drawEllipse(QRectF(2.5, 2.5, 13, 13));
      p.setPen(QPen(Qt::white, 2));
      p.drawLine(QPointF(6, 9), QPointF(12, 9));
      // The green dot marks a linked object. It is drawn last so that it lies over the lower right
      // edge of the circle.
      if (spec.shape == Shape::LinkedObject) {
        p.setPen(QPen(QColor(0x28, 0xaa, 0x3c), 1));
        p.setBrush(QColor(0x3c, 0xc8, 0x50));
        p.drawEllipse(QRectF(11.5, 11.5, 6, 6));
      }
      break;
    case Shape::Folder:
      drawOutline(p, {{1.5, 4.5}, {7, 4.5}, {8.5, 6}, {16.5, 6}, {16.5, 14.5}, {1.5, 14.5}});
      break;
    case Shape::MainGroup:
    case Shape::MiddleGroup:
    case Shape::SubGroup: {
      const int bars = spec.shape == Shape::MainGroup ? 3 : spec.shape == Shape::MiddleGroup ? 2 : 1;
      // Each bar sits 2 to the right of and 4 below the one before. The third starts at 6.5, 11.5
      // and ends at 17.5, 15.5, still inside the picture.
      for (int i = 0; i < bars; ++i) p.drawRoundedRect(QRectF(2.5 + i * 2, 3.5 + i * 4, 11, 4), 1, 1);
      if (spec.shape == Shape::SubGroup) p.drawEllipse(QRectF(9.5, 9.5, 6, 6));
      break;
    }
    case Shape::Device: {
      p.drawRoundedRect(QRectF(2.5, 1.5, 13, 15), 2, 2);
      p.setBrush(QColor(0xb2, 0xeb, 0xf2));
      p.drawRect(QRectF(4.5, 3.5, 9, 4));
      p.setBrush(Qt::white);
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) p.drawRect(QRectF(4.5 + j * 5, 9.5 + i * 3.5, 4, 2.5));
      break;
    }
    case Shape::Key:
      drawNested(p, Tile::Square, {Qt::white, spec.colour});
      break;
    case Shape::LockOn:
    case Shape::LockOff: {
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(dark, 2));
      // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so 0 to
      // 180 * 16 is the upper half. The open shackle is the same arc moved 3 right and 1 up.
      if (spec.shape == Shape::LockOn)
        p.drawArc(QRectF(5, 2, 8, 9), 0, 180 * 16);
      else
        p.drawArc(QRectF(8, 1, 8, 9), 0, 180 * 16);
      p.setPen(QPen(dark, 1));
      p.setBrush(spec.colour);
      p.drawRect(QRectF(3.5, 7.5, 11, 8));
      break;
    }
    case Shape::Led: {
      // The gradient's radius of 8 is larger than the lamp's 5.5, so the rim stops at about 0.69
      // of the way, between the base colour and the dark one.
      QRadialGradient glow(QPointF(9, 9), 8);
      glow.setColorAt(0, Qt::white);
      glow.setColorAt(0.5, spec.colour);
      glow.setColorAt(1, dark);
      p.setBrush(glow);
      p.drawEllipse(QRectF(3.5, 3.5, 11, 11));
      break;
    }
    case Shape::Controller: {
      drawNested(p, Tile::Round, {spec.colour, Qt::white});
      p.setPen(QPen(dark, 2));
      p.drawLine(QPointF(9, 9), QPointF(12, 6));
      break;
    }
    case Shape::SetPoint:
      drawNested(p, Tile::Round, {Qt::white, spec.colour, Qt::white});
      break;
    case Shape::Output:
      drawOutline(p, {{2.5, 6.5}, {10, 6.5}, {10, 3}, {16, 9}, {10, 15}, {10, 11.5}, {2.5, 11.5}});
      break;
    case Shape::Thermometer: {
      p.setBrush(Qt::white);
      p.drawRoundedRect(QRectF(7, 1.5, 4, 11), 2, 2);
      p.setBrush(spec.colour);
      p.drawEllipse(QRectF(5.5, 10.5, 7, 7));
      // Without an outline the column runs into the bulb: it reaches down to 12 and paints over
      // the bulb's upper edge at 10.5.
      p.setPen(Qt::NoPen);
      p.drawRect(QRectF(8, 6, 2, 6));
      break;
    }
    case Shape::Plain:
      p.drawRoundedRect(QRectF(3.5, 3.5, 11, 11), 2, 2);
      break;
  }
}

}  // namespace

QPixmap iconPixmap(int index) {
  if (index < 0 || index >= kIconCount) return {};
  QPixmap pixmap(kIconSize, kIconSize);
  // A new pixmap has undefined content, and it has to be cleared before a painter opens on it.
  // What the shape leaves free lets the row's background through.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter, specOf(index));
  return pixmap;
}

QIcon icon(int index) {
  // The trees and lists ask for every row they draw: each picture is drawn once.
  static QHash<int, QIcon> drawn;
  if (auto it = drawn.constFind(index); it != drawn.constEnd()) return *it;
  const QPixmap pixmap = iconPixmap(index);
  const QIcon picture = pixmap.isNull() ? QIcon() : QIcon(pixmap);
  // Empty icons for numbers outside the list are kept as well, so -1 is also answered from the
  // table next time.
  drawn.insert(index, picture);
  return picture;
}

}  // namespace qorforms
