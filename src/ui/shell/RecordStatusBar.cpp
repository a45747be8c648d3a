/*
 * Builds the bar from labels added left to right: the position caption and its panel, the count
 * caption and its panel, and a message panel. The message panel takes the remaining width through
 * its stretch of 1. The three setters only change label texts.
 */
#include "shell/RecordStatusBar.h"

#include <QLabel>

RecordStatusBar::RecordStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    // Each panel is a sunken, framed label. The message panel's minimum width of 0 lets its
    // stretch alone decide its size.
    const auto panel = [this](const QString &name, int minimumWidth) {
        auto *label = new QLabel(this);
        label->setObjectName(name);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMinimumWidth(minimumWidth);
        return label;
    };
    m_numberCaption = new QLabel(QStringLiteral("Post Nr."), this);
    addWidget(m_numberCaption);
    m_number = panel(QStringLiteral("RecordNumber"), 50);
    addWidget(m_number);
    addWidget(new QLabel(QStringLiteral("Tot.Poster"), this));
    m_count = panel(QStringLiteral("RecordCount"), 50);
    addWidget(m_count);
    m_message = panel(QStringLiteral("RecordMessage"), 0);
    addWidget(m_message, 1);
}

void RecordStatusBar::setPosition(int recordNumber, int recordCount)
{
    // No record shown (a new record being entered): both panels stand empty.
    const bool shown = recordNumber > 0;
    m_number->setText(shown ? QString::number(recordNumber) : QString());
    m_count->setText(shown ? QString::number(recordCount) : QString());
}

void RecordStatusBar::setNumberCaption(const QString &caption)
{
    m_numberCaption->setText(caption);
}

void RecordStatusBar::setMessage(const QString &text)
{
    m_message->setText(text);
}
