// The list of files to install: every file of the source directory that matches one of the
// six patterns, each with its target directory and the name it gets once expanded.
#include "install/install.h"

#include "common/common.h"
#include "messages_texts.h"

namespace install {

#define TARGET_SYSTEM 0
#define TARGET_WINDOWS 1

struct INSTALLPATTERN {
    LPCSTR lpszPattern;
    int nTarget;
};

// Drivers, grabbers, virtual devices and the mode utility go to the System directory, the
// libraries and the power saver to the Windows directory.
static const INSTALLPATTERN InstallPatterns[] = {
    { "*.3G?", TARGET_SYSTEM },
    { "*.38?", TARGET_SYSTEM },
    { "*.DR?", TARGET_SYSTEM },
    { "VQ*.*", TARGET_SYSTEM },
    { "*.DL?", TARGET_WINDOWS },
    { "DIM*.EX?", TARGET_WINDOWS },
};

struct COMPRESSEDNAME {
    LPCSTR lpszFound;
    char cFourth;
};

// The underscore of a compressed extension and the letter it stands for.
static const COMPRESSEDNAME CompressedNames[] = {
    { ".EX_", 'E' },
    { ".DR_", 'V' },
    { ".DL_", 'L' },
    { ".2G_", 'R' },
    { ".3G_", 'R' },
    { ".38_", '6' },
    { ".IN_", 'I' },
};

static LPSTR FindText(LPSTR lpszName, LPCSTR lpszText)
{
    int nText;
    int i;
    int j;

    nText = lstrlen(lpszText);
    for (i = 0; lpszName[i]; i++) {
        for (j = 0; j < nText && lpszName[i + j] == lpszText[j]; j++) {
        }
        if (j == nText)
            return lpszName + i;
    }
    return nullptr;
}

void MapCompressedName(LPSTR lpszName)
{
    LPSTR lpszAt;
    unsigned i;

    for (i = 0; i < sizeof(CompressedNames) / sizeof(CompressedNames[0]); i++) {
        lpszAt = FindText(lpszName, CompressedNames[i].lpszFound);
        if (lpszAt) {
            lpszAt[3] = CompressedNames[i].cFourth;
            return;
        }
    }
}

int AddPatternFiles(LPCSTR lpszSourceDir, LPCSTR lpszPattern, LPCSTR lpszTargetDir)
{
    char szSearch[PATH_FIELD_SIZE];
    char szName[13];
    struct find_t ft;
    INSTALLENTRY* lpEntry;

    JoinPath(szSearch, lpszSourceDir, lpszPattern);
    if (_dos_findfirst(szSearch, _A_NORMAL, &ft) != 0) {
        ShowInstallError(InFilesNotFound, InFilesNotFoundC);
        return 0;
    }
    for (;;) {
        CopyLast++;
        if (CopyLast >= MAX_INSTALL_ENTRIES) {
            // The entry was never filled: the list keeps its 128 entries.
            CopyLast = MAX_INSTALL_ENTRIES - 1;
            ShowInstallError(InListFull, InListFullC);
            return 0;
        }
        lpEntry = &InstallCopyList[CopyLast];
        JoinPath(lpEntry->SourcePath, lpszSourceDir, ft.name);
        lstrcpy(szName, ft.name);
        MapCompressedName(szName);
        JoinPath(lpEntry->TargetPath, lpszTargetDir, szName);
        lpEntry->SourceSize = ft.size;
        BytesTotal += ft.size;
        if (_dos_findnext(&ft) != 0)
            return 1;
    }
}

int BuildInstallList(void)
{
    DWORD dwVersion;
    int nMajor;
    int nMinor;
    unsigned i;

    dwVersion = GetVersion();
    nMajor = LOBYTE(LOWORD(dwVersion));
    nMinor = HIBYTE(LOWORD(dwVersion));
    if (nMajor < 3 || (nMajor == 3 && nMinor < 10)) {
        ShowInstallError(InBadVersion, InBadVersionC);
        return 0;
    }
    for (i = 0; i < sizeof(InstallPatterns) / sizeof(InstallPatterns[0]); i++) {
        if (!AddPatternFiles(SourceDir, InstallPatterns[i].lpszPattern,
                InstallPatterns[i].nTarget == TARGET_SYSTEM ? szSystemDir : szWindowsDir))
            return 0;
    }
    return 1;
}

}
