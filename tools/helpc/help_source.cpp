/*
 * Turns the text source of a help library into panels, index entries and blocks of code page 437
 * text, and gathers a diagnostic for each problem instead of stopping at the first. compile_source
 * cuts the text into numbered lines and feeds them in order to one Compiler, which joins lines
 * into a pending block, or reads them as table rows between .keys and .end. Finished text passes
 * through spans, which resolves escapes and links. Checks that need the whole source, such as link
 * targets, wait for finish, so it must be called once after the last line.
 */
#include "help_source.h"

#include <map>

#include "tools/common/cp437.h"

namespace helpc {

namespace {

using plat::helpfile::Block;
using plat::helpfile::BlockKind;
using plat::helpfile::IndexEntry;
using plat::helpfile::Library;
using plat::helpfile::Panel;
using plat::helpfile::Span;

// The characters a backslash may precede. Some matter inside text and others only at the start of
// a line, where an escape such as "\." keeps the line from being read as a directive.
const char kEscapable[] = "\\[]|*-.#";

std::string trim(const std::string &s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

bool starts_with(const std::string &s, const char *prefix) { return s.rfind(prefix, 0) == 0; }

// Runs of blanks become one blank, across span boundaries; blanks at the
// start and end of the whole text go.  Spans left empty are dropped.
void normalise_blanks(std::vector<Span> *spans) {
  // Starts true so that leading blanks are dropped, and lives outside the loop so that a run split
  // by a link still collapses: "see " followed by " this" becomes "see " and "this".
  bool after_blank = true;
  for (Span &s : *spans) {
    std::string out;
    for (char c : s.text) {
      if (c == ' ') {
        if (after_blank) continue;
        after_blank = true;
      } else {
        after_blank = false;
      }
      out.push_back(c);
    }
    s.text = std::move(out);
  }
  // Runs are already single, so at most one blank is left at the end. It sits in the last span
  // that has text, hence the search from the back past empty ones.
  for (auto it = spans->rbegin(); it != spans->rend(); ++it) {
    if (it->text.empty()) continue;
    if (it->text.back() == ' ') it->text.pop_back();
    break;
  }
  std::vector<Span> kept;
  for (Span &s : *spans)
    if (!s.text.empty()) kept.push_back(std::move(s));
  *spans = std::move(kept);
}

// Holds the state between lines: the current panel, the open block and whether a key table is
// being read. It writes through the caller's library and diagnostics, which must outlive it.
class Compiler {
 public:
  Compiler(Library *library, std::vector<Diagnostic> *diagnostics) : lib_(library), diags_(diagnostics) {}

  void line(int number, std::string text) {
    line_ = number;
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
    // Tested before the key table and the open block, so a comment may stand inside either without
    // ending it. A bare "##" has lost its trailing blank by now and counts as a comment too.
    if (!text.empty() && text[0] == '#' && !starts_with(text, "## ")) return;  // a comment
    if (in_keys_) {
      key_line(text);
      return;
    }
    if (text.empty()) {
      flush();
      return;
    }
    // Only a dot in the first column makes a directive. The flush comes first so that the open
    // block lands in the panel it was written under, before .panel can change panel_.
    if (text[0] == '.') {
      flush();
      directive(text);
      return;
    }
    if (!panel_) {
      error("text before the first .panel");
      return;
    }
    if (starts_with(text, "## ")) {
      flush();
      add_block(BlockKind::heading, "", text.substr(3), number);
      return;
    }
    if (starts_with(text, "* ") || starts_with(text, "- ")) {
      flush();
      pending_ = {BlockKind::item, text.substr(2), number, true};
      return;
    }
    bool indented = text[0] == ' ' || text[0] == '\t';
    // A paragraph takes any following text line, but an item takes only indented ones. After "*
    // one", the line "  more" extends the item while "more" starts a paragraph.
    if (pending_.open && (pending_.kind == BlockKind::paragraph || indented)) {
      pending_.text += " " + trim(text);
      return;
    }
    flush();
    pending_ = {BlockKind::paragraph, trim(text), number, true};
  }

  void finish() {
    line_ = 0;
    flush();
    if (in_keys_) error_at(keys_line_, ".keys not closed with .end");
    if (lib_->panels.empty()) error_at(1, "no panels");
    for (size_t i = 0; i < lib_->panels.size(); ++i)
      if (lib_->panels[i].blocks.empty())
        error_at(panel_lines_[lib_->panels[i].id], "panel " + std::to_string(lib_->panels[i].id) + " has no text");
    // Checked only now because a link may point to a panel that comes later in the source.
    for (const auto &[target, where] : links_)
      if (!panel_lines_.count(target)) error_at(where, "link to panel " + std::to_string(target) + ", which is not in the source");
  }

 private:
  struct Pending {
    BlockKind kind = BlockKind::paragraph;
    std::string text;
    int line = 0;
    bool open = false;
  };

  void error(const std::string &what) { error_at(line_, what); }
  void error_at(int line, const std::string &what) { diags_->push_back({line, what}); }

  // UTF-8 to code page 437 for texts without markup (titles, index entries,
  // keys); escapes are resolved when `escapes` is set.
  bool plain(const std::string &utf8, bool escapes, std::string *out) {
    out->clear();
    size_t i = 0;
    while (i < utf8.size()) {
      unsigned char c = static_cast<unsigned char>(utf8[i]);
      // Unlike in spans, a backslash before any other character is not an error here; it is kept
      // as an ordinary character.
      if (escapes && c == '\\' && i + 1 < utf8.size() && std::string(kEscapable).find(utf8[i + 1]) != std::string::npos) {
        out->push_back(utf8[i + 1]);
        i += 2;
      } else if (c == '\t') {
        out->push_back(' ');
        ++i;
      } else if (c < 0x20) {
        error("control character in text");
        return false;
      } else if (!tools::append_cp437(utf8, &i, out)) {
        error("character at column " + std::to_string(i + 1) + " is not in code page 437");
        return false;
      }
    }
    return true;
  }

  // Text with links into spans of code page 437 text.
  bool spans(const std::string &utf8, int line, std::vector<Span> *out) {
    out->clear();
    std::string current;
    bool in_link = false;
    // Ends the current run of text and gives it a link target, 0 meaning plain text. Targets start
    // at 1, so the two can't be confused. An empty run adds no span.
    auto close = [&](uint16_t link) {
      if (!current.empty()) out->push_back({link, current});
      current.clear();
    };
    size_t i = 0;
    while (i < utf8.size()) {
      unsigned char c = static_cast<unsigned char>(utf8[i]);
      if (c == '\\') {
        if (i + 1 >= utf8.size() || std::string(kEscapable).find(utf8[i + 1]) == std::string::npos) {
          error_at(line, "unknown escape: a backslash goes before one of \\ [ ] | * - . #");
          return false;
        }
        current.push_back(utf8[i + 1]);
        i += 2;
      } else if (c == '[') {
        if (in_link) {
          error_at(line, "a link inside a link");
          return false;
        }
        close(0);
        in_link = true;
        ++i;
      } else if (c == ']') {
        if (!in_link) {
          error_at(line, "']' without '[' (write \\] for the character)");
          return false;
        }
        uint32_t target = 0;
        size_t j = i + 1;
        bool ok = j < utf8.size() && utf8[j] == '(';
        size_t digits = 0;
        // At most six digits are read, so target can't overflow. A seventh digit stands where ')'
        // must be and fails the check below, as does a value such as 65536.
        for (++j; ok && j < utf8.size() && utf8[j] >= '0' && utf8[j] <= '9' && digits < 6; ++j, ++digits)
          target = target * 10 + static_cast<uint32_t>(utf8[j] - '0');
        ok = ok && digits > 0 && j < utf8.size() && utf8[j] == ')' && target >= 1 && target <= 0xFFFF;
        if (!ok) {
          error_at(line, "a link reads [text](panel number 1-65535)");
          return false;
        }
        if (trim(current).empty()) {
          error_at(line, "a link without text");
          return false;
        }
        links_.emplace_back(static_cast<uint16_t>(target), line);
        close(static_cast<uint16_t>(target));
        in_link = false;
        i = j + 1;
      } else if (c == '\t') {
        current.push_back(' ');
        ++i;
      } else if (c < 0x20) {
        error_at(line, "control character in text");
        return false;
      } else if (!tools::append_cp437(utf8, &i, &current)) {
        error_at(line, "character at column " + std::to_string(i + 1) + " is not in code page 437");
        return false;
      }
    }
    if (in_link) {
      error_at(line, "link not closed");
      return false;
    }
    close(0);
    normalise_blanks(out);
    if (out->size() > plat::helpfile::kMaxSpans) {
      error_at(line, "too many links in one block");
      return false;
    }
    for (const Span &s : *out)
      if (s.text.size() > plat::helpfile::kMaxSpanText) {
        error_at(line, "text too long: split it into paragraphs");
        return false;
      }
    return true;
  }

  // Takes the line as a parameter because a pending block is converted only when something ends
  // it, when line_ has already moved on. Errors then name the line where the block began.
  void add_block(BlockKind kind, const std::string &key, const std::string &utf8, int line) {
    Block b;
    b.kind = kind;
    b.key = key;
    if (!spans(utf8, line, &b.spans)) return;
    if (b.spans.empty()) {
      error_at(line, "no text");
      return;
    }
    if (panel_->blocks.size() >= plat::helpfile::kMaxBlocks) {
      error_at(line, "too many blocks in one panel");
      return;
    }
    panel_->blocks.push_back(std::move(b));
  }

  void flush() {
    if (!pending_.open) return;
    pending_.open = false;
    add_block(pending_.kind, "", pending_.text, pending_.line);
  }

  bool short_text(const std::string &utf8, const char *what, std::string *out) {
    // The limit below applies to the converted text, so a character that takes several bytes in
    // UTF-8 counts once.
    if (!plain(trim(utf8), true, out)) return false;
    std::string collapsed;
    for (char c : *out)
      if (!(c == ' ' && !collapsed.empty() && collapsed.back() == ' ')) collapsed.push_back(c);
    *out = collapsed;
    if (out->empty()) {
      error(std::string(what) + " is empty");
      return false;
    }
    if (out->size() > plat::helpfile::kMaxTitle) {
      error(std::string(what) + " is longer than 255 characters");
      return false;
    }
    return true;
  }

  void add_index(const std::string &text) {
    // A panel's title is indexed automatically, so an .index line repeating it is passed over
    // silently. The same text may still lead to different panels.
    for (const IndexEntry &e : lib_->index)
      if (e.text == text && e.panel == panel_->id) return;
    if (lib_->index.size() >= plat::helpfile::kMaxIndexEntries) {
      error("too many index entries");
      return;
    }
    lib_->index.push_back({text, panel_->id});
  }

  void directive(const std::string &text) {
    size_t end = text.find_first_of(" \t");
    std::string keyword = text.substr(0, end);
    std::string rest = end == std::string::npos ? "" : trim(text.substr(end));
    if (keyword == ".panel") {
      new_panel(rest);
    } else if (keyword == ".title") {
      if (!lib_->panels.empty()) {
        error(".title goes before the first .panel");
      } else if (have_title_) {
        error(".title given twice");
      } else {
        // Set before the text is checked, so a second .title is reported even when the first was
        // rejected.
        have_title_ = true;
        short_text(rest, "the title", &lib_->title);
      }
    } else if (!panel_) {
      error(keyword + " before the first .panel");
    } else if (keyword == ".index") {
      std::string entry;
      if (short_text(rest, "an index entry", &entry)) add_index(entry);
    } else if (keyword == ".helpforhelp") {
      if (!rest.empty()) error(".helpforhelp takes nothing after it");
      else if (lib_->help_for_help != 0)
        error("the help-for-help panel is already " + std::to_string(lib_->help_for_help));
      else
        lib_->help_for_help = panel_->id;
    } else if (keyword == ".keys") {
      if (!rest.empty()) error(".keys takes nothing after it");
      // Set even after the error above, so that the rows that follow are read as a table and don't
      // each raise errors of their own.
      in_keys_ = true;
      keys_line_ = line_;
    } else if (keyword == ".end") {
      error(".end without .keys");
    } else {
      error("unknown directive " + keyword + " (a text line that starts with '.' is written \\.)");
    }
  }

  void new_panel(const std::string &rest) {
    size_t i = 0;
    uint32_t id = 0;
    while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && i < 6) id = id * 10 + static_cast<uint32_t>(rest[i++] - '0');
    // The number must be followed by a blank or the end of the line, so "12abc" is refused, and so
    // is a seventh digit.
    if (i == 0 || id < 1 || id > 0xFFFF || (i < rest.size() && rest[i] != ' ' && rest[i] != '\t')) {
      error("expected .panel <number 1-65535> <title>");
      return;
    }
    if (panel_lines_.count(static_cast<uint16_t>(id))) {
      error("panel " + std::to_string(id) + " already given on line " +
            std::to_string(panel_lines_[static_cast<uint16_t>(id)]));
      return;
    }
    Panel p;
    p.id = static_cast<uint16_t>(id);
    if (!short_text(rest.substr(i), "the panel title", &p.title)) return;
    // This limit equals the capacity reserved in compile_source, so push_back never moves the
    // panels and panel_ stays valid. Change the two together.
    if (lib_->panels.size() >= plat::helpfile::kMaxPanels) {
      error("too many panels");
      return;
    }
    panel_lines_[p.id] = line_;
    lib_->panels.push_back(std::move(p));
    panel_ = &lib_->panels.back();
    add_index(panel_->title);
  }

  void key_line(const std::string &text) {
    if (text.empty()) return;
    if (text == ".end") {
      in_keys_ = false;
      return;
    }
    size_t bar = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
      // Skips the escaped character, so in "a\|b | text" the second bar divides the row. The
      // escapes themselves are resolved later, separately for each half.
      if (text[i] == '\\') {
        ++i;
      } else if (text[i] == '|') {
        bar = i;
        break;
      }
    }
    if (bar == std::string::npos) {
      error("a key row reads: key | what it does (or .end closes the table)");
      return;
    }
    std::string key;
    if (!short_text(text.substr(0, bar), "the key", &key)) return;
    add_block(BlockKind::key, key, text.substr(bar + 1), line_);
  }

  Library *lib_;
  std::vector<Diagnostic> *diags_;
  Panel *panel_ = nullptr;
  Pending pending_;
  bool in_keys_ = false;
  bool have_title_ = false;
  int keys_line_ = 0;
  int line_ = 0;
  std::map<uint16_t, int> panel_lines_;
  std::vector<std::pair<uint16_t, int>> links_;
};

}  // namespace

// Returns true only when there are no diagnostics. Both outputs are cleared first, and after a
// failure the library may hold the parts that were accepted.
bool compile_source(const std::string &text, Library *library, std::vector<Diagnostic> *diagnostics) {
  *library = Library{};
  diagnostics->clear();
  // Panels are kept by pointer while the source is read.
  library->panels.reserve(plat::helpfile::kMaxPanels);
  Compiler compiler(library, diagnostics);
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line needs no newline, and a newline at the very end doesn't produce an extra empty
    // line.
    if (end == std::string::npos) end = text.size();
    compiler.line(++number, text.substr(start, end - start));
    start = end + 1;
  }
  compiler.finish();
  return diagnostics->empty();
}

}  // namespace helpc
