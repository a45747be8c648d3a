#pragma once

#include "shell/RecordFormBase.h"
#include "transactions/CashLedger.h"

class FieldBehaviour;
class QComboBox;
class QLineEdit;

// The cash ledger window: manual cash entries typed, browsed, sought, changed and deleted,
// with the balance of the whole ledger. Entries written by purchases, sales and dividends
// keep their date and symbol here.
class frmTransaksjon : public RecordFormBase {
    Q_OBJECT
public:
    explicit frmTransaksjon(frmMain &main, QWidget *parent = nullptr);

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

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLineEdit *addField(const QString &name, int maxLength = 0);
    QLineEdit *addReadOnly(const QString &name);
    CashEntryForm form() const;
    // Whether an entry of the set is on screen (not a new entry).
    bool hasCurrent() const;
    // Whether the entry on screen was written by a purchase, a sale or a dividend.
    bool showsAutomaticEntry() const;
    void enterField(QLineEdit *field);
    void leaveField(QLineEdit *field);
    void leaveTicker();
    void leaveDato();
    void chooseTicker(const QString &symbol);
    void refreshBalance();
    QString securityName(const QString &symbol) const;

    QLineEdit *m_transnummer = nullptr;
    QLineEdit *m_ticker = nullptr;
    QComboBox *m_tickerCombo = nullptr;
    QLineEdit *m_navn = nullptr;
    QLineEdit *m_dato = nullptr;
    QLineEdit *m_beløp = nullptr;
    QLineEdit *m_transType = nullptr;
    QLineEdit *m_balanse = nullptr;
    // The entry on screen as it is stored; empty for a new entry.
    CashEntryForm m_shown;
    FieldBehaviour *m_fieldBehaviour = nullptr;
};
