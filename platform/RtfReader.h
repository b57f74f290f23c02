#pragma once
// A small reader of the rich text (RTF) that the program's message and help
// texts are stored in. It knows text, paragraphs, line breaks and tabs, bold,
// italic, underline, font size and colour; tables of fonts and styles,
// document information and every other destination are skipped. Text bytes
// are Windows-1252. Malformed input gives the text it could read: the result
// grows at most linearly with the input and the reader never throws.
#include <string>
#include <string_view>

namespace platform {

// An HTML fragment in UTF-8 (one <p> per paragraph) as QTextDocument::setHtml
// shows it; spaces and tabs are kept.
std::string rtfToHtml(std::string_view rtf);
// The text in UTF-8: paragraphs and line breaks end in '\n', tabs are '\t';
// the break of the last paragraph is left off.
std::string rtfToPlainText(std::string_view rtf);

}  // namespace platform
