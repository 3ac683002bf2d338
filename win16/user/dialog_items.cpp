// Dialog items by id: texts, 16-bit numbers, check marks and item messages. None of these
// notify the dialog; they only talk to the control.
#include "win16/user/dialog.h"
#include "win16/user/window.h"

#include <cstdio>

using namespace win16::user;

LRESULT SendDlgItemMessage(HWND hDlg, int nIDDlgItem, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    // A missing control also answers 0, so callers cannot tell it from a control whose own reply
    // is 0.
    return item ? SendMessage(item, msg, wParam, lParam) : 0;
}

void SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCSTR lpString)
{
    SendDlgItemMessage(hDlg, nIDDlgItem, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : ""));
}

int GetDlgItemText(HWND hDlg, int nIDDlgItem, LPSTR lpString, int nMaxCount)
{
    if (!lpString || nMaxCount <= 0)
        return 0;
    // With no such control nothing handles WM_GETTEXT, and the caller still gets an empty string.
    lpString[0] = 0;
    if (nMaxCount > 0xFFFF)
        nMaxCount = 0xFFFF;
    return static_cast<int>(SendDlgItemMessage(
        hDlg, nIDDlgItem, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

void SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL fSigned)
{
    char text[8];
    // The cast keeps the low 16 bits, so 0xFFFF is written as -1; the longest signed text, -32768,
    // takes 7 bytes with its terminator.
    if (fSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<std::int16_t>(uValue)));
    else
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(uValue));
    SetDlgItemText(hDlg, nIDDlgItem, text);
}

UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL fSigned)
{
    // Set first so that every early return below reports failure.
    if (lpTranslated)
        *lpTranslated = FALSE;
    char text[64];
    if (!GetDlgItem(hDlg, nIDDlgItem))
        return 0;
    GetDlgItemText(hDlg, nIDDlgItem, text, sizeof text);
    char const* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    // Without fSigned a minus sign is no digit, so "-5" fails instead of wrapping.
    if (fSigned && *p == '-') {
        negative = true;
        ++p;
    }
    long value = 0;
    bool digits = false;
    // Translation stops at the first character that is not a digit.
    for (; *p >= '0' && *p <= '9'; ++p) {
        digits = true;
        value = value * 10 + (*p - '0');
        // Testing after each digit keeps the value small however long the text is: "70000" fails
        // on its fifth digit.
        if (value > 65535)
            return 0;
    }
    if (!digits)
        return 0;
    // The limits differ by one: "-32768" translates and "32768" does not.
    if (fSigned && value > (negative ? 32768 : 32767))
        return 0;
    if (lpTranslated)
        *lpTranslated = TRUE;
    return static_cast<UINT>(negative ? -value : value);
}

void CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    // Every control in the id range hears BM_SETCHECK, whatever its kind.
    for (HWND c : children_in_order(hDlg)) {
        int id = GetDlgCtrlID(c);
        // The handles were collected before the loop, and a handler run for one control may
        // destroy a later one. A check id outside the range clears the whole range.
        if (id >= nIDFirstButton && id <= nIDLastButton && IsWindow(c))
            SendMessage(c, BM_SETCHECK, id == nIDCheckButton ? 1 : 0, 0);
    }
}

void CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck)
{
    SendDlgItemMessage(hDlg, nIDButton, BM_SETCHECK, uCheck, 0);
}

UINT IsDlgButtonChecked(HWND hDlg, int nIDButton)
{
    return static_cast<UINT>(SendDlgItemMessage(hDlg, nIDButton, BM_GETCHECK, 0, 0));
}
