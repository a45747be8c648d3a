#pragma once

#include <QComboBox>
#include <QStringList>
#include <functional>

class frmMain;

// Registers the windows of purchases and dividends with the main window.
void RegisterPurchaseWindows(frmMain &main);

// The symbol list beside a Ticker field of the purchase and dividend windows: only its arrow
// shows, it stays out of the Tab order, and it is filled each time it drops down.
class TickerDropDown : public QComboBox {
public:
    TickerDropDown(std::function<QStringList()> items, QWidget *parent);

    void showPopup() override;

private:
    std::function<QStringList()> m_items;
};
