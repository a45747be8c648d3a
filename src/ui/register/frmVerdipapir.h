#pragma once

#include "register/Register.h"
#include "shell/RecordFormBase.h"

#include <QHash>

class FieldBehaviour;
class QCheckBox;
class QGroupBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class Prompter;
class Session;
class TickerCombo;

// The securities register "Vedlikehold Verdipapir": one security at a time with its price,
// tax values, RISK history and live-price link, browsed and kept through the record commands.
class frmVerdipapir : public RecordFormBase {
    Q_OBJECT
public:
    explicit frmVerdipapir(frmMain &main, QWidget *parent = nullptr);

    void NewRecord() override;
    void SaveRecord(bool askUser) override;
    QString LagreRecord(bool askUser) override;
    void DeleteRecord() override;
    bool RecordChanged() override;
    void LockRecords(bool lock) override;
    void UpdateCurrentRecord() override;
    void SeekRecord() override;
    void ViewRecords() override;

    // Fills the RISK list from the history of the record on screen and shows it.
    void RefreshRiskList();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // How a field reacts when the focus enters and leaves it, besides the number fields'
    // formats.
    enum class FieldRule { Text, Ticker, Kurs, KursDato, Riskdato };

    QLineEdit *addLine(const QString &name, int maxLength, FieldRule rule);
    void addField(QWidget *field, FieldRule rule);
    QGroupBox *buildGeneral();
    QGroupBox *buildTax();
    QGroupBox *buildRisk();
    QGroupBox *buildLink();

    RegisterRecord form() const;
    void showForm(const RegisterRecord &record);
    void setTicker(const QString &text);

    void enterField(QLineEdit *field);
    void leaveField(QLineEdit *field);
    void leaveTicker();
    void jumpToTicker(const QString &text);
    void renameTicker(const QString &text);
    void leaveKurs();

    void chooseTicker(const QString &symbol);
    void chooseShareType(const QString &shareType);
    void chooseLinkType(const QString &linkType);
    void applyLinkToAll();
    void insertRisk();
    void deleteRisk();
    void setOmregnetShare(double share);

    TickerCombo *m_ticker = nullptr;
    QLineEdit *m_beskrivelse = nullptr;
    QLineEdit *m_foretagsnummer = nullptr;
    QLineEdit *m_isin = nullptr;
    QComboBox *m_aksjetype = nullptr;
    QLineEdit *m_skattKode = nullptr;
    QLineEdit *m_kurs = nullptr;
    QLineEdit *m_kursDato = nullptr;
    QCheckBox *m_alfabetisk = nullptr;
    QPushButton *m_oppdaterTickers = nullptr;
    QLineEdit *m_årskurs = nullptr;
    QLineEdit *m_fjor = nullptr;
    QLineEdit *m_omregnet = nullptr;
    QLineEdit *m_pålydende = nullptr;
    QLineEdit *m_riskbeløp = nullptr;
    QLineEdit *m_riskdato = nullptr;
    QListWidget *m_riskListe = nullptr;
    QLabel *m_riskHistorie = nullptr;
    QLineEdit *m_linkType = nullptr;
    QComboBox *m_ddeCombo = nullptr;
    QLineEdit *m_linkString = nullptr;

    FieldBehaviour *m_fieldBehaviour = nullptr;
    // The rule of each field, by the line edit typed into.
    QHash<QLineEdit *, FieldRule> m_rules;

    // The symbol and the price as they stood when the focus entered their fields.
    QString TickerOnEntry;
    QString KursOnEntry;
};
