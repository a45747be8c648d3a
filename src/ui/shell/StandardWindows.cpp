/*
 * Registers the fixed-data window directly, with a factory taking the main window, and leaves each
 * other group of windows to its own module's registration function.
 */
#include "shell/StandardWindows.h"

#include "actions/ActionWindows.h"
#include "exchange/ExchangeWindows.h"
#include "graphs/GraphWindows.h"
#include "migration/MigrationWindows.h"
#include "prices/frmBrowser.h"
#include "prices/PriceWindows.h"
#include "register/RegisterWindows.h"
#include "reports/ReportWindows.h"
#include "shell/frmFasteData.h"
#include "shell/frmMain.h"
#include "transactions/CashWindows.h"
#include "transactions/TradeWindows.h"

void RegisterStandardWindows(frmMain &main)
{
    // The factory receives the main window as its argument and returns a new window each time it
    // is called.
    main.registerWindow(QStringLiteral("frmFasteData"), [](frmMain &m) { return new frmFasteData(m); });
    RegisterRegisterWindows(main);
    RegisterCashWindows(main);
    RegisterTradeWindows(main);
    RegisterActionWindows(main);
    RegisterReportWindows(main);
    RegisterMigrationWindows(main);
    RegisterPriceWindows(main);
    RegisterBrowserWindow(main);
    RegisterExchangeWindows(main);
    RegisterGraphWindows(main);
}
