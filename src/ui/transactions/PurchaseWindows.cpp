#include "transactions/PurchaseWindows.h"

#include "shell/frmMain.h"
#include "transactions/frmKjop.h"
#include "transactions/frmUtbytte.h"

void RegisterPurchaseWindows(frmMain &main)
{
    main.registerWindow(QStringLiteral("frmKjøp"), [](frmMain &m) { return new frmKjop(m); });
    main.registerWindow(QStringLiteral("frmUtbytte"), [](frmMain &m) { return new frmUtbytte(m); });
}

TickerDropDown::TickerDropDown(std::function<QStringList()> items, QWidget *parent)
    : QComboBox(parent), m_items(std::move(items))
{
    setFocusPolicy(Qt::ClickFocus);
    setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
}

void TickerDropDown::showPopup()
{
    clear();
    addItems(m_items());
    setCurrentIndex(-1);
    QComboBox::showPopup();
}
