#pragma once

#include "shell/RecordFormBase.h"
#include "transactions/Lots.h"

class FieldBehaviour;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The purchase window frmKjøp: lots typed, browsed in three orders, sought, changed and
// deleted. Leaving the quantity or the price computes the brokerage and the amount; a lot
// that has been sold from, or that came from a dividend, keeps its figures.
class frmKjop : public RecordFormBase {
    Q_OBJECT
public:
    explicit frmKjop(frmMain &main, QWidget *parent = nullptr);

    void Activated() override;
    void NewRecord() override;
    void SaveRecord(bool askUser) override;
    QString LagreRecord(bool askUser) override;
    void DeleteRecord() override;
    bool RecordChanged() override;
    void LockRecords(bool lock) override;
    void UpdateCurrentRecord() override;
    void SeekRecord() override;
    void ViewRecords() override;
    bool AvsluttetRecord() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLineEdit *addField(const QString &name);
    QLineEdit *addReadOnly(const QString &name);
    LotForm form() const;
    // Whether a stored lot is on screen (not a new one).
    bool hasCurrent() const;
    // Empties the form for a new lot (NewRecord without its question).
    void clearForm();
    // Fills the fields from the current lot of the set, leaving the mode as it is.
    void showLot();
    TradeSortOrder sortOrder() const;

    void enterField(QLineEdit *field);
    void leaveField(QLineEdit *field);
    void leaveTicker();
    void leaveDato();
    // Antall or Kurs left: the brokerage when it is empty or was computed, then the amounts.
    void fillBrokerage();
    void chooseTicker(const QString &symbol);
    void fillFromRegister(const QString &symbol);
    void refreshAmounts();
    void refreshBalance();
    void putTodayInDato();
    void setOriginalValues();
    void recomputeRest();
    void askResetRest();

    QLineEdit *m_transnummer = nullptr;
    QLineEdit *m_ticker = nullptr;
    QComboBox *m_tickerCombo = nullptr;
    QLineEdit *m_navn = nullptr;
    QLineEdit *m_antall = nullptr;
    QLineEdit *m_kurs = nullptr;
    QLineEdit *m_kurtasje = nullptr;
    QLineEdit *m_dato = nullptr;
    QPushButton *m_cmdDato = nullptr;
    QLineEdit *m_beløp = nullptr;
    QLineEdit *m_rest = nullptr;
    QLineEdit *m_typeKjøp = nullptr;
    QLineEdit *m_originalStr = nullptr;
    QLineEdit *m_maxBeløp = nullptr;
    QCheckBox *m_beregn = nullptr;
    QRadioButton *m_sorterTicker = nullptr;
    QRadioButton *m_sorterRegistrert = nullptr;
    QRadioButton *m_sorterDato = nullptr;

    // The lot's number as it is stored; empty for a new lot.
    QString GammeltTransnummer;
    // Original values typed with knappOriginal and not yet saved.
    OriginalValues VentendeOriginalverdier;
    // The symbol as it stood when the user entered Ticker.
    QString m_tickerOnEntry;
    // Kurtasje holds a brokerage computed from the quantity and price, not one the user typed.
    bool m_kurtasjeComputed = false;
    FieldBehaviour *m_fieldBehaviour = nullptr;
};
