#pragma once

#include "reports/TaxSummary.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QLineEdit;
class frmMain;

// The tax summary: the year's figures for the share form and the tax return on one portrait
// page, with the taxes they lead to. The core computes every figure; this window shows them.
class frmSkatt : public QWidget {
    Q_OBJECT
public:
    explicit frmSkatt(frmMain &main, QWidget *parent = nullptr);

    // Fills the form with the figures and the investor's name from the settings.
    void showFigures(const TaxSummaryFigures &figures);

    // The size of the printed page the form is laid out for.
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    // Closing turns back to the report window and its last report.
    void closeEvent(QCloseEvent *event) override;

private:
    QLineEdit *addField(const QString &name);

    frmMain &m_main;
    QLabel *m_firmanavn = nullptr;
    QLabel *m_nettoTxt = nullptr;
    QHash<QString, QLineEdit *> m_fields;
    bool m_placed = false;
};
