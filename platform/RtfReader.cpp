/*
 * Converts RTF text to HTML or plain text by way of a small document of paragraphs and formatted
 * runs. Reader goes through the bytes once: braces push and pop a group state, backslashes lead to
 * control words and escapes, and other bytes become text. What is to be shown passes through
 * emitUtf8, which drops it outside the Text destination and starts a new run where the format
 * changes. Two pieces of state span several steps, the pending fallback skip and a high surrogate
 * waiting for its partner, and group boundaries settle both. The two public functions then render
 * the finished document.
 */
#include "RtfReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "Cp1252.h"

namespace platform {
namespace {

// The defaults leave everything to the viewer: styleOf makes an empty style of them, and the run
// then needs no span.
struct CharFormat {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int halfPoints = 0;  // 0: the viewer's own size
  int colour = -1;     // 0xRRGGBB, -1: the viewer's own colour
  bool operator==(const CharFormat&) const = default;
};

struct Run {
  CharFormat format;
  std::string text;  // UTF-8; '\n' is a line break inside the paragraph
};

using Paragraph = std::vector<Run>;

struct Document {
  std::vector<Paragraph> paragraphs{Paragraph{}};  // the last one is still open
};

// Text is shown, ColourTable collects colour entries, and Skip drops its content.
enum class Destination { Text, ColourTable, Skip };

// Copied at an opening brace and dropped at the closing one, so a change made inside a group ends
// with it.
struct GroupState {
  CharFormat format;
  Destination destination = Destination::Text;
  int unicodeSkip = 1;  // \ucN: fallback characters after each \uN
};

// Deeper nesting than this is counted, not stored, so a flood of braces
// costs no memory.
constexpr std::size_t kMaxDepth = 256;
// Also fits a 32-bit long, with either sign.
constexpr long kMaxParameter = 1L << 30;
// Further letters are read but not stored. A cut word still has 32 letters, more than the words
// known here, so it cannot be mistaken for one of them.
constexpr std::size_t kMaxWordLength = 32;

bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
int hexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Reader {
 public:
  // The bottom state stands for text outside any group. closeGroup keeps it, so state() has an
  // element to answer.
  explicit Reader(std::string_view rtf) : in_(rtf) { stack_.push_back(GroupState{}); }

  Document read() {
    while (pos_ < in_.size()) {
      const auto c = static_cast<unsigned char>(in_[pos_++]);
      switch (c) {
        case '{':
          openGroup();
          break;
        case '}':
          closeGroup();
          break;
        case '\\':
          controlSequence();
          break;
        // Bare line breaks only wrap the source, so they neither show nor use up a fallback
        // character. A backslash before one makes it a paragraph end, in controlSequence.
        case '\r':
        case '\n':
        case 0:
          break;
        default:
          textByte(c);
          break;
      }
    }
    flushSurrogate();
    // Moves the document out, so a Reader serves a single read.
    return std::move(doc_);
  }

 private:
  GroupState& state() { return stack_.back(); }

  void openGroup() {
    pendingSkip_ = 0;
    // Before the push, so that the replacement character takes the format of the outer group;
    // closeGroup likewise flushes before its pop.
    flushSurrogate();
    if (stack_.size() < kMaxDepth) {
      stack_.push_back(state());
    } else {
      ++overflowDepth_;
    }
  }

  void closeGroup() {
    pendingSkip_ = 0;
    flushSurrogate();
    if (overflowDepth_ > 0) {
      // The groups counted here are the innermost, so they close first. Of 300 opening braces, 255
      // are stored above the bottom state and 45 counted; the first 45 closing braces then use up
      // the count and leave the stack alone.
      --overflowDepth_;
    } else if (stack_.size() > 1) {
      stack_.pop_back();
    }  // a stray closing brace is ignored
  }

  // Bytes, escapes and control words that stand for one character of the
  // fallback text after \uN are dropped while a skip is pending.
  bool consumeFallback() {
    if (pendingSkip_ == 0) return false;
    --pendingSkip_;
    return true;
  }

  // Raw bytes, escaped braces and backslashes, and hex escapes all come through here, so each uses
  // up one fallback character.
  void textByte(unsigned char c) {
    if (consumeFallback()) return;
    if (state().destination == Destination::ColourTable) {
      if (c == ';') {
        // A semicolon ends an entry. An entry without components stands for the viewer's own
        // colour, as the first one in "{\colortbl;\red255\green0\blue0;}" does; the second becomes
        // 0xFF0000.
        colours_.push_back(colourDefined_ ? std::optional<int>(red_ << 16 | green_ << 8 | blue_) : std::nullopt);
        red_ = green_ = blue_ = 0;
        colourDefined_ = false;
      }
      return;
    }
    if (c == '\t') {
      emitCodePoint('\t');
      return;
    }
    if (c < 0x20) return;
    if (c < 0x80) {
      emitCodePoint(c);
    } else {
      // Taken as Windows-1252, one byte for one character.
      const char byte = static_cast<char>(c);
      emitUtf8(cp1252ToUtf8(std::string_view(&byte, 1)));
    }
  }

  void controlSequence() {
    if (pos_ >= in_.size()) return;  // a lone backslash at the end
    const auto c = static_cast<unsigned char>(in_[pos_]);
    if (isLetter(c)) {
      controlWord();
      return;
    }
    ++pos_;
    switch (c) {
      case '\\':
      case '{':
      case '}':
        textByte(c);
        break;
      case '\'':
        hexEscape();
        break;
      case '*':
        // Drops the rest of this group; the closing brace brings back the outer destination.
        state().destination = Destination::Skip;
        break;
      case '~':
        if (!consumeFallback()) emitCodePoint(0x00A0);
        break;
      case '_':
        if (!consumeFallback()) emitCodePoint(0x2011);
        break;
      case '\r':
      case '\n':
        // Counts as \par. Of an escaped CR LF the CR ends the paragraph and read() passes over the
        // LF, so there is one break, not two.
        if (!consumeFallback()) endParagraph();
        break;
      default:  // \- (optional hyphen), \: (index) and unknown symbols
        consumeFallback();
        break;
    }
  }

  // Reads up to two hex digits: \'e9 gives 14 * 16 + 9 = 233, which textByte shows as é.
  void hexEscape() {
    int value = 0;
    int digits = 0;
    while (digits < 2 && pos_ < in_.size()) {
      const int h = hexValue(static_cast<unsigned char>(in_[pos_]));
      if (h < 0) break;
      value = value * 16 + h;
      ++digits;
      ++pos_;
    }
    if (digits < 2) {  // a cut escape stands for nothing
      consumeFallback();
      return;
    }
    textByte(static_cast<unsigned char>(value));
  }

  // Reads letters, an optional signed number and one delimiting space. "\fs24 Hi" gives the word
  // "fs" with 24 and leaves "Hi" as text.
  void controlWord() {
    std::string word;
    while (pos_ < in_.size() && isLetter(static_cast<unsigned char>(in_[pos_]))) {
      if (word.size() < kMaxWordLength) word += in_[pos_];
      ++pos_;
    }
    bool negative = false;
    // The minus belongs to the word only when a digit follows; otherwise it stays in the input as
    // text.
    if (pos_ + 1 < in_.size() && in_[pos_] == '-' && isDigit(static_cast<unsigned char>(in_[pos_ + 1]))) {
      negative = true;
      ++pos_;
    }
    std::optional<long> parameter;
    while (pos_ < in_.size() && isDigit(static_cast<unsigned char>(in_[pos_]))) {
      const long digit = in_[pos_] - '0';
      const long value = parameter.value_or(0);
      // Tests before multiplying, so a long row of digits stops at kMaxParameter instead of
      // overflowing.
      parameter = value > (kMaxParameter - digit) / 10 ? kMaxParameter : value * 10 + digit;
      ++pos_;
    }
    if (negative && parameter) parameter = -*parameter;
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiting space belongs to the word
    apply(word, parameter);
  }

  void apply(const std::string& word, std::optional<long> parameter) {
    GroupState& s = state();
    // A missing number counts as 1, so \b turns bold on and \b0 turns it off.
    const long p = parameter.value_or(1);
    if (word == "u") {
      if (consumeFallback()) return;
      unicodeChar(p);
      return;
    }
    if (word == "bin") {
      // Binary data of the given length; it is never text.
      const std::size_t n = p > 0 ? static_cast<std::size_t>(p) : 0;
      // The data may hold braces and backslashes, so it is jumped over unread. A length beyond the
      // input stops at its end.
      pos_ += std::min(n, in_.size() - pos_);
      return;
    }
    if (s.destination == Destination::ColourTable) {
      const int component = static_cast<int>(std::clamp(p, 0L, 255L));
      if (word == "red") {
        red_ = component;
        colourDefined_ = true;
      } else if (word == "green") {
        green_ = component;
        colourDefined_ = true;
      } else if (word == "blue") {
        blue_ = component;
        colourDefined_ = true;
      }
      return;
    }
    if (isSkippedDestination(word)) {
      s.destination = Destination::Skip;
      return;
    }
    if (word == "colortbl") {
      s.destination = Destination::ColourTable;
      // A later table replaces the earlier one instead of adding to it.
      colours_.clear();
      return;
    }
    if (word == "uc") {
      s.unicodeSkip = static_cast<int>(std::clamp(p, 0L, 16L));
      return;
    }
    // The words below show or format text, which a skipped group has no use for.
    if (s.destination == Destination::Skip) return;
    if (word == "par" || word == "sect" || word == "page") {
      if (!consumeFallback()) endParagraph();
    } else if (word == "line") {
      if (!consumeFallback()) emitCodePoint('\n');
    } else if (word == "tab") {
      if (!consumeFallback()) emitCodePoint('\t');
    } else if (auto special = specialCharacter(word)) {
      if (!consumeFallback()) emitCodePoint(*special);
    } else if (word == "b") {
      s.format.bold = p != 0;
    } else if (word == "i") {
      s.format.italic = p != 0;
    } else if (word == "ul") {
      s.format.underline = p != 0;
    } else if (word == "ulnone") {
      s.format.underline = false;
    } else if (word == "fs") {
      // A size outside the range falls back to 0, the viewer's own.
      s.format.halfPoints = p >= 2 && p <= 3276 ? static_cast<int>(p) : 0;
    } else if (word == "cf") {
      // Stores the colour itself, not its index, so the table has to come before the text that
      // uses it.
      s.format.colour = colourAt(p);
    } else if (word == "plain") {
      s.format = CharFormat{};
    }
    // \pard and every other word change nothing this reader shows.
  }

  static bool isSkippedDestination(const std::string& word) {
    static const std::array<std::string_view, 24> kSkipped = {"fonttbl",
                                                              "filetbl",
                                                              "stylesheet",
                                                              "listtable",
                                                              "listoverridetable",
                                                              "revtbl",
                                                              "rsidtbl",
                                                              "info",
                                                              "pict",
                                                              "object",
                                                              "header",
                                                              "headerl",
                                                              "headerr",
                                                              "headerf",
                                                              "footer",
                                                              "footerl",
                                                              "footerr",
                                                              "footerf",
                                                              "footnote",
                                                              "xmlnstbl",
                                                              "themedata",
                                                              "latentstyles",
                                                              "datastore",
                                                              "colorschememapping"};
    for (auto name : kSkipped) {
      if (word == name) return true;
    }
    return false;
  }

  static std::optional<char32_t> specialCharacter(const std::string& word) {
    if (word == "emdash") return 0x2014;
    if (word == "endash") return 0x2013;
    if (word == "bullet") return 0x2022;
    if (word == "lquote") return 0x2018;
    if (word == "rquote") return 0x2019;
    if (word == "ldblquote") return 0x201C;
    if (word == "rdblquote") return 0x201D;
    return std::nullopt;
  }

  // Index 0, a negative index, one past the table and an entry without components all give -1.
  int colourAt(long index) const {
    if (index <= 0 || static_cast<std::size_t>(index) >= colours_.size()) return -1;
    return colours_[static_cast<std::size_t>(index)].value_or(-1);
  }

  void unicodeChar(long value) {
    pendingSkip_ = 0;
    // Words carry signed 16-bit values; code points above 32767 come negative.
    if (value < 0) value += 65536;
    char32_t unit = value >= 0 && value <= 0xFFFF ? static_cast<char32_t>(value) : 0xFFFD;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // A second high surrogate in a row leaves the first without a partner, so that one is shown
      // as U+FFFD.
      flushSurrogate();
      highSurrogate_ = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF && highSurrogate_) {
      const char32_t cp = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00);
      // Cleared before emitting, or emitUtf8 would take it for an unpaired one and put U+FFFD in
      // front.
      highSurrogate_ = 0;
      emitCodePoint(cp);
    } else {
      emitCodePoint(unit);  // a lone low surrogate becomes U+FFFD there
    }
    pendingSkip_ = state().unicodeSkip;
  }

  void flushSurrogate() {
    if (highSurrogate_ == 0) return;
    // Cleared first, since emitCodePoint leads to emitUtf8, which tests it again.
    highSurrogate_ = 0;
    emitCodePoint(0xFFFD);
  }

  void emitCodePoint(char32_t cp) {
    std::string utf8;
    appendUtf8(utf8, cp);
    emitUtf8(utf8);
  }

  void emitUtf8(const std::string& utf8) {
    // The one gate for shown text: callers may emit from a skipped group or the colour table
    // without testing.
    if (state().destination != Destination::Text) return;
    if (highSurrogate_ != 0) {
      highSurrogate_ = 0;
      emitCodePoint(0xFFFD);
    }
    Paragraph& paragraph = doc_.paragraphs.back();
    // Text in an unchanged format joins the last run, so a format switched on and off with nothing
    // between makes no run.
    if (paragraph.empty() || !(paragraph.back().format == state().format)) {
      paragraph.push_back(Run{state().format, {}});
    }
    paragraph.back().text += utf8;
  }

  void endParagraph() {
    if (state().destination != Destination::Text) return;
    flushSurrogate();
    doc_.paragraphs.emplace_back();
  }

  // A view only: the caller's text must outlive the Reader. The document holds its own strings.
  std::string_view in_;
  std::size_t pos_ = 0;
  std::vector<GroupState> stack_;
  std::size_t overflowDepth_ = 0;
  int pendingSkip_ = 0;
  // 0 means that none is waiting.
  char32_t highSurrogate_ = 0;
  std::vector<std::optional<int>> colours_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colourDefined_ = false;
  Document doc_;
};

// The closing \par of the text makes no empty paragraph of its own.
std::size_t shownParagraphs(const Document& doc) {
  // "A\par B\par" leaves A, B and an empty paragraph, so 2 are shown. Input without text leaves a
  // single empty one and shows 0.
  const std::size_t n = doc.paragraphs.size();
  return doc.paragraphs.back().empty() ? n - 1 : n;
}

void appendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\n':
        out += "<br />";
        break;
      default:
        out += c;
    }
  }
}

std::string styleOf(const CharFormat& f) {
  std::string style;
  if (f.bold) style += "font-weight:bold;";
  if (f.italic) style += "font-style:italic;";
  if (f.underline) style += "text-decoration:underline;";
  if (f.halfPoints > 0) {
    // Half points to points: 24 gives "12pt", 23 gives 11 and the odd half, "11.5pt".
    style += "font-size:" + std::to_string(f.halfPoints / 2) + (f.halfPoints % 2 ? ".5pt;" : "pt;");
  }
  if (f.colour >= 0) {
    // Exactly room for '#', six digits and the terminating null; the mask below keeps the number
    // to six digits.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%06x", static_cast<unsigned>(f.colour) & 0xFFFFFFu);
    style += std::string("color:") + hex + ";";
  }
  return style;
}

}  // namespace

std::string rtfToHtml(std::string_view rtf) {
  const Document doc = Reader(rtf).read();
  std::string out;
  const std::size_t count = shownParagraphs(doc);
  for (std::size_t i = 0; i < count; ++i) {
    const Paragraph& paragraph = doc.paragraphs[i];
    if (paragraph.empty()) {
      // Qt's own mark of an empty paragraph keeps it as a line of its own.
      out += "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px;\"><br /></p>";
      continue;
    }
    // pre-wrap keeps tabs and repeated spaces, which HTML would otherwise fold into one space.
    out += "<p style=\"margin-top:0px; margin-bottom:0px; white-space:pre-wrap;\">";
    for (const Run& run : paragraph) {
      const std::string style = styleOf(run.format);
      if (style.empty()) {
        appendEscaped(out, run.text);
      } else {
        out += "<span style=\"" + style + "\">";
        appendEscaped(out, run.text);
        out += "</span>";
      }
    }
    out += "</p>";
  }
  return out;
}

// Puts a newline between paragraphs and none after the last; a line break inside a paragraph is a
// newline as well, so the two look alike here.
std::string rtfToPlainText(std::string_view rtf) {
  const Document doc = Reader(rtf).read();
  std::string out;
  const std::size_t count = shownParagraphs(doc);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += '\n';
    for (const Run& run : doc.paragraphs[i]) out += run.text;
  }
  return out;
}

}  // namespace platform
