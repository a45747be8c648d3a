#include "shell/TickerDropDown.h"

#include <exception>

TickerDropDown::TickerDropDown(std::function<QStringList()> items, QWidget *parent)
    : QComboBox(parent), m_items(std::move(items))
{
    setObjectName(QStringLiteral("TickerCombo"));
    setFocusPolicy(Qt::ClickFocus);
    setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
}

void TickerDropDown::showPopup()
{
    clear();
    // A list that cannot be read drops down empty; the symbol can still be typed.
    try {
        addItems(m_items());
    } catch (const std::exception &) {
    }
    setCurrentIndex(-1);
    QComboBox::showPopup();
}
