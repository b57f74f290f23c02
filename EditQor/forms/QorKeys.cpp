#include "QorKeys.h"

namespace qorforms {
namespace {

constexpr int kShift = 0x2000;
constexpr int kCtrl = 0x4000;
constexpr int kAlt = 0x8000;
constexpr int kPlusKey = 0xBB;  // the plus key of the main block
constexpr int kF1 = 112;

int qtKeyOf(int code) {
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return code;
  if (code >= kF1 && code < kF1 + 24) return Qt::Key_F1 + (code - kF1);
  if (code == kPlusKey) return Qt::Key_Plus;
  return 0;
}

}  // namespace

QKeySequence keySequenceOf(int shortCut) {
  const int key = qtKeyOf(shortCut & 0xFF);
  if (key == 0) return {};
  int modifiers = 0;
  if (shortCut & kShift) modifiers |= Qt::SHIFT;
  if (shortCut & kCtrl) modifiers |= Qt::CTRL;
  if (shortCut & kAlt) modifiers |= Qt::ALT;
  return QKeySequence(key | modifiers);
}

int shortCutOf(int qtKey, Qt::KeyboardModifiers modifiers) {
  // Qt reports a modifier key's own event with the modifiers as they are after it: Alt's press with Alt.
  if (qtKey == Qt::Key_Shift || qtKey == Qt::Key_Control || qtKey == Qt::Key_Alt) return modifiersOf(modifiers);
  int code = 0;
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
    code = qtKey;
  else if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
    code = kF1 + (qtKey - Qt::Key_F1);
  else if (qtKey == Qt::Key_Plus)
    code = kPlusKey;
  if (code == 0) return 0;
  // The plus key's Shift is part of the character on many layouts.
  if (code == kPlusKey) modifiers &= ~Qt::ShiftModifier;
  return code | modifiersOf(modifiers);
}

int modifiersOf(Qt::KeyboardModifiers modifiers) {
  int code = 0;
  if (modifiers & Qt::ShiftModifier) code |= kShift;
  if (modifiers & Qt::ControlModifier) code |= kCtrl;
  if (modifiers & Qt::AltModifier) code |= kAlt;
  return code;
}

}  // namespace qorforms
