/*
 * Joins two captions as "A - [B]", or returns one alone when the other is empty.
 */
#include "FrameTitle.h"

namespace qoredit {

AnsiString frameTitle(const AnsiString& caption, const AnsiString& maximisedChild) {
  if (maximisedChild.empty()) return caption;
  if (caption.empty()) return maximisedChild;
  return caption + " - [" + maximisedChild + "]";
}

}  // namespace qoredit
