#pragma once

#include "lots/CorporateActions.h"
#include "shell/RecordWindow.h"

#include <QWidget>

class FieldBehaviour;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class frmMain;

// The corporate-actions window: one split or price adjustment, merger, demerger or bonus issue
// at a date, applied to every lot of the symbol held at that date; the undo of an event; and
// the relinking of all sales to lots. A form filled in and executed, never browsed.
class frmSplitt : public QWidget, public RecordWindow {
    Q_OBJECT
public:
    explicit frmSplitt(frmMain &main, QWidget *parent = nullptr);

    bool ShowsRecordToolbar() const override { return false; }
    // Each activation starts a fresh action.
    void Activated() override;
    void PrintWindow() override;

    void AngreJustering();
    void LinkSalgKjøp();

private:
    struct Option {
        ActionKind kind;
        QRadioButton *button = nullptr;
        QLineEdit *ticker1 = nullptr;
        QLineEdit *ticker2 = nullptr;
        QLineEdit *faktor1 = nullptr;
        QLineEdit *faktor2 = nullptr;
        QLineEdit *nyTicker1 = nullptr;
        QLineEdit *nyTicker2 = nullptr;
    };

    QLineEdit *addField(const QString &name, int maxLength);
    QWidget *tickerWithList(QLineEdit *ticker);
    const Option &chosen() const;
    ActionForm form() const;
    // The window's field behind a field name of the core's refusals.
    QLineEdit *fieldOf(const QString &name) const;
    // Clears the fields that activating the window clears; after an execution also the bonus
    // issue's own.
    void clearForm(bool everything);
    void enterField(QLineEdit *field);
    void leaveField(QLineEdit *field);
    void leaveTicker(QLineEdit *field);
    void chooseTicker(QLineEdit *field, const QString &symbol);
    void utfør();

    frmMain &m_main;
    QLineEdit *m_dato = nullptr;
    QLineEdit *m_navn = nullptr;
    Option m_options[4];
    QList<QLineEdit *> m_tickers;
    QList<QLineEdit *> m_newTickers;
    QPushButton *m_avbryt = nullptr;
    FieldBehaviour *m_fieldBehaviour = nullptr;
};
