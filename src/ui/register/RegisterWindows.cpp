#include "register/RegisterWindows.h"

#include "shell/frmMain.h"

void RegisterRegisterWindows(frmMain &)
{
}
