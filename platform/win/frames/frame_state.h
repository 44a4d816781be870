// The frame window class (WC_FRAME): its typed state and the pieces its
// window procedure is made of.
#pragma once

#include <memory>
#include <string>

#include "plat/win.h"
#include "frame_control_state.h"
#include "frame_layout.h"

namespace plat::win::frame {

// Moving or sizing by mouse (button 1 held) or by keyboard (the system
// menu's Move and Size).
struct Track {
  bool active = false;
  bool keyboard = false;
  ULONG fs = 0;          // TF_ sides that follow the pointer
  TRACKINFO info = {};   // as WM_QUERYTRACKINFO answered
  POINTL anchor = {0, 0};  // the pointer at the start, screen coordinates
  RECTL start = {0, 0, 0, 0};  // the frame's rectangle at the start, parent coordinates
  HWND focus_before = NULLHANDLE;
};

struct FrameState {
  HWND hwnd = NULLHANDLE;
  ULONG fcf = 0;  // the controls and resources the frame was made with
  Border border = Border::None;
  HMODULE hmod = 0;
  ULONG resources = 0;
  HPOINTER icon = NULLHANDLE;         // shown now
  HPOINTER loaded_icon = NULLHANDLE;  // loaded for FCF_ICON: destroyed with the frame
  HACCEL accel = NULLHANDLE;
  bool own_accel = false;
  HSWITCH switch_entry = NULLHANDLE;
  bool active = false;
  bool controls_hidden = false;  // while minimised
  Track track;
};

ControlStates<FrameState> &Frames();
std::shared_ptr<FrameState> FrameOf(HWND hwnd);

// The parts that are there now (the controls that exist, the border).
Parts PartsOf(HWND frame, const FrameState &state);

// Creation and destruction (frame_create.cpp): false fails the creation.
bool CreateFrame(HWND hwnd, const FRAMECDATA *data, const CREATESTRUCT *create);
void DestroyFrame(HWND hwnd);

// Layout (frame_format.cpp).
void FormatFrame(HWND hwnd);
MRESULT FormatMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, bool *handled);

// Moving and sizing (frame_track.cpp).
void DefaultTrackInfo(HWND hwnd, ULONG fs, TRACKINFO *info);
bool StartTracking(HWND hwnd, ULONG fs, bool keyboard);
// Mouse and key messages while tracking; *handled false when not tracking.
MRESULT TrackMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, bool *handled);
// The TF_ sides a press at (x, y) of the frame's border grabs, 0 if none.
ULONG BorderSides(HWND hwnd, LONG x, LONG y);

// Keys (frame_keys.cpp): translates *qmsg with the frame's table, the
// system keys and the menu bar's mnemonics; true when it did.
bool TranslateKey(HWND hwnd, QMSG *qmsg);

// Minimise, maximise and restore (frame_minmax.cpp).
void MinMaxFrame(HWND hwnd, SWP *swp);
void PrepareSystemMenu(HWND hwnd, HWND submenu);
HWND CreateSystemMenu(HWND frame);
HWND CreateMinMax(HWND frame, bool minimize, bool maximize);
void SysCommand(HWND hwnd, USHORT command);

// The title bar's text changed: the frame's text and its switch list entry
// follow (frame_create.cpp).
void TitleChanged(HWND hwnd, const std::string &title);
// The icon, also shown on the screen for a top-level frame
// (frame_create.cpp).
void SetIcon(HWND hwnd, HPOINTER icon);
void ShowIconOnScreen(HWND hwnd, HPOINTER icon);
// The display surface of a top-level frame, 0 for a frame inside a window
// (frame_screen.cpp).
uint32_t TopLevelSurface(HWND hwnd);
// The frame's smallest size (its WM_QUERYTRACKINFO) goes to the window
// manager with its surface.
void ShowMinSizeOnScreen(HWND hwnd);

// Activation of frames inside another window, which hear of the focus
// through WM_FOCUSCHANGE (frame_proc.cpp).
void NoteFocusChange(HWND hwnd, HWND other, bool gaining);
// A press on a window inside a frame that is inside another window and not
// active activates that frame (the default window procedure's part).
void ActivateByClick(HWND hwnd);

// Names of the layer's private control classes.
constexpr const char *kMinMaxClass = "#20";


}  // namespace plat::win::frame
