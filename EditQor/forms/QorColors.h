#pragma once
// Colours are stored as the settings and the model keep them: 0x00BBGGRR
// integers, where a set top bit names a system colour by its index instead.
// On screen a system colour takes the matching role of the current palette.
#include <QColor>
#include <QPalette>
#include <cstdint>

namespace qorforms {

// A stored colour as Qt draws it; system colours from palette.
QColor toQColor(std::uint32_t stored, const QPalette& palette);
// The stored integer of a colour chosen on screen (always an explicit colour).
std::uint32_t toStoredColor(const QColor& color);

}  // namespace qorforms
