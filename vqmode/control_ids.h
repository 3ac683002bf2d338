// The controls of the mode dialog and the disk prompt, shared by their resource scripts and
// the code. The mode dialog's radio buttons carry the ModeState identifiers of s3/.
#pragma once

#include "s3/mode_state.h"

// The disk prompt.
#define IDC_PROMPT_TEXT 120
#define IDC_PROMPT_LABEL 121
#define IDC_PROMPT_SOURCE 122

// The mode dialog besides its radio buttons.
#define IDC_FREQUENCY 130
#define IDC_TURBO 131
#define IDC_DDC 132

// OK and Cancel of both.
#define IDC_DLG_OK 213
#define IDC_DLG_CANCEL 214
