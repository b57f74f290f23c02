#include "QorColors.h"

namespace qorforms {
namespace {

struct SystemColor {
  unsigned index;
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

// The system colour indexes the stored settings use, each with the palette
// role that shows the same thing on this desktop.
constexpr SystemColor kSystemColors[] = {
    {0, QPalette::Active, QPalette::Window},            // scroll bar
    {1, QPalette::Active, QPalette::Window},            // desktop
    {2, QPalette::Active, QPalette::Highlight},         // active caption
    {3, QPalette::Inactive, QPalette::Highlight},       // inactive caption
    {4, QPalette::Active, QPalette::Window},            // menu
    {5, QPalette::Active, QPalette::Base},              // window background
    {6, QPalette::Active, QPalette::WindowText},        // window frame
    {7, QPalette::Active, QPalette::WindowText},        // menu text
    {8, QPalette::Active, QPalette::Text},              // window text
    {9, QPalette::Active, QPalette::HighlightedText},   // caption text
    {10, QPalette::Active, QPalette::Mid},              // active border
    {11, QPalette::Inactive, QPalette::Mid},            // inactive border
    {12, QPalette::Active, QPalette::Dark},             // application workspace
    {13, QPalette::Active, QPalette::Highlight},        // highlight
    {14, QPalette::Active, QPalette::HighlightedText},  // highlighted text
    {15, QPalette::Active, QPalette::Button},           // button face
    {16, QPalette::Active, QPalette::Dark},             // button shadow
    {17, QPalette::Disabled, QPalette::Text},           // grey text
    {18, QPalette::Active, QPalette::ButtonText},       // button text
    {19, QPalette::Inactive, QPalette::WindowText},     // inactive caption text
    {20, QPalette::Active, QPalette::Light},            // button highlight
    {21, QPalette::Active, QPalette::Shadow},           // 3D dark shadow
    {22, QPalette::Active, QPalette::Midlight},         // 3D light
    {23, QPalette::Active, QPalette::ToolTipText},      // info text
    {24, QPalette::Active, QPalette::ToolTipBase},      // info background
};

constexpr std::uint32_t kSystemBit = 0x80000000u;

}  // namespace

QColor toQColor(std::uint32_t stored, const QPalette& palette) {
  if (stored & kSystemBit) {
    const unsigned index = stored & 0xFFu;
    for (const auto& c : kSystemColors)
      if (c.index == index) return palette.color(c.group, c.role);
    // An index this desktop has no role for: the window text, never an invisible colour.
    return palette.color(QPalette::Active, QPalette::WindowText);
  }
  return QColor(static_cast<int>(stored & 0xFFu), static_cast<int>((stored >> 8) & 0xFFu),
                static_cast<int>((stored >> 16) & 0xFFu));
}

std::uint32_t toStoredColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return static_cast<std::uint32_t>(rgb.red()) | (static_cast<std::uint32_t>(rgb.green()) << 8) |
         (static_cast<std::uint32_t>(rgb.blue()) << 16);
}

}  // namespace qorforms
