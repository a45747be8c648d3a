#include "transactions/SaleWindows.h"

#include "shell/frmMain.h"

void RegisterSaleWindows(frmMain &)
{
}
