#pragma once

#include "shell/RecordWindow.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class frmMain;

// The "File format" window: how price files are laid out, the live link presets and the web
// quote source, all kept in the one settings record of price files.
class frmFilformat : public QWidget, public RecordWindow {
    Q_OBJECT
public:
    explicit frmFilformat(frmMain &main, QWidget *parent = nullptr);

    bool ShowsRecordToolbar() const override { return false; }

private:
    QLineEdit *positionBox(const QString &name);
    // Shows the stored record; without one the window keeps its first texts and cannot save.
    void showRecord();
    // Topic and Item of the chosen live link program.
    void choosePreset(const QString &program);
    // The chosen web source's address and, when asked for, its space columns.
    void chooseWebServer();
    void fillSpaceColumns();
    void save();

    frmMain &m_main;
    QRadioButton *m_spaceSeparated = nullptr;
    QRadioButton *m_commaSeparated = nullptr;
    QRadioButton *m_tabSeparated = nullptr;
    QRadioButton *m_ddeLink = nullptr;
    QLineEdit *m_spacePos[4] = {};
    QLineEdit *m_comma[3] = {};
    QLineEdit *m_tabPos[4] = {};
    QRadioButton *m_commaSeparator = nullptr;
    QRadioButton *m_fullStopSeparator = nullptr;
    QComboBox *m_ddeCombo = nullptr;
    QLineEdit *m_topic = nullptr;
    QLineEdit *m_item = nullptr;
    QLineEdit *m_linkTimeout = nullptr;
    QComboBox *m_internett = nullptr;
    QLineEdit *m_webAddress = nullptr;
    QCheckBox *m_insertSpace = nullptr;
    QLineEdit *m_ratefile = nullptr;
    QCheckBox *m_ratesFromVikingen = nullptr;
    QPushButton *m_ok = nullptr;
};
