#include "CaptionWidth.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QWidget>
#include <algorithm>

namespace qorforms {
namespace {

// The title bar's icon and buttons (minimise, maximise, close) with their spacing.
constexpr int kTitleBarFurniture = 160;

}  // namespace

int captionWidth(const QWidget& window) {
  // Title bars draw their caption bold.
  QFont font = QApplication::font();
  font.setBold(true);
  const int wanted = QFontMetrics(font).horizontalAdvance(window.windowTitle()) + kTitleBarFurniture;
  const QScreen* screen = window.screen();
  return screen != nullptr ? std::min(wanted, screen->availableGeometry().width()) : wanted;
}

void keepCaptionWhole(QWidget& window) {
  const int width = captionWidth(window);
  if (auto* box = qobject_cast<QMessageBox*>(&window)) {
    // A message box fixes its own size from its layout when it shows: the layout holds the width.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
      grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                    grid->columnCount());
    }
    return;
  }
  window.setMinimumWidth(std::max(window.minimumWidth(), width));
}

}  // namespace qorforms
