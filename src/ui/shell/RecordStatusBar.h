#pragma once

#include <QStatusBar>

class QLabel;

// A record window's status bar: the panels "Post Nr." and "Tot.Poster" with the position of
// the shown record and the number of records, and a message panel.
class RecordStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit RecordStatusBar(QWidget *parent = nullptr);

    // Position 0 (no record shown) empties both panels.
    void setPosition(int recordNumber, int recordCount);
    void setMessage(const QString &text);
    // The sale window writes its own caption of the position panel.
    void setNumberCaption(const QString &caption);

private:
    QLabel *m_numberCaption = nullptr;
    QLabel *m_number = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_message = nullptr;
};
