// Command and control identifiers of Program Manager's menu bar and dialogs, shared by its
// resource script and its code.
#pragma once

#define IDM_NEW 101
#define IDM_OPEN 102
#define IDM_MOVE 103
#define IDM_COPY 104
#define IDM_DELETE 105
#define IDM_PROPERTIES 106
#define IDM_RUN 107
#define IDM_EXIT 108
#define IDM_AUTOARRANGE 201
#define IDM_MINONRUN 202
#define IDM_SAVESETTINGS 203
#define IDM_CASCADE 301
#define IDM_TILE 302
#define IDM_ARRANGE 303
#define IDM_ABOUT 401
// The Window menu names the groups from this command on, in their order.
#define IDM_FIRSTGROUP 1000

#define IDC_RUN_COMMAND 501
#define IDC_RUN_MINIMIZED 502

#define IDC_NEW_GROUP 511
#define IDC_NEW_ITEM 512

#define IDC_DESCRIPTION 521
#define IDC_GROUP_FILE 522
#define IDC_COMMAND_LINE 523
#define IDC_DIRECTORY 524
#define IDC_MINIMIZED 525

#define IDC_MOVE_LABEL 531
#define IDC_MOVE_ITEM 532
#define IDC_MOVE_FROM 533
#define IDC_MOVE_TO 534
