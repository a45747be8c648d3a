/*
 * Registers the trade windows by calling the purchase and sale registrations in turn.
 */
#include "transactions/TradeWindows.h"

#include "transactions/PurchaseWindows.h"
#include "transactions/SaleWindows.h"

void RegisterTradeWindows(frmMain &main)
{
    RegisterPurchaseWindows(main);
    RegisterSaleWindows(main);
}
