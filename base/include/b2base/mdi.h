/* B2BASE multiple-document framework: a desktop frame whose client holds
 * document frames, cascaded, kept at their distance from the top edge and
 * told the desktop's menu commands. */
#ifndef B2BASE_MDI_H
#define B2BASE_MDI_H

#include "b2base/api.h"
#include "plat/win.h"

PLAT_EXTERN_C_BEGIN

#define MDI_DESKTOP_CLASS "Zuvelin: MDI Desktop"
#define MDI_DOCUMENT_CLASS "Zuvelin: MDI Document"

/* The desktop's state follows its frame. */
#define MDIS_MINIMIZED 0
#define MDIS_RESTORING 1
#define MDIS_NORMAL 2

/* The desktop client's instance record (window word QWL_USER). */
typedef struct _MDIDESKTOP {
  LONG xNext;   /* left edge of the next document */
  LONG yNext;   /* distance of the next document's top from the client's top */
  LONG xColumn; /* xNext at the start of the current cascade run */
  LONG yColumn; /* yNext at the start of the current cascade run */
  LONG xStep;
  LONG yStep;
  HWND hwndActive; /* document client last activated */
  ULONG state;     /* MDIS_* */
  SWP swp;         /* the client area: cx and cy bound the cascade */
  LONG cxDocument;
  LONG cyDocument;
} MDIDESKTOP, *PMDIDESKTOP;

/* A document client's instance record (window word QWL_USER). */
typedef struct _MDIDOCUMENT {
  HWND hwndDesktop; /* the desktop's client window */
  SWP swp;          /* the document frame's last own place, hwnd = the frame */
} MDIDOCUMENT, *PMDIDOCUMENT;

B2BASE_API BOOL MDIREGISTERCLASSES(HAB hab);
B2BASE_API HWND MDICREATESTDDESKTOP(PFNWP pfnSubclass, PULONG pflCreateFlags, PCSZ pszTitle, ULONG idResources,
                                    PHWND phwndClient);
B2BASE_API HWND MDICREATESTDDOCUMENT(HWND hwndDesktop, PFNWP pfnSubclass, PULONG pflCreateFlags, PCSZ pszTitle,
                                     ULONG idResources, PHWND phwndClient);
B2BASE_API MRESULT EXPENTRY MDIDEFDESKTOPPROC(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
B2BASE_API MRESULT EXPENTRY MDIDEFDOCUMENTPROC(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
B2BASE_API ULONG MDICASCADEDOCUMENTS(HWND hwndDesktop);
B2BASE_API void MDIMOVEDOCUMENTWINDOWS(HWND hwndDesktop, LONG dy);
B2BASE_API PMDIDESKTOP MDIALLOCDESKTOP(void);
B2BASE_API PMDIDOCUMENT MDIALLOCDOCUMENT(void);
B2BASE_API void MDIFREEDESKTOP(PMDIDESKTOP desktop);
B2BASE_API void MDIFREEDOCUMENT(PMDIDOCUMENT document);
B2BASE_API void MDIINITIALIZEDESKTOP(HWND hwndDesktop, PMDIDESKTOP desktop);
B2BASE_API void MDIINITIALIZEDOCUMENT(HWND hwndDesktop, HWND hwndDocument, PMDIDOCUMENT document);
B2BASE_API PSWP MDICALCFRAMESWP(HWND hwndFrame, PSWP pswp, BOOL fToClient);
B2BASE_API PMDIDESKTOP MDICALCDOCUMENTSIZE(PMDIDESKTOP desktop);
B2BASE_API PMDIDESKTOP MDICALCNEXTOFFSET(PMDIDESKTOP desktop);
B2BASE_API void MDIDOCUMENTMOVE(HWND hwndDocument, PMDIDOCUMENT document);
B2BASE_API BOOL MDIPAINTDESKTOP(HWND hwnd);
B2BASE_API BOOL MDIPAINTDOCUMENT(HWND hwnd);

PLAT_EXTERN_C_END

#endif
