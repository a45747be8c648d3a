#include "shell/TickerDropDown.h"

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
