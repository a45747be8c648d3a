#pragma once

#include "shell/RecordWindow.h"
#include "transactions/Dividends.h"

#include <QWidget>

class FieldBehaviour;
class QComboBox;
class QLineEdit;
class QRadioButton;
class frmMain;

// The dividend window: a form filled in and executed, never browsed. It fills in the holding
// on the dividend date, and writes the dividend as a sale row, a cash entry and, when paid in
// shares, a lot. The record commands have nothing to act on here.
class frmUtbytte : public QWidget, public RecordWindow {
    Q_OBJECT
public:
    explicit frmUtbytte(frmMain &main, QWidget *parent = nullptr);

    bool ShowsRecordToolbar() const override { return false; }
    // Each activation starts a fresh dividend.
    void Activated() override;
    void PrintWindow() override;

private:
    QLineEdit *addField(const QString &name, int maxLength);
    DividendForm form() const;
    void clearForm();
    void enterField(QLineEdit *field);
    void leaveField(QLineEdit *field);
    void leaveTransnummer();
    void leaveTicker();
    void leaveDato();
    void chooseTicker(const QString &symbol);
    void refreshAmount();
    void utfør();

    frmMain &m_main;
    QLineEdit *m_transnummer = nullptr;
    QLineEdit *m_ticker = nullptr;
    QComboBox *m_tickerCombo = nullptr;
    QLineEdit *m_navn = nullptr;
    QLineEdit *m_dato = nullptr;
    QLineEdit *m_antall = nullptr;
    QLineEdit *m_kurs = nullptr;
    QLineEdit *m_beløp = nullptr;
    QRadioButton *m_kontant = nullptr;
    QRadioButton *m_ikkeKontant = nullptr;
    FieldBehaviour *m_fieldBehaviour = nullptr;
};
