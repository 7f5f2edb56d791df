// The standard file dialog: a modal dialog that lists the folders of the current folder and
// the files matching the mask, lets the user walk folders and type a name, and answers the
// chosen file's full path.  It is built from its own dialog template (filedialogtemplate.cpp)
// and the platform's controls.
#include "pm/filedialog.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/dialog.h"
#include "core/errors.h"
#include "filedlg/filedialogtemplate.h"
#include "help/helpmanager.h"
#include "pm/dos.h"
#include "pm/graphics.h"
#include "pm/window.h"

namespace pm::filedlg {

namespace {

// State of one running dialog. It lives on the stack of WinFileDlg, and the dialog procedure
// reaches it through the QWL_USER window pointer. The caller's structure behind fd receives the
// result; dir is the folder being listed, and mask may hold several patterns separated by
// semicolons.
struct FileDialog {
  PFILEDLG fd = nullptr;
  std::string dir;
  std::string mask;
};

std::string queryText(HWND hwnd) {
  char buffer[CCHMAXPATH] = {};
  WinQueryWindowText(hwnd, sizeof buffer, buffer);
  return buffer;
}

bool isDirectory(const std::string &path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string &path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// realpath folds ".." and symbolic links away, so going up from /home/ann gives /home and not
// /home/ann/.. with a longer path at each step. A path that cannot be resolved comes back
// unchanged.
std::string absoluteDir(const std::string &path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved)) return resolved;
  return path;
}

// An absolute name replaces the folder altogether. The root is handled apart so that "/" and "etc"
// give "/etc" and not "//etc". The result contains a slash in every case, which accept and
// initialise rely on when they split it with rfind.
std::string join(const std::string &dir, const std::string &name) {
  if (!name.empty() && name[0] == '/') return name;
  return dir == "/" ? "/" + name : dir + "/" + name;
}

bool hasWildcard(const std::string &s) { return s.find_first_of("*?[") != std::string::npos; }

// Tries the patterns one after another, ignoring case. For "*.c;*.h" the first piece ends at 3 and
// the next search starts at 4. Empty pieces are skipped, so an empty mask matches nothing, and
// blanks around a semicolon count as part of the pattern.
bool matchesMask(const std::string &mask, const std::string &name) {
  size_t start = 0;
  while (start <= mask.size()) {
    size_t end = mask.find(';', start);
    std::string one =
        mask.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!one.empty() && fnmatch(one.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// The folder as its line shows it: whole when it fits, otherwise "…" and as many of its last
// parts as fit, so that the folder the lists show stays in view.
std::string folderLine(HWND line, const std::string &dir) {
  RECTL room{};
  WinQueryWindowRect(line, &room);
  HPS hps = WinGetPS(line);
  if (!hps) return dir;
  auto fits = [&](const std::string &text) {
    RECTL extent = room;
    WinDrawText(hps, -1, text.c_str(), &extent, 0, 0, DT_LEFT | DT_VCENTER | DT_QUERYEXTENT);
    return extent.xRight - extent.xLeft <= room.xRight - room.xLeft;
  };
  std::string shown = dir;
  // Each round cuts one more leading part: /home/ann/docs becomes "…/ann/docs", then "…/docs". The
  // search begins at 1 to pass over the leading slash. When no slash is left the last part is
  // shown even if it is still too wide.
  for (size_t slash = dir.find('/', 1); !fits(shown) && slash != std::string::npos;
       slash = dir.find('/', slash + 1))
    shown = "\xE2\x80\xA6" + dir.substr(slash);
  WinReleasePS(hps);
  return shown;
}

// Rebuilds both lists and the folder line from d.dir and d.mask, so callers set these first. The
// mask applies to files only. A folder that cannot be opened still gets its ".." line, which
// leaves the user a way out.
void fill(HWND dlg, FileDialog &d) {
  HWND folders = WinWindowFromID(dlg, kFolderList);
  HWND files = WinWindowFromID(dlg, kFileList);
  WinEnableWindowUpdate(folders, FALSE);
  WinEnableWindowUpdate(files, FALSE);
  WinSendMsg(folders, LM_DELETEALL, 0, 0);
  WinSendMsg(files, LM_DELETEALL, 0, 0);
  if (d.dir != "/") WinSendMsg(folders, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(".."));
  std::vector<std::string> dirNames, fileNames;
  if (DIR *dp = opendir(d.dir.c_str())) {
    while (dirent *e = readdir(dp)) {
      std::string name = e->d_name;
      // This also drops the "." and ".." that readdir reports; the ".." line was already added
      // above, except at the root.
      if (name.empty() || name[0] == '.') continue;
      std::string path = join(d.dir, name);
      if (isDirectory(path))
        dirNames.push_back(name);
      else if (matchesMask(d.mask, name))
        fileNames.push_back(name);
    }
    closedir(dp);
  }
  // readdir gives no particular order. The sort compares bytes, so "Zoo" comes before "apple".
  std::sort(dirNames.begin(), dirNames.end());
  std::sort(fileNames.begin(), fileNames.end());
  for (const std::string &n : dirNames)
    WinSendMsg(folders, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(n.c_str()));
  for (const std::string &n : fileNames)
    WinSendMsg(files, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(n.c_str()));
  WinEnableWindowUpdate(folders, TRUE);
  WinEnableWindowUpdate(files, TRUE);
  HWND line = WinWindowFromID(dlg, kDirectoryText);
  WinSetWindowText(line, folderLine(line, d.dir).c_str());
}

// Enters a folder; the name field shows the mask again and takes the keyboard, so that the
// user goes on typing there whichever control chose the folder.
void changeDir(HWND dlg, FileDialog &d, const std::string &path) {
  d.dir = absoluteDir(path);
  fill(dlg, d);
  WinSetDlgItemText(dlg, kNameEntry, d.mask.c_str());
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, kNameEntry));
}

std::string listText(HWND list, LONG index) {
  char buffer[CCHMAXPATH] = {};
  WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof buffer), MPFROMP(buffer));
  return buffer;
}

// A name that cannot be taken: a beep, and the name field keeps the keyboard.
void refuse(HWND dlg) {
  WinAlarm(HWND_DESKTOP, 0);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, kNameEntry));
}

// The result is stored in the caller's structure as well as passed to the dismissal, because
// WinFileDlg returns a window handle and not the button.
void finish(HWND dlg, FileDialog &d, LONG result) {
  d.fd->lReturn = result;
  WinDismissDlg(dlg, static_cast<ULONG>(result));
}

// The OK button: a mask filters, a folder is entered, a file name is the choice.
void accept(HWND dlg, FileDialog &d) {
  std::string text = queryText(WinWindowFromID(dlg, kNameEntry));
  if (text.empty()) {
    refuse(dlg);
    return;
  }
  std::string path = join(d.dir, text);
  if (hasWildcard(text)) {
    size_t slash = path.rfind('/');
    // A slash at 0 means the parent is the root; the plain substr would give an empty string
    // there.
    std::string dir = slash == 0 ? "/" : path.substr(0, slash);
    if (!isDirectory(dir)) {
      refuse(dlg);
      return;
    }
    d.mask = path.substr(slash + 1);
    changeDir(dlg, d, dir);
    return;
  }
  if (isDirectory(path)) {
    changeDir(dlg, d, path);
    return;
  }
  size_t slash = path.rfind('/');
  std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  // Only the folder part is resolved, since realpath fails for a file that does not exist yet, as
  // a name to save under may not.
  std::string full = join(absoluteDir(dir), path.substr(slash + 1));
  bool openMode = !(d.fd->fl & FDS_SAVEAS_DIALOG);
  // Opening needs an existing file, saving only an existing folder. A length equal to CCHMAXPATH
  // is refused too, because the copy below needs one more byte for the terminator.
  if ((openMode && !exists(full)) || !isDirectory(dir) || full.size() >= CCHMAXPATH) {
    refuse(dlg);
    return;
  }
  memcpy(d.fd->szFullFile, full.c_str(), full.size() + 1);
  finish(dlg, d, DID_OK);
}

void initialise(HWND dlg, FileDialog &d) {
  PFILEDLG fd = d.fd;
  if (fd->pszTitle) WinSetWindowText(dlg, fd->pszTitle);
  if (fd->pszOKButton) WinSetDlgItemText(dlg, DID_OK, fd->pszOKButton);
  if (!(fd->fl & FDS_HELPBUTTON)) WinShowWindow(WinWindowFromID(dlg, kHelpButton), FALSE);
  // strnlen keeps the read inside the array when the caller's text has no terminator.
  std::string initial(fd->szFullFile, strnlen(fd->szFullFile, CCHMAXPATH));
  char cwd[PATH_MAX] = ".";
  if (!getcwd(cwd, sizeof cwd)) strcpy(cwd, ".");
  std::string path = join(cwd, initial.empty() ? "*" : initial);
  if (isDirectory(path)) path = join(path, "*");
  size_t slash = path.rfind('/');
  std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  std::string name = path.substr(slash + 1);
  // A missing folder falls back to the current one, while the name or mask is kept.
  if (!isDirectory(dir)) dir = cwd;
  d.mask = hasWildcard(name) ? name : "*";
  d.dir = absoluteDir(dir);
  fill(dlg, d);
  HWND entry = WinWindowFromID(dlg, kNameEntry);
  // One less than the buffer in queryText, which leaves room for the terminator.
  WinSendMsg(entry, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH - 1), 0);
  WinSetWindowText(entry, hasWildcard(name) ? d.mask.c_str() : name.c_str());
  SWP swp{};
  WinQueryWindowPos(dlg, &swp);
  LONG x = fd->x, y = fd->y;
  if (fd->fl & FDS_CENTER) {
    x = (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - swp.cx) / 2;
    y = (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - swp.cy) / 2;
  }
  // Without SWP_SIZE the two zeros are ignored and the dialog keeps its size.
  WinSetWindowPos(dlg, HWND_TOP, x, y, 0, 0, SWP_MOVE | SWP_ZORDER);
  WinSetFocus(HWND_DESKTOP, entry);
}

MRESULT fileDialogProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Null until WM_INITDLG has stored the pointer, so the other cases check it before use.
  auto *d = static_cast<FileDialog *>(WinQueryWindowPtr(dlg, QWL_USER));
  switch (msg) {
    case WM_INITDLG:
      d = static_cast<FileDialog *>(PVOIDFROMMP(mp2));
      WinSetWindowPtr(dlg, QWL_USER, d);
      initialise(dlg, *d);
      // TRUE tells the dialog manager that initialise has already set the focus.
      return MRFROMLONG(TRUE);
    case WM_CONTROL: {
      if (!d) break;
      USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
      HWND list = WinWindowFromID(dlg, id);
      LONG i = LONGFROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST), 0));
      if (i < 0) return 0;
      // Selecting a folder does nothing until it is entered. Selecting a file copies its name to
      // the name field, and entering it then goes through accept just as the OK button does.
      if (id == kFolderList && code == LN_ENTER) {
        changeDir(dlg, *d, join(d->dir, listText(list, i)));
      } else if (id == kFileList && (code == LN_SELECT || code == LN_ENTER)) {
        WinSetDlgItemText(dlg, kNameEntry, listText(list, i).c_str());
        if (code == LN_ENTER) accept(dlg, *d);
      }
      return 0;
    }
    case WM_COMMAND:
      if (!d) break;
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
          accept(dlg, *d);
          return 0;
        case DID_CANCEL:
          finish(dlg, *d, DID_CANCEL);
          return 0;
        case kHelpButton:
          pm::help::requestHelp(dlg);
          return 0;
        // Other commands end here and do not reach WinDefDlgProc, whose default would dismiss the
        // dialog.
        default:
          return 0;
      }
    default:
      break;
  }
  return WinDefDlgProc(dlg, msg, mp1, mp2);
}

}  // namespace

}  // namespace pm::filedlg

using namespace pm::filedlg;

// Runs the dialog to its end. The window is already destroyed on return, so the handle only tells
// that the dialog ran; the caller reads lReturn for the button. It is preset to DID_CANCEL, so any
// ending that bypasses finish counts as cancelled. The state may live on this stack because the
// window is destroyed before the function returns.
PMAPI HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild) {
  pm::ApiCall call;
  if (!pfild) return 0;
  FileDialog state;
  state.fd = pfild;
  pfild->lReturn = DID_CANCEL;
  HWND dlg = pm::createDialog(hwndParent ? hwndParent : HWND_DESKTOP, hwndOwner, fileDialogProc, 0,
                              kFileDialogTemplate, &state);
  if (!dlg) return 0;
  WinProcessDlg(dlg);
  WinDestroyWindow(dlg);
  return dlg;
}
