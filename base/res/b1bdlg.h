/* B1BDLG: ids of the library's dialog templates and their controls. */
#ifndef B1BDLG_H
#define B1BDLG_H

#define IDD_FILESELECTION 300
#define IDD_DIRSELECTION 380

#define IDC_SEL_PROMPT 310   /* how to choose */
#define IDC_SEL_PATH 320     /* the current path */
#define IDC_SEL_NAME 330     /* the file or path name typed */
#define IDC_SEL_DIRS 340     /* directories */
#define IDC_SEL_FILES 350    /* files */
#define IDC_SEL_OK 360
#define IDC_SEL_CANCEL 370

#endif
