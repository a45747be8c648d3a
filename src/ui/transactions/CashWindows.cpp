#include "transactions/CashWindows.h"

#include "shell/frmMain.h"

void RegisterCashWindows(frmMain &)
{
}
