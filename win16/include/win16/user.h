// USER: window classes and windows, messages and queues, timers, hooks, painting, input
// state, menus, cursors and system metrics, with their Windows 3.1 names and values.
#pragma once

#include <win16/kernel.h>
#include <win16/resource.h>
#include <win16/styles.h>
#include <win16/types.h>

using WNDPROC = LRESULT (*)(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
using DLGPROC = BOOL (*)(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);
using TIMERPROC = void (*)(HWND hWnd, UINT msg, UINT idTimer, DWORD dwTime);

// A message from PostAppMessage has a null hwnd, so DispatchMessage has no window procedure to
// give it to and the message loop must handle it itself. The position in pt is in screen
// coordinates.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    // Extra bytes kept for each window of the class, reached by GetWindowWord and GetWindowLong at
    // offsets from 0. A LONG at offset 4 needs at least 8 bytes here.
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    // Either a brush or a system colour index plus one: COLOR_WINDOW + 1 is 6. The one is added
    // because COLOR_SCROLLBAR is 0, and 0 here means that the class has no background brush.
    HBRUSH hbrBackground;
    // May be an integer id made with MAKEINTRESOURCE, so test it with IS_INTRESOURCE before
    // reading it as text.
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};
using LPWNDCLASS = WNDCLASS*;

// BeginPaint fills this in and EndPaint needs the same contents back. A non-zero fErase means that
// the background has not been erased and the painter must do it.
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// What lParam points to in WM_NCCREATE and WM_CREATE. The members run in the reverse order of
// CreateWindowEx's parameters, with cy before cx and y before x, so fill them by name rather than
// by position.
struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    // Signed, though CreateWindow takes the style as a DWORD: a style with its top bit set reads
    // as negative here. Test bits with & and do not compare magnitudes.
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

struct MOUSEHOOKSTRUCT {
    POINT pt;
    HWND hwnd;
    UINT wHitTestCode;
    DWORD dwExtraInfo;
};
using LPMOUSEHOOKSTRUCT = MOUSEHOOKSTRUCT*;

// WM_GETMINMAXINFO passes this in lParam with the defaults already set; a handler overwrites just
// the limits it wants to change.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// Messages
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_QUERYOPEN 0x0013
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_CTLCOLOR 0x0019
#define WM_WININICHANGE 0x001A
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_QUERYDRAGICON 0x0037
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
// The upper bound of the keyboard filter range. Passing WM_KEYFIRST and WM_KEYLAST to PeekMessage
// takes in 0x0100 to 0x0108, which includes the WM_SYS key messages as well as the plain ones.
#define WM_KEYLAST 0x0108
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_ENTERIDLE 0x0121
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MOUSELAST 0x0209
#define WM_DDE_FIRST 0x03E0
#define WM_DDE_INITIATE 0x03E0
#define WM_DDE_TERMINATE 0x03E1
#define WM_DDE_ADVISE 0x03E2
#define WM_DDE_UNADVISE 0x03E3
#define WM_DDE_ACK 0x03E4
#define WM_DDE_DATA 0x03E5
#define WM_DDE_REQUEST 0x03E6
#define WM_DDE_POKE 0x03E7
#define WM_DDE_EXECUTE 0x03E8
// Private messages start here. Their meaning belongs to the receiving window class, so the same
// number can mean different things to two windows and must not be broadcast.
#define WM_USER 0x0400

#define HWND_BROADCAST ((HWND)0xFFFF)
#define HWND_DESKTOP ((HWND)0)
// The same value as HWND_DESKTOP; the parameter it is passed in decides the meaning. As
// hWndInsertAfter it is the top of the Z order, as a parent or owner it is the desktop.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)

// PeekMessage
#define PM_NOREMOVE 0x0000
// Without this bit the message stays queued and the next PeekMessage finds it again. WM_PAINT
// stays pending even with it, until the update region is validated.
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// Class styles
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
// Without this style the second press of a double click arrives as another WM_LBUTTONDOWN, and the
// WM_LBUTTONDBLCLK messages are not sent.
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

// In a host int this is 32768, not the -32768 of a 16-bit int, so compare coordinates with the
// macro itself and not with a value narrowed to a signed short.
#define CW_USEDEFAULT ((int)0x8000)

// ShowWindow
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

// SetWindowPos
#define SWP_NOSIZE 0x0001
// The SWP_NO bits switch parts of SetWindowPos off, so flags of 0 apply everything. SWP_NOSIZE |
// SWP_NOMOVE, 0x0003, ignores all four coordinates and leaves the Z order change.
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_DRAWFRAME 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

// In WM_WINDOWPOSCHANGING a handler may edit these members to alter the pending change; in
// WM_WINDOWPOSCHANGED they report what has already happened.
struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

// Window words and longs
#define GWL_WNDPROC (-4)
// Negative indexes name the values the system keeps for a window; offsets from 0 up address the
// cbWndExtra bytes. GWW_ values go with the Word calls and GWL_ values with the Long calls.
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)

// WM_SIZE
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// WM_ACTIVATE
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// WM_MOUSEACTIVATE
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3

// WM_NCHITTEST
#define HTERROR (-2)
// Returned from WM_NCHITTEST to let the mouse through to a window underneath that belongs to the
// same task.
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTMENU 5
#define HTREDUCE 8
#define HTMINBUTTON 8
#define HTZOOM 9
#define HTMAXBUTTON 9
#define HTBORDER 18

// WM_SYSCOMMAND
#define SC_SIZE 0xF000
// The system uses the low four bits of wParam in WM_SYSCOMMAND, so mask before comparing: 0xF012 &
// 0xFFF0 gives SC_MOVE.
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130

// Mouse key state (wParam of mouse messages)
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008

// Virtual keys
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
// The Alt key. A key pressed with Alt held arrives as WM_SYSKEYDOWN rather than WM_KEYDOWN.
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
// Keypad digits are consecutive, so the digit is the key code minus VK_NUMPAD0: 0x67 gives 7. The
// digits of the main keyboard have no macro and use their ASCII codes, 0x30 to 0x39.
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
// The punctuation keys of the US layout.
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE

// Hooks
#define WH_MSGFILTER (-1)
#define WH_JOURNALRECORD 0
#define WH_JOURNALPLAYBACK 1
#define WH_KEYBOARD 2
#define WH_GETMESSAGE 3
#define WH_CALLWNDPROC 4
#define WH_CBT 5
#define WH_SYSMSGFILTER 6
#define WH_MOUSE 7
#define WH_HARDWARE 8
#define WH_DEBUG 9
#define WH_SHELL 10
#define HC_ACTION 0
// The message was only peeked at and will reach the hook again when it is removed; a hook that
// counts or records input must skip it here or it acts twice.
#define HC_NOREMOVE 3

// System metrics
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
// The client area of a maximised window, not the whole display: the height that goes with it
// leaves out the caption. Use SM_CXSCREEN and SM_CYSCREEN for the display.
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37

// System colours
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20

// Cursors and icons (resource ordinals of the system's own)
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
// Icons and cursors reuse the same ordinals: this is 32512, like IDC_ARROW. The call, LoadIcon or
// LoadCursor, tells them apart.
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

// Menus
#define MF_INSERT 0x0000
#define MF_CHANGE 0x0080
#define MF_APPEND 0x0100
#define MF_DELETE 0x0200
#define MF_REMOVE 0x1000
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
// Flags with the value 0, such as this one, MF_STRING and MF_BYCOMMAND, cannot be tested with &;
// test that MF_GRAYED and MF_DISABLED are both clear instead.
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_STRING 0x0000
#define MF_BITMAP 0x0004
// Shares 0x0100 with MF_APPEND, just as MF_HILITE and MF_END share 0x0080 with MF_CHANGE. Such a
// bit can be read only in the context of the call or template it came from.
#define MF_OWNERDRAW 0x0100
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_HILITE 0x0080
#define MF_SYSMENU 0x2000
#define MF_HELP 0x4000
#define MF_MOUSESELECT 0x8000
#define MF_END 0x0080
// TrackPopupMenu
#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008

// Message queue and dispatch
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
void WaitMessage();
// Queues a WM_CHAR for a key press that makes a character and leaves the message itself unchanged,
// so call it before DispatchMessage.
BOOL TranslateMessage(MSG const* lpMsg);
// The result is a 32-bit LONG, while a window procedure returns a pointer-wide LRESULT; code that
// needs a pointer back should use SendMessage.
LONG DispatchMessage(MSG const* lpMsg);
// Accelerators: a table from the instance's resources (RT_ACCELERATOR); TranslateAccelerator
// sends the matching entry's WM_COMMAND (lParam HIWORD 1) or WM_SYSCOMMAND to hWnd and
// returns nonzero when the message was one of the table's keys.
HACCEL LoadAccelerators(HINSTANCE hInstance, LPCSTR lpTableName);
// Call this before TranslateMessage and skip both translation and dispatch when it returns
// nonzero, or the key is handled a second time as ordinary input.
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, MSG const* lpMsg);
// Returns before the message is handled, so a pointer in lParam must outlive the caller; the
// address of a local is good only with SendMessage.
BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostAppMessage(HTASK hTask, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Only asks for the end: GetMessage returns 0 when it reaches the WM_QUIT, whose wParam carries
// the exit code, and the caller goes on running until then.
void PostQuitMessage(int nExitCode);
BOOL InSendMessage();
void ReplyMessage(LRESULT lReply);
// Replaces the queue and loses the messages in it, so it belongs at the start of the program,
// before any window is created.
BOOL SetMessageQueue(int cMsg);
DWORD GetMessagePos();
LONG GetMessageTime();
DWORD GetQueueStatus(UINT flags);
BOOL GetInputState();
LRESULT CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Timers and time
UINT SetTimer(HWND hWnd, UINT idTimer, UINT uTimeout, TIMERPROC tmprc);
BOOL KillTimer(HWND hWnd, UINT idTimer);
// Milliseconds in 32 bits, wrapping after about 49.7 days. Compare times by unsigned subtraction:
// from 0xFFFFFFF0 to 0x10 gives 0x20, or 32 ms.
DWORD GetTickCount();
DWORD GetCurrentTime();

// Hooks
HHOOK SetWindowsHookEx(int idHook, HOOKPROC lpfn, HINSTANCE hInstance, HTASK hTask);
BOOL UnhookWindowsHookEx(HHOOK hhook);
LRESULT CallNextHookEx(HHOOK hhook, int code, WPARAM wParam, LPARAM lParam);
// The Windows 3.0 form: returns the previous hook's proc, which the hook passes on to with
// DefHookProc.
HOOKPROC SetWindowsHook(int idHook, HOOKPROC lpfn);
BOOL UnhookWindowsHook(int idHook, HOOKPROC lpfn);
// Takes the address of the variable that holds SetWindowsHook's result, because unhooking may
// rewrite it to keep the chain intact. The variable must live as long as the hook.
LRESULT DefHookProc(int code, WPARAM wParam, LPARAM lParam, HOOKPROC* lplpfnNextHook);

// Classes and windows
ATOM RegisterClass(WNDCLASS const* lpWndClass);
BOOL UnregisterClass(LPCSTR lpszClassName, HINSTANCE hInstance);
BOOL GetClassInfo(HINSTANCE hInstance, LPCSTR lpszClassName, LPWNDCLASS lpWndClass);
int GetClassName(HWND hWnd, LPSTR lpClassName, int nMaxCount);
HWND CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y, int nWidth, int nHeight,
    HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
// For a child window hMenu carries the control id instead of a menu. WM_CREATE is handled before
// this returns, so a variable that receives the result is not yet set at that time.
HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y,
    int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL IsChild(HWND hWndParent, HWND hWnd);
HWND GetParent(HWND hWnd);
HWND SetParent(HWND hWndChild, HWND hWndNewParent);
HWND GetDesktopWindow();
HTASK GetWindowTask(HWND hWnd);
HWND FindWindow(LPCSTR lpClassName, LPCSTR lpWindowName);
HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
int GetDlgCtrlID(HWND hWnd);
HWND GetWindow(HWND hWnd, UINT uCmd);
HWND GetTopWindow(HWND hWnd);
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

// Returns whether the window was visible before the call, not whether the call succeeded.
BOOL ShowWindow(HWND hWnd, int nCmdShow);
// Sends WM_PAINT straight to the window procedure, past the queue, and does nothing when the
// update region is empty.
void UpdateWindow(HWND hWnd);
BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT fuFlags);
void GetWindowRect(HWND hWnd, LPRECT lpRect);
void GetClientRect(HWND hWnd, LPRECT lpRect);
void ClientToScreen(HWND hWnd, LPPOINT lpPoint);
void ScreenToClient(HWND hWnd, LPPOINT lpPoint);
void AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu);
void AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle);
HWND WindowFromPoint(POINT pt);
// The point is relative to the parent's client area, whereas WindowFromPoint takes screen
// coordinates.
HWND ChildWindowFromPoint(HWND hWndParent, POINT pt);
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
BOOL OpenIcon(HWND hWnd);
void CloseWindow(HWND hWnd);
void BringWindowToTop(HWND hWnd);

LONG GetWindowLong(HWND hWnd, int nIndex);
LONG SetWindowLong(HWND hWnd, int nIndex, LONG lNewLong);
WORD GetWindowWord(HWND hWnd, int nIndex);
WORD SetWindowWord(HWND hWnd, int nIndex, WORD wNewWord);
LONG GetClassLong(HWND hWnd, int nIndex);
WORD GetClassWord(HWND hWnd, int nIndex);
void SetWindowText(HWND hWnd, LPCSTR lpString);
int GetWindowText(HWND hWnd, LPSTR lpString, int nMaxCount);
int GetWindowTextLength(HWND hWnd);

// Activation, focus, capture
HWND SetActiveWindow(HWND hWnd);
HWND GetActiveWindow();
HWND SetFocus(HWND hWnd);
HWND GetFocus();
HWND SetCapture(HWND hWnd);
void ReleaseCapture();
HWND GetCapture();

// Painting
void InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase);
void ValidateRect(HWND hWnd, LPCRECT lpRect);
// Call this before BeginPaint, which validates the update region and would leave nothing to
// report.
BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
// A WM_PAINT handler that neither calls this nor validates the window gets WM_PAINT again and
// again, because the update region stays set.
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
void EndPaint(HWND hWnd, PAINTSTRUCT const* lpPaint);
HDC GetDC(HWND hWnd);
HDC GetWindowDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);

// Cursors, icons, metrics, colours
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName);
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
BOOL GetCursorPos(LPPOINT lpPoint);
// High bit (negative result) when the key is down; GetKeyState's low bit is the toggle.
int GetKeyState(int nVirtKey);
// Reads the key as it is now, while GetKeyState gives its state as of the last message taken from
// the queue.
int GetAsyncKeyState(int nVirtKey);
void SetCursorPos(int x, int y);
HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName);
int GetSystemMetrics(int nIndex);
COLORREF GetSysColor(int nIndex);
void SetSysColors(int cElements, int const* lpaElements, COLORREF const* lpaRgbValues);
void MessageBeep(UINT uType);

// Menus
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU hMenu);
// With MF_POPUP idNewItem is the handle of the submenu rather than a command id.
BOOL AppendMenu(HMENU hMenu, UINT fuFlags, UINT idNewItem, LPCSTR lpszNewItem);
HMENU LoadMenu(HINSTANCE hInstance, LPCSTR lpszMenuName);
// The window's previous menu is detached but not destroyed; its owner still has to call
// DestroyMenu.
BOOL SetMenu(HWND hWnd, HMENU hMenu);
HMENU GetMenu(HWND hWnd);
HMENU GetSystemMenu(HWND hWnd, BOOL fRevert);
void DrawMenuBar(HWND hWnd);
BOOL EnableMenuItem(HMENU hMenu, UINT idItem, UINT uEnable);
BOOL CheckMenuItem(HMENU hMenu, UINT idItem, UINT uCheck);
// UINT has 16 bits, so the -1 for an item that does not exist arrives as 0xFFFF and is not equal
// to the int -1.
UINT GetMenuState(HMENU hMenu, UINT idItem, UINT fuFlags);
BOOL DeleteMenu(HMENU hMenu, UINT idItem, UINT fuFlags);
BOOL TrackPopupMenu(HMENU hMenu, UINT fuFlags, int x, int y, int nReserved, HWND hwnd, LPCRECT lprc);
int GetMenuItemCount(HMENU hMenu);
UINT GetMenuItemID(HMENU hMenu, int nPos);
HMENU GetSubMenu(HMENU hMenu, int nPos);
int GetMenuString(HMENU hMenu, UINT idItem, LPSTR lpString, int nMaxCount, UINT fuFlags);
