#include "transactions/TradeWindows.h"

#include "shell/frmMain.h"

void RegisterTradeWindows(frmMain &)
{
}
