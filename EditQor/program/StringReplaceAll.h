#pragma once
// Replaces every occurrence of a text in a text, searching again from the
// start after each replacement, so that an occurrence the replacement forms
// with the text around it is replaced too (the callers turn each CR LF into
// one blank).
#include "AnsiString.h"

// An empty source or search gives the source unchanged. A replacement that
// holds the search text would never end the search from the start: it is
// then made in one pass from left to right.
AnsiString StringReplaceAll(AnsiString source, AnsiString search, AnsiString replacement);
