// The setup dialog's procedure: the viewer's choices go straight into the run's settings.
#pragma once

#include "platform/win32.h"

INT_PTR CALLBACK setupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
