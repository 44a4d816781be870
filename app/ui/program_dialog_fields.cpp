// Reading and checking the program properties into an event record.  The
// program is looked for the way a command line would find it, the working
// directory is stored fully qualified; a name that is not there is asked
// about, not refused, since it may exist by the time the event fires.
#include <cstdlib>
#include <cstring>

#include "b2base/io.h"
#include "b2base/wnd.h"
#include "app/res/tarvodlg.h"
#include "tarvo/messages.h"
#include "program_dialog.h"
#include "stored_names.h"

namespace progdlg {

char kTitle[] = "Tarvo";

namespace {

// Support library messages: no name typed, wildcards in the name, a file
// where a directory belongs.
constexpr ULONG kMsgNameNeeded = 9;
constexpr ULONG kMsgWildcard = 6;
constexpr ULONG kMsgNotDirectory = 12;

char kProgramNotFound[] = "Program not found. Press OK to use it anyway.";
char kDirectoryNotFound[] =
    "The working directory entered was not found.\n\nPress 'OK' to schedule anyway or 'Cancel' to re-enter "
    "the directory name.";
char kPathVariable[] = "PATH";
char kProgramExtension[] = "EXE";

// A file buffer that frees itself on every way out.
struct FileBuffer {
  PSZ text = IOALLOCFILEBUFFER();
  FileBuffer() = default;
  FileBuffer(const FileBuffer &) = delete;
  FileBuffer &operator=(const FileBuffer &) = delete;
  ~FileBuffer() { std::free(text); }
  explicit operator bool() const { return text != nullptr; }
};

ULONG maxPathLength() {
  ULONG length = 0;
  if (DosQuerySysInfo(QSV_MAX_PATH_LENGTH, QSV_MAX_PATH_LENGTH, &length, sizeof length) != 0 || length < 4)
    length = 260;
  return length;
}

void report(HWND dialog, ULONG message, ULONG source) { WNDERROR(dialog, kTitle, nullptr, 0, message, source); }

void postError(HWND dialog, ULONG mp1) { WinPostMsg(dialog, UM_ERROR, MPFROMLONG(mp1), MPFROMHWND(dialog)); }

bool askOkCancel(HWND dialog, PSZ text, ULONG icon) {
  return WinMessageBox(HWND_DESKTOP, dialog, text, kTitle, 0, MB_OKCANCEL | icon) == MBID_OK;
}

// Blanks around a name are not part of it: a file system of the original
// platform drops them, and here they would make a name nobody sees.
void trimBlanks(PSZ name) {
  size_t start = std::strspn(name, " ");
  size_t length = std::strlen(name + start);
  while (length > 0 && name[start + length - 1] == ' ') --length;
  std::memmove(name, name + start, length);
  name[length] = '\0';
}

void toUpper(PSZ text) {
  for (; *text; ++text)
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
}

void copyBounded(PSZ dest, ULONG cbDest, PCSZ src) {
  std::strncpy(dest, src, cbDest - 1);
  dest[cbDest - 1] = '\0';
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// A directory typed with a trailing separator is the directory itself,
// also when it does not exist yet; a root keeps its separator.
void removeTrailingSeparator(PSZ name) {
  size_t n = std::strlen(name);
  bool root = n == 1 || (n == 3 && name[1] == ':');
  if (n > 0 && isSeparator(name[n - 1]) && !root) name[n - 1] = '\0';
}

bool hasDirectory(PCSZ name) { return (name[0] && name[1] == ':') || std::strpbrk(name, "\\/") != nullptr; }

// The program: found on the path or in the directory named, or accepted by
// the user as typed.  Written to record->program in upper case.
bool readProgram(HWND dialog, PEVENT record, ULONG cbPath) {
  FileBuffer typed, found;
  if (!typed || !found) {
    postError(dialog, ERRORMP1_NOMEMORY);
    return false;
  }
  WinQueryDlgItemText(dialog, IDC_PROGPATH, static_cast<LONG>(cbPath), typed.text);
  trimBlanks(typed.text);
  if (typed.text[0] == '\0') {
    report(dialog, kMsgNameNeeded, MSG_SRC_BASE);
    return false;
  }
  bool isThere = IOSEARCHENVIRONMENTIMPLICIT(kPathVariable, typed.text, kProgramExtension, found.text) == NO_ERROR;
  if (!isThere && !askOkCancel(dialog, kProgramNotFound, MB_QUERY)) return false;

  // A name typed with its directory is the file the user meant; a bare
  // name is the one the search found.
  PCSZ meant = isThere && !hasDirectory(typed.text) ? found.text : typed.text;
  copyBounded(record->program, cbPath, isThere ? found.text : typed.text);
  toUpper(record->program);
  if (hasDirectory(meant)) ui::keepTheNamedEntry(record->program, cbPath, meant, isThere);
  return true;
}

// Whether the working directory named may be stored; errors are reported.
bool acceptDirectory(HWND dialog, ULONG rc, ULONG kind) {
  switch (kind) {
    case IOPF_DIRECTORY:
      return true;
    case IOPF_NEW:
      return askOkCancel(dialog, kDirectoryNotFound, MB_WARNING);
    case IOPF_WILDCARD:
      report(dialog, kMsgWildcard, MSG_SRC_BASE);
      return false;
    case IOPF_EXISTS:
      report(dialog, kMsgNotDirectory, MSG_SRC_BASE);
      return false;
    default:
      report(dialog, rc != NO_ERROR ? rc : ERROR_INVALID_DATA, MSG_SRC_SYSTEM);
      return false;
  }
}

// The working directory, fully qualified and without a trailing backslash
// (a drive root keeps its own); empty is taken as it is.
bool readWorkingDir(HWND dialog, PEVENT record, ULONG cbPath) {
  WinQueryDlgItemText(dialog, IDC_PROGWORKDIR, static_cast<LONG>(cbPath), record->workingDir);
  trimBlanks(record->workingDir);
  if (record->workingDir[0] == '\0') return true;
  removeTrailingSeparator(record->workingDir);
  FileBuffer full;
  if (!full) {
    postError(dialog, ERRORMP1_NOMEMORY);
    return false;
  }
  ULONG kind = IOPF_ERROR;
  ULONG rc = IOPARSEFILENAME(record->workingDir, full.text, &kind);
  if (kind != IOPF_ERROR) IOREMOVETRAILINGSLASH(full.text);
  if (!acceptDirectory(dialog, rc, kind)) return false;
  ui::keepTheNamedEntry(full.text, cbPath, record->workingDir, kind == IOPF_DIRECTORY);
  copyBounded(record->workingDir, cbPath, full.text);
  return true;
}

bool readSession(HWND dialog, PEVENT record) {
  char name[kNameBuffer] = "";
  WinQueryDlgItemText(dialog, IDC_PROGSESSION, sizeof name, name);
  LONG session = WNDSEARCHSTRINGTABLE(dialog, name, IDS_SESSION_DEFAULT, IDS_SESSION_DOSWINDOW, kNameBuffer);
  if (session < 0) {
    postError(dialog, ERRORMP1(MSG_SRC_SYSTEM, ERROR_INVALID_DATA));
    return false;
  }
  record->session = static_cast<ULONG>(session);
  return true;
}

}  // namespace

ULONG pathBuffer(const EVENT *record) {
  ULONG cb = maxPathLength();
  if (record->cbPath != 0 && record->cbPath < cb) cb = record->cbPath;
  return cb;
}

bool readFields(HWND dialog, PEVENT record) {
  ULONG cbPath = pathBuffer(record);
  // The fields are read into the record's own buffers, which a copy holds
  // only at the length of its texts: they are given their full room first.
  if (!eventStringRoom(record, EVS_PROGRAM, cbPath) || !eventStringRoom(record, EVS_WORKINGDIR, cbPath) ||
      !eventStringRoom(record, EVS_PARAMETERS, EVENT_CB_PARAMETERS)) {
    postError(dialog, ERRORMP1_NOMEMORY);
    return false;
  }
  if (!readProgram(dialog, record, cbPath)) return false;
  WinQueryDlgItemText(dialog, IDC_PROGPARAMS, EVENT_CB_PARAMETERS, record->parameters);
  return readWorkingDir(dialog, record, cbPath) && readSession(dialog, record);
}

}  // namespace progdlg
