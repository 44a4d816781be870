// The connection between the windowing core and the display seam
// (display/display.h): one surface per top-level window, presenting,
// input and session events coming back through the sink, the screen size,
// the bell and the pointer shape.
//
// No function here may be called with TreeMutex() or a queue's signal held:
// a display may deliver events from inside its calls (the headless one
// does, for activation), and the sink takes those locks.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "plat/win.h"

typedef struct _cairo_surface cairo_surface_t;

namespace plat::win::glue {

// Opens the process's display when first asked and connects it: the sink,
// the screen size (SV_CXSCREEN ...), the alarm.  Idempotent; reconnects
// after Disconnect().
void EnsureDisplay();
// Starts turning SIGTERM, SIGINT and SIGHUP into the end of the session
// (once the program has a window on the screen).
void WatchSession();
// The last anchor block is gone: no more events are delivered.
void Disconnect();

uint32_t CreateSurface(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy, uint32_t transient_for,
                       std::string_view title);
void DestroySurface(uint32_t surface);
void SetGeometry(uint32_t surface, LONG x, LONG y, LONG cx, LONG cy);
void SetVisible(uint32_t surface, bool visible);
// Raises the surfaces in this order (the last ends up on top).
void Raise(const std::vector<uint32_t> &bottom_to_top);
void Lower(uint32_t surface);
// Gives the surface the keyboard; the display's answering focus event is
// recognised as our own (ConsumeOwnFocusIn).
void Activate(uint32_t surface);
void SetTitle(uint32_t surface, std::string_view cp437);
// The window's icon on the screen: non-premultiplied 0xAARRGGBB, rows from
// the top.
void SetIcon(uint32_t surface, int width, int height, const uint32_t *argb);
void SetTransientFor(uint32_t surface, uint32_t owner);

// A window manager runs: it moves, sizes, minimises and activates.
bool WindowManager();
// Hands a drag by button 1 on a frame's own edges (TF_ flags; TF_MOVE
// moves) at the screen point to the window manager; false: track it here.
bool BeginDrag(uint32_t surface, ULONG track_flags, LONG screen_x, LONG screen_y);
// Minimising and maximising by the window manager; false without one.
bool SetMinimized(uint32_t surface, bool minimized);
bool SetMaximized(uint32_t surface, bool maximized);
void SetMinSize(uint32_t surface, LONG cx, LONG cy);
// Asks for the user's attention without the keyboard (urgency).
void SetUrgent(uint32_t surface, bool urgent);

// The image to paint into (owned by the display), and showing a part of it
// (surface coordinates, y up).
cairo_surface_t *Image(uint32_t surface);
void Present(uint32_t surface, const RECTL &rect);
// Lets the display free the images of windows nothing has drawn into for a
// while (it brings them back when they are drawn again); for a thread about
// to wait.  The milliseconds until an image kept now may go, -1 for none.
int64_t ReleaseUnusedImages();
// What the screen shows of the surface: the presented pixels where the
// display keeps them apart (headless), else the painted image.  The
// reference is the caller's to release.
cairo_surface_t *ShownImage(uint32_t surface);

void PointerShapeChanged(LONG sptr);
bool PointerPosition(POINTL *point);

// A FocusIn for a surface we asked to activate: true (and forgotten).
bool ConsumeOwnFocusIn(uint32_t surface);
// We are moving the keyboard ourselves, so a FocusOut is no news.
bool OwnActivationPending();
// The surface was raised without being activated: a FocusIn for it that
// follows soon is a window manager's answer to the raise, not the user's
// choice (ConsumeRaiseFocusIn: true, and forgotten).
void RaisedWithoutActivation(uint32_t surface);
bool ConsumeRaiseFocusIn(uint32_t surface);
// Such a raise happened lately: the FocusOut that comes before the window
// manager's FocusIn is no news either.
bool RaiseFocusPending();

}  // namespace plat::win::glue
