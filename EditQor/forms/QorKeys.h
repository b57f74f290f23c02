#pragma once
// Shortcuts as the program stores them (the class library's key value: key
// code plus 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt) and as Qt knows them.
#include <QKeySequence>

namespace qorforms {

// The key sequence of a stored shortcut; empty for 0 or a key Qt cannot name.
QKeySequence keySequenceOf(int shortCut);
// The stored value of a key Qt reports; 0 for a key without a code. A modifier key alone is its modifiers' value
// (Alt pressed alone 0x8000).
int shortCutOf(int qtKey, Qt::KeyboardModifiers modifiers);
// The stored value's modifiers of a key Qt reports, whatever the key.
int modifiersOf(Qt::KeyboardModifiers modifiers);

}  // namespace qorforms
