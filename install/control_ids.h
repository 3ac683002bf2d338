// The controls of the install dialog and the copy dialog, shared by their resource scripts
// and the code.
#pragma once

// The install dialog; the edition buttons run from IDC_TYPE_FIRST to IDC_TYPE_LAST, in
// WindowsType order (the button's identifier minus 240).
#define IDC_SOURCE_DIR 201
#define IDC_OK 203
#define IDC_CANCEL 204
#define IDC_TYPE_US 240
#define IDC_TYPE_GERMAN 241
#define IDC_TYPE_CHINESE 242
#define IDC_TYPE_WFW 243
#define IDC_TYPE_JAPANESE 244
#define IDC_TYPE_FIRST IDC_TYPE_US
#define IDC_TYPE_LAST IDC_TYPE_JAPANESE

// The copy dialog; its Cancel button is the install dialog's IDC_CANCEL. 212 is the
// command that shows the current entry.
#define IDC_COPY_SOURCE 210
#define IDC_COPY_TARGET 211
#define IDC_PROGRESS 213
