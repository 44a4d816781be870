// The help source: readable UTF-8 text that the help compiler turns into a
// help library (platform/help/help_format.h).
//
//   # A comment: a line that starts with "#" (but not "## ").
//   .title Tarvo Help                 the library's title (before any panel)
//
//   .panel 1502 Keys                  a panel: its number (1-65535) and title
//   .index Keyboard                   more index entries for the panel; its
//   .index Shortcut keys              title is always one
//   .helpforhelp                      this panel is the help-for-help panel
//
//   A paragraph runs over one or more lines until a blank line.  A link
//   reads [the text shown](1501) and leads to that panel.
//
//   ## A heading inside the panel
//
//   * A list item, which may go on
//     on lines that start with a blank.
//   * Another item.
//
//   .keys                             a table of keys and what they do
//   Ctrl+N | Opens a new event window.
//   F1     | Shows help for the [item](1501).
//   .end
//
// Blanks and line ends inside a text count as one blank.  A backslash
// makes the next character plain: \[ \] \| \\, and \* \- \. \# at the start
// of a line.  Characters are stored in code page 437; one the code page
// lacks is an error.  Every panel needs some text; every link must lead to
// a panel of the source.
#pragma once

#include <string>
#include <vector>

#include "platform/help/help_format.h"

namespace helpc {

struct Diagnostic {
  int line = 0;
  std::string text;
};

// Reads a whole source.  On errors the library is incomplete and
// `diagnostics` lists every error found, each with its line.
bool compile_source(const std::string &text, plat::helpfile::Library *library,
                    std::vector<Diagnostic> *diagnostics);

}  // namespace helpc
