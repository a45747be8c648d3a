#pragma once

#include "shell/RecordFormBase.h"
#include "lots/SaleExecution.h"

#include <optional>

class FieldBehaviour;
class LotListGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Prompter;
class Session;

// The sale window "Salg av aksjer": a sale typed with its totals, the symbol's open lots in the
// grid Liste with the first-in-first-out allocation (changed lot by lot with a click in
// "Solgt"), executed on save; stored sale rows browsed, opened for change and replaced by the
// changed sale in one write; dividend rows changed in place.
class frmSalg : public RecordFormBase {
    Q_OBJECT
public:
    explicit frmSalg(frmMain &main, QWidget *parent = nullptr);

    void NewRecord() override;
    void EditRecord() override;
    void SaveRecord(bool askUser) override;
    QString LagreRecord(bool askUser) override;
    void DeleteRecord() override;
    bool RecordChanged() override;
    void LockRecords(bool lock) override;
    void UpdateCurrentRecord() override;
    void SeekRecord() override;
    void ViewRecords() override;
    bool AvsluttetRecord() override;
    bool FinishBeforeExit() override;
    void CopyGrid() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLineEdit *addField(const QString &name, int maxLength);
    QLabel *addLabel(const QString &name);
    void buildLayout();
    void setupListe();

    SaleForm form() const;
    void showForm(const SaleForm &form);
    double number(const QLineEdit *field) const;
    bool hasCurrent() const;
    // A stored sale opened for change: its totals are on screen, the lots are listed as if it
    // were undone, and it is replaced only when the change is executed.
    bool openForChange() const { return m_opened.has_value(); }

    // Empties the window for a new sale (what NewRecord does once nothing is left open).
    void clearWindow();
    // Before the shown sale is dropped: a sale open for change is finished first, so that it
    // is executed again rather than lost. False when the user stays with it.
    bool settleOpenSale();
    // What a save or an execution reported: the window cleared after a sale, messages shown,
    // the list built again when it no longer matched the lots. Returns a refusal's text.
    QString applyResult(const SaleResult &result);
    // Leaves a sale opened for change as it is stored and empties the window.
    bool dropOpenedSale();
    SaleResult execute(const SaleForm &sale, bool newSale);

    // VisKjøpsliste: the symbol's open lots with the allocation of Antall, into the grid.
    void VisKjøpsliste();
    void clearListe();
    void showListe();
    void BeregnSnittkost();
    void OppdaterSalgsfelt();
    void refreshMaxBeløp();
    // After Antall, Kurs or the allocation changed: the brokerage filled in when it is empty or
    // was computed, the average cost and the computed labels.
    void afterQuantity();
    void fillKurtasje();
    // A dividend row is on screen: it draws on no lot and carries no brokerage of its own.
    bool dividendRowShown() const;
    // A click in the "Solgt" cell of a lot: the quantity to take from it is asked for.
    void askSolgt(std::size_t lot);

    void enterField(QLineEdit *field);
    void leaveField(QLineEdit *field);
    void leaveTicker();
    void leaveAntall();
    void leaveKurs();
    void leaveDato();
    void chooseTicker(const QString &symbol);
    void fromRegister(const QString &symbol);
    void cmdDatoClicked();

    QLineEdit *m_transnummer = nullptr;
    QLineEdit *m_ticker = nullptr;
    QComboBox *m_tickerCombo = nullptr;
    QLineEdit *m_navn = nullptr;
    QLineEdit *m_kurs = nullptr;
    QLineEdit *m_antall = nullptr;
    QLineEdit *m_kurtasje = nullptr;
    QLineEdit *m_dato = nullptr;
    QPushButton *m_cmdDato = nullptr;
    QLabel *m_beløp = nullptr;
    QLabel *m_kalkulert = nullptr;
    QLabel *m_balanse = nullptr;
    QLabel *m_maxBeløp = nullptr;
    QLabel *m_resultat = nullptr;
    QLabel *m_typeSalg = nullptr;
    QLabel *m_maxAntall = nullptr;
    QLabel *m_kjøpekurs = nullptr;
    QLabel *m_transnummerKjøp = nullptr;
    QLabel *m_kurtasjeKjøp = nullptr;
    QLabel *m_datoKjøp = nullptr;
    QCheckBox *m_beregn = nullptr;
    LotListGrid *m_liste = nullptr;
    QRadioButton *m_sorterDato = nullptr;
    QRadioButton *m_sorterRegistrert = nullptr;
    QRadioButton *m_sorterTicker = nullptr;

    // The fields typed in, in screen order.
    QList<QLineEdit *> m_fields;
    FieldBehaviour *m_fieldBehaviour = nullptr;

    // The sale may be typed in: a new sale, one opened for change, or a row not matched to lots.
    bool Ubundet = true;
    // The list has been built for the symbol shown.
    bool ListeAktiv = false;
    // The first-in-first-out average cost per share of Antall; none while it cannot be known.
    std::optional<double> Snittkost;
    // The number of the sale opened for change, empty otherwise.
    QString GammeltTransnummer;
    // The open lots of the symbol with the quantity taken from each, the symbol they are of and
    // the sale date they were listed for.
    LotList m_list;
    QString m_listTicker;
    QDate m_listDate;
    double MaxAntall = 0;

    // The stored row on screen, for RecordChanged; none for a new sale.
    std::optional<SaleForm> m_shown;
    // The totals of a sale opened for change, as they were when its execution was undone.
    std::optional<SaleForm> m_opened;

    // Kurtasje holds a brokerage computed from the quantity and price, not one the user typed.
    bool m_kurtasjeComputed = false;

    // The texts of Antall and Ticker when the focus entered them.
    QString AntallOnEntry;
    QString TickerOnEntry;
};
