#pragma once

#include "printing/PrintRules.h"
#include "reports/Reports.h"
#include "shell/RecordWindow.h"

#include <QWidget>
#include <optional>

class QActionGroup;
class QLabel;
class QMenu;
class QPrinter;
class QTableWidget;
class frmMain;

// The report window: one report at a time, a header block (title, investor, today, period)
// above the grid of the report's cells. The core builds the grid; this window asks for it,
// shows it, and offers the period, copying, zoom and saving the grid as a file.
class frmRapport : public QWidget, public RecordWindow, public ReportBuilder {
    Q_OBJECT
public:
    explicit frmRapport(frmMain &main, QWidget *parent = nullptr);

    bool ShowsRecordToolbar() const override { return false; }
    // Builds the report the main window's report menu requested, once per request.
    void Activated() override;
    // Builds the report CurrentReportName names over the settings' period; for the tax summary,
    // runs it.
    void LagRapport() override;
    // The tax summary: asks the tax year, builds the two tax reports, and shows their figures
    // in the summary form while this window waits hidden. A failure is said in a message.
    void runTaxSummary();
    // Copies the selected cells, with the column titles when the user wants them.
    void CopyGrid() override;

    // The report last built, as the grid shows it.
    const ReportGrid &report() const { return m_report; }
    double zoom() const { return m_zoom; }
    void setZoom(double factor);

    // "&Periode...": asks both dates, saves them in the settings and builds the report again.
    void askPeriod();
    // "&Kriterier": the two patterns of "Kjøp/Salgs Liste", or the criteria window, after whose
    // "&OK" the report is built again.
    void askCriteria();
    // "Lagre som fil...": the grid as a text file for a spreadsheet.
    void saveAsFile();
    // The "S" button: the sum of the selected cells; with Ctrl held, added to the sum shown.
    void sumSelection(bool addToShown);
    // "Forklaring" (also a double click on a line): how the amounts of the current line of
    // "Detaljert til Selvangivelse" came about, in a dialog of its own. Disabled elsewhere.
    void explainCurrentLine();

    // Shows a report the core built elsewhere, under the header of the settings.
    void showReport(const ReportGrid &report);

    // The main window's print command: the report in the printer's own orientation, without
    // the sum box; a failure asks whether to try again.
    void PrintWindow() override;
    // "&Skriv ut": the print dialog, then the report in the orientation "&Retning" gives.
    void printFromMenu();
    // "&Utskriftsformat...": the page setup of the program's printer.
    void pageSetup();
    // The rule of "&Retning"; portrait and landscape set the program's printer at once.
    void setOrientationRule(OrientationRule rule);
    // The orientation the rule gives for the report shown; nullopt keeps the printer's own.
    std::optional<QPageLayout::Orientation> chosenOrientation() const;
    // Prints the window as it stands through the grid printing, with the print settings of
    // the session. Throws PrintError.
    void printReport(QPrinter &printer, std::optional<QPageLayout::Orientation> orientation);

protected:
    // A resize of the grid shares its width out again. A left press on a cell shows its text in
    // the pop-up box; a release or another button hides it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildPrintMenu(QMenu &menu);
    void requestFromOwnMenu(const QString &name);
    void readHeader();
    void showPeriodLabels();
    void showReportCells();
    void showGrid();
    void clearGrid();
    void fitColumns();
    void showCellText(const QPoint &viewportPosition);
    // The tax line of the current grid row; null off the detail report's data lines.
    const TaxLine *currentTaxLine() const;
    void updateExplanationCommand();

    frmMain &m_main;
    ReportGrid m_report;
    TradeListFilter m_tradeList;
    double m_zoom = 1;

    QMenu *m_rapportMenu = nullptr;
    QActionGroup *m_zoomGroup = nullptr;
    QAction *m_forklaring = nullptr;
    QActionGroup *m_orientationGroup = nullptr;
    OrientationRule m_orientationRule = OrientationRule::ControlPanel;
    QLabel *m_tittel = nullptr;
    QLabel *m_firmanavn = nullptr;
    QLabel *m_logo = nullptr;
    QLabel *m_datoTxt = nullptr;
    QLabel *m_dato = nullptr;
    QLabel *m_fra = nullptr;
    QLabel *m_datoStart = nullptr;
    QLabel *m_til = nullptr;
    QLabel *m_datoSlutt = nullptr;
    QLabel *m_utvalg = nullptr;
    QLabel *m_summen = nullptr;
    QLabel *m_hjelp = nullptr;
    QTableWidget *m_tabell = nullptr;
};
