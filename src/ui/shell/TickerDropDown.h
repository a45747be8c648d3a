#pragma once

#include <QComboBox>
#include <QStringList>
#include <functional>

// The symbol list beside a Ticker field: only its arrow shows, it stays out of the Tab order,
// and it is filled each time it drops down, so it always holds the symbols stored now.
// Its object name is "TickerCombo".
class TickerDropDown : public QComboBox {
public:
    TickerDropDown(std::function<QStringList()> items, QWidget *parent);

    void showPopup() override;

private:
    std::function<QStringList()> m_items;
};
