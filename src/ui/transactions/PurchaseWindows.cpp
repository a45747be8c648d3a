#include "transactions/PurchaseWindows.h"

#include "shell/frmMain.h"

void RegisterPurchaseWindows(frmMain &)
{
}
