/* TARVODLG: ids of the program's menus, dialogs and help, shared by the
   resource sources in this folder and the code that uses them. */
#ifndef TARVODLG_H
#define TARVODLG_H

/* Menu commands and submenus (menus 20000, 20010 and 20001). */
#define IDM_EXTHELP 501
#define IDM_KEYSHELP 502
#define IDM_CLOSEEVENT 503
#define IDM_PRODUCTINFO 504
#define IDM_HELP 505
#define IDM_HELPFORHELP 506
#define IDM_HELPINDEX 507
#define IDM_EDIT 508
#define IDM_COPY 509
#define IDM_CUT 510
#define IDM_PASTE 511
#define IDM_NEW 512
#define IDM_CHANGE 513
#define IDM_EVENT 514
#define IDM_PROPERTIES 515
#define IDM_TIME 516
#define IDM_SCHEDULE 517
#define IDM_OPTIONS 518
#define IDM_EVENTSFILE 519
#define IDM_APPDEFAULTS 521
#define IDM_EVENTDEFAULTS 522
#define IDM_EDITPOSTED 523
#define IDM_DELETEPOSTED 524
#define IDM_DUPLICATEPOSTED 525
#define IDM_EXIT 526
#define IDM_WINDOWS 527
#define IDM_CASCADE 528
#define IDM_VIEWPOSTED 529
#define IDM_CLOSEPOSTED 530
#define IDM_VIEWOUTSTANDING 531

/* Dialogs. */
#define IDD_PRODUCTINFO 10000
#define IDD_DATETIME 10001
#define IDD_EDITEVENTS 10002
#define IDD_EVENTSFILE 10003
#define IDD_EVENTSFILEREQUIRED 10004
#define IDD_APPCONFIG 10005
#define IDD_EVENTDEFAULTS 10006
#define IDD_PROGRAMPROPS 10007
#define IDD_PASTDUE 10009

/* Main window: icons, product information, frame ids. */
#define ID_MAINWINDOW 20000      /* menu, accelerator table and icon of the main frame */
#define ID_ICON_32BIT 851        /* the product-information dialog's second icon */
#define ID_PRODUCTINFO_OK 300    /* the product-information dialog's OK button */
#define ID_HELPTABLE 2000        /* the help table of every frame */

/* Posted-events desktop: icons, menu, accelerators. */
/* (posted-events desktop ids go here) */
#define ID_POSTED_DESKTOP 20010   /* frame id; menu, accelerators, icon for no documents */
#define ID_POSTED_DOCUMENT 20002  /* a posted document's icon */
#define IDI_POSTED_ONE 852        /* icons for 1 to 9 documents: 851 + count */
#define IDI_POSTED_NINE 860
#define IDI_POSTED_MANY 861       /* 10 documents or more */
#define IDC_POSTED_EDITOR 300     /* a document's multi-line editor */

/* Settings dialogs: control ids. */
#define ID_SETTINGS_OK 700
#define ID_SETTINGS_CANCEL 701
/* IDD_APPCONFIG: the weekday boxes, Sunday first (bit n of the mask is
   box IDC_SUNDAY + n), and the option boxes. */
#define IDC_SUNDAY 351
#define IDC_MONDAY 352
#define IDC_TUESDAY 353
#define IDC_WEDNESDAY 354
#define IDC_THURSDAY 355
#define IDC_FRIDAY 356
#define IDC_SATURDAY 357
#define IDC_ALARM 358
#define IDC_DELAYWRITE 359
#define IDC_RESTORE 360
/* IDD_EVENTDEFAULTS. */
#define IDC_DEFAULTSRULE 256
#define IDC_DEFTYPE 550
#define IDC_DEFFREQUENCY 551
#define IDC_DEFSESSION 552
/* IDD_EVENTSFILE and IDD_EVENTSFILEREQUIRED. */
#define IDC_EVENTSFILENAME 601

/* Event window (frame 20001): menu, accelerators, icon, controls. */
/* (event window ids go here) */
#define ID_EVENTWINDOW 20001      /* frame id; menu, accelerator table, icon */
#define IDC_EV_TIME 800           /* time of the next occurrence (static) */
#define IDC_EV_DATE 801           /* date of the next occurrence (static) */
#define IDC_EV_TIMELABEL 802
#define IDC_EV_MESSAGELABEL 803
#define IDC_EV_TYPELABEL 804
#define IDC_EV_TITLELABEL 805
#define IDC_EV_DATELABEL 806
#define IDC_EV_FREQLABEL 807
#define IDC_EV_TITLE 600          /* entry field */
#define IDC_EV_TYPE 550           /* drop-down list: Program, Message */
#define IDC_EV_FREQUENCY 551      /* drop-down list: the frequencies */
#define IDC_EV_COUNT 556          /* drop-down combination: 1 to 255 */
#define IDC_EV_MESSAGE 300        /* multi-line editor */
#define IDC_EV_OK 700             /* the same as Schedule */
#define IDC_EV_CANCEL 701         /* the same as Close */

/* Date and time dialog (IDD_DATETIME). */
/* (date and time dialog ids go here) */
#define IDC_DTCALENDAR 150  /* the calendar month control */
#define IDC_DTMONTHS 200    /* list of month names */
#define IDC_DTTIMEBAR 250   /* scroll bar through the minutes of the day */
#define IDC_DTHOUR 554      /* hour box, 1-12 */
#define IDC_DTMINUTE 555    /* minute box */
#define IDC_DTAM 650
#define IDC_DTPM 651
#define ID_DT_OK 700
#define ID_DT_CANCEL 701
#define IDC_DTPREVYEAR 702  /* year - 1 */
#define IDC_DTNEXTYEAR 703  /* year + 1 */
#define IDC_DTYEAR 808      /* shows the year */

/* Program properties dialog (IDD_PROGRAMPROPS). */
#define IDC_PROGTITLE 809     /* the event's title, shown */
#define IDC_PROGPATH 602      /* path and file name of the program */
#define IDC_PROGWORKDIR 603   /* working directory */
#define IDC_PROGPARAMS 604    /* parameters */
#define IDC_PROGSESSION 552   /* session type list */
#define IDC_PROGOK 700
#define IDC_PROGCANCEL 701
#define IDC_PROGRUNNOW 711    /* starts the program at once */

/* Past due events (IDD_PASTDUE) and edit events (IDD_EDITEVENTS) dialogs. */
/* IDD_PASTDUE: the two lists and the buttons between them (OK and Cancel
   are ID_SETTINGS_OK and ID_SETTINGS_CANCEL). */
#define IDC_PASTDUE_LIST 202
#define IDC_PASTDUE_RESCHEDULED 203
#define IDC_PASTDUE_RESCHEDULE 709
#define IDC_PASTDUE_IGNORE 710
/* IDD_EDITEVENTS: the list, the buttons and the detail fields. */
#define IDC_EVENTS_LIST 201
#define IDC_EVENTS_EDIT 704
#define IDC_EVENTS_DUPLICATE 705
#define IDC_EVENTS_DELETE 707
#define IDC_EVENTS_DONE 708
#define IDC_DETAIL_TIME 800
#define IDC_DETAIL_DATE 801
#define IDC_DETAIL_TITLE 809
#define IDC_DETAIL_FREQUENCY 810
#define IDC_DETAIL_MESSAGE 811
#define IDC_DETAIL_SESSION 812
#define IDC_DETAIL_PROGRAM 814
#define IDC_DETAIL_WORKINGDIR 815
#define IDC_DETAIL_PARAMETERS 816

#endif
