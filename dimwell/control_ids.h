// The power saver's menu commands and the controls of its delay dialog, shared by their
// resource scripts and the code.
#pragma once

// Menu commands of the main window.
#define IDM_ABOUT 100
#define IDM_DELAY 200

// The delay dialog: scroll bars in DelayTimes order, each with its value field
// IDC_VALUEOFFSET above it.
#define IDC_STANDBY_MINUTES 101
#define IDC_STANDBY_SECONDS 102
#define IDC_SUSPEND_MINUTES 103
#define IDC_SUSPEND_SECONDS 104
#define IDC_OFF_MINUTES 105
#define IDC_OFF_SECONDS 106
#define IDC_STANDBY_MINUTES_VALUE 107
#define IDC_STANDBY_SECONDS_VALUE 108
#define IDC_SUSPEND_MINUTES_VALUE 109
#define IDC_SUSPEND_SECONDS_VALUE 110
#define IDC_OFF_MINUTES_VALUE 111
#define IDC_OFF_SECONDS_VALUE 112
#define IDC_FIRSTBAR IDC_STANDBY_MINUTES
#define IDC_LASTBAR IDC_OFF_SECONDS
#define IDC_VALUEOFFSET 6
