/* The application messages through which the windows of the dispatcher speak
 * to one another, with the items of the configuration query and the message
 * sources of error reports.
 *
 * Application messages are WM_USER (0x1000) + 1 to + 54 with gaps; the
 * query for the message file, 10003, is shared with B2BASE's error
 * reporting.  Small integer parameters travel in the low 16 bits of mp1 or
 * mp2.  An EVENT passed in mp1 of UM_ADDEVENT, UM_POSTEVENT,
 * UM_REFRESHPOSTED, UM_RUNPROGRAM or UM_OPENPOSTED, and the block in mp2 of
 * UM_SETCONFIG, belong to the receiver. */
#ifndef TARVO_MESSAGES_H
#define TARVO_MESSAGES_H

#define UM_SETHELPINSTANCE 4097    /* mp1 help instance */
#define UM_QUERYHELPINSTANCE 4098  /* -> help instance */
#define UM_QUERYPENDINGCOUNT 4100  /* -> records without EVF_DELETED */
#define UM_FORMATTIME 4101         /* mp1 buffer of 9 bytes or more */
#define UM_FORMATDATE 4102         /* mp1 buffer of 32 bytes or more */
#define UM_ERROR 4103              /* mp1 number and source, mp2 reporting window */
#define UM_QUERYCLOSE 4104         /* -> 1 may close, 2 may not */
#define UM_STARTCLOCK 4105
#define UM_ADDCLOCKCLIENT 4107     /* mp1 window, mp2 kind */
#define UM_REMOVECLOCKCLIENT 4108  /* mp1 window, mp2 kind */
#define UM_FATALERROR 4109         /* mp1 number and source, mp2 reporting window */
#define UM_INITIALIZE 4110
#define UM_MINUTECHANGED 4111
#define UM_SECONDTICK 4112
#define UM_QUERYCONFIG 4113        /* mp1 item (CI_...) -> value or heap copy */
#define UM_SETCONFIG 4114          /* mp1 item, mp2 heap block owned by the receiver */
#define UM_FILLEVENTLIST 4115      /* mp1 list box */
#define UM_ADDEVENT 4116           /* mp1 EVENT owned by the receiver */
#define UM_QUERYSTATUS 4118        /* -> status word */
#define UM_LOADEVENTS 4119
#define UM_NEXTEVENTKEY 4120       /* -> the next key */
#define UM_POSTEVENT 4121          /* mp1 EVENT copy owned by the receiver */
#define UM_DELETEEVENT 4122        /* mp1 key, mp2 1 = return a copy */
#define UM_EVENTSCHANGED 4123
#define UM_ALARM 4124
#define UM_RUNPROGRAM 4125         /* mp1 EVENT copy owned by the receiver */
#define UM_QUERYEVENT 4126         /* -> the window's EVENT, lent */
#define UM_SETBUSY 4127            /* mp1 1 enter, 0 leave */
#define UM_ADJUSTPOSTEDCOUNT 4128  /* mp1 signed change (16 bits) -> count */
#define UM_UPDATEPOSTEDICON 4129
#define UM_QUARTERMINUTE 4130      /* mp1 quarter 0-3 */
#define UM_HALFMINUTE 4131         /* mp1 half 0-1 */
#define UM_SAVEEVENTS 4132         /* -> 1 handed to the writer */
#define UM_TASKSTATUS 4137         /* mp1 step, mp2 (step 1) the I/O handler */
#define UM_SETEDITDIALOG 4138      /* mp1 dialog or 0 */
#define UM_QUERYOWNER 4139         /* -> the owner */
#define UM_CLEARPOSTED 4140        /* mp1 key */
#define UM_DOCUMENTLIST 4141       /* mp1 window, mp2 0 add 1 remove 2 query 3 restore all */
#define UM_POSTINGREADY 4142
#define UM_QUERYEVENTKEY 4144      /* -> key of the document's event */
#define UM_REPLACEEVENT 4145       /* mp1 EVENT, lent */
#define UM_OPENPOSTED 4146         /* mp1 EVENT copy owned by the receiver */
#define UM_QUERYMINSIZE 4147       /* mp1 pointer to width and height */
#define UM_SHOWPOSTED 4148
#define UM_REFRESHPOSTED 4149      /* mp1 EVENT copy owned by the receiver */
#define UM_SHUTDOWN 4150           /* -> 1 */
/* Desktop services beside the windows: a request of another copy over the
 * channel, and an action chosen on a desktop notification. */
#define UM_REMOTEREQUEST 4151      /* mp1 request handle, mp2 its length */
#define UM_REMINDERACTION 4152     /* mp1 the event key, mp2 the action's index */
#ifndef UM_QUERYMSGFILE
#define UM_QUERYMSGFILE 10003      /* -> the text "TARVO.MSG" */
#endif

/* Items of UM_QUERYCONFIG and UM_SETCONFIG. */
#define CI_DEFTYPE 1
#define CI_DEFFREQ 2
#define CI_EVENTSFILE 3
#define CI_BLOCK 4
#define CI_WEEKDAYS 5
#define CI_RESTORE 6
#define CI_DELAYWRITE 7
#define CI_DEFSESSION 8

/* Message sources: the high 16 bits of mp1 of UM_ERROR and UM_FATALERROR. */
#ifndef MSG_SRC_BASE
#define MSG_SRC_BASE 0   /* "B2BASE.MSG" */
#define MSG_SRC_SYSTEM 1 /* "OSO001.MSG"; 3 means the same */
#define MSG_SRC_HLLAPI 2 /* "HLLAPI.MSG" */
#define MSG_SRC_APP 4    /* the application's file, named by UM_QUERYMSGFILE */
#endif

/* mp1 of an error report: message number low, source high. */
#define ERRORMP1(source, number) \
  ((ULONG)(((ULONG)(source) << 16) | ((ULONG)(number) & 0xFFFFu)))

/* The system's error for lack of memory, reported on every failed
 * allocation. */
#define ERRORMP1_NOMEMORY ERRORMP1(MSG_SRC_SYSTEM, 8)

/* The message queues of the main and the I/O thread hold this many posted
 * messages.  A minute in which a thousand events fall due posts several
 * messages for each between the windows of the two threads; a queue of the
 * default size fills, and a thread that waits for room in the other's
 * queue while that one waits for room in its own freezes both.  The queue
 * takes memory only for what waits in it, so the bound costs nothing while
 * it is not reached. */
#define TARVO_QUEUE_SIZE 65535

#endif
