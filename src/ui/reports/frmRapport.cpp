/*
 * The report window of the program: it builds a report grid through the core's LagRapport from the
 * session's current report name and stored period, and shows it in a read-only table under a
 * header of company name, logo, today's date and period labels. Control comes in through Activated
 * when the session has asked for a new report, or through the window's own menus; each path sets
 * session.CurrentReportName and calls LagRapport, which either shows the built grid or hands names
 * it does not build to runTaxSummary. m_report holds the grid last shown, with row 0 the column
 * titles, and copying, summing, saving, explanations and printing all read it. The constructor
 * must build the layout and menus before setZoom, which uses the zoom action group.
 */
#include "reports/frmRapport.h"

#include "data/Conversions.h"
#include "data/Format.h"
#include "printing/GridPrinter.h"
#include "printing/PrintPage.h"
#include "reports/ExplanationDialog.h"
#include "reports/GridFile.h"
#include "reports/TaxReport.h"
#include "reports/TaxSummary.h"
#include "reports/frmAar.h"
#include "reports/frmCriteria.h"
#include "reports/frmSkatt.h"
#include "settings/Session.h"
#include "settings/Settings.h"
#include "shell/CommandSteps.h"
#include "shell/frmMain.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPixmap>
#include <QPrintDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Rapport");
const QString kFontFamily = QStringLiteral("Times New Roman");
constexpr double kBaseFontSize = 8;
constexpr double kTitleFontSize = 14;

const Question kCopyTitlesQuestion{QStringLiteral("report.copyTitles"), QuestionKind::Choice,
                                   QStringLiteral("Do you want to copy the column titles to?"), Buttons::YesNo,
                                   QStringLiteral("Copy Table")};
// The period questions are shown with the stored start and end dates as default text, in the short
// day/month/year form askPeriod builds.
const Question kPeriodStartQuestion{QStringLiteral("report.periodStart"), QuestionKind::Input,
                                    QStringLiteral("Startdato for Rapport :"), Buttons::Ok,
                                    QStringLiteral("Rapportverdi")};
const Question kPeriodEndQuestion{QStringLiteral("report.periodEnd"), QuestionKind::Input,
                                  QStringLiteral("Sluttdato for Rapport :"), Buttons::Ok,
                                  QStringLiteral("Rapportverdi")};
const Question kTickerPatternQuestion{QStringLiteral("report.tickerPattern"), QuestionKind::Input,
                                      QStringLiteral("Hvilken aksje vil du ha med i rapporten:"), Buttons::Ok};
const Question kTransPatternQuestion{QStringLiteral("report.transPattern"), QuestionKind::Input,
                                     QStringLiteral("Hvilke transnummer vil du ha med i rapporten:"), Buttons::Ok};
const QString kNotADateMessage = QStringLiteral("«%1» er ingen dato.");
// askPeriod's sibling for printing: PrintWindow fills %1 with the PrintError message, and a Yes
// answer prints again.
const Question kPrintProblemQuestion{QStringLiteral("report.printRetry"), QuestionKind::Warning,
                                     QStringLiteral("There was a printing problem with your printer (%1).") +
                                         QLatin1Char('\n') + QStringLiteral("Retry ?"),
                                     Buttons::YesNo, QStringLiteral("Error printing")};
const QString kPrintFailedMessage = QStringLiteral("%1 in print of window.");

// The orientation rules of "&Retning", in menu order.
const struct {
    // The menu text with its mnemonic, kept as UTF-8 and converted when the action is made.
    const char *caption;
    const char *name;
    // Stored as an int in the action's data, so setOrientationRule can check the item that matches
    // the rule.
    OrientationRule rule;
} kOrientationItems[] = {
    {"&Automatisk", "menyAutomatisk", OrientationRule::Automatic},
    {"&Kontrollpanel styrt", "menyKontrollpanel", OrientationRule::ControlPanel},
    {"&Stående", "menyStående", OrientationRule::Portrait},
    {"&Liggende", "menyLiggende", OrientationRule::Landscape},
};

// The reports of the window's own "&Aktuell" menu; "Utbytte" keeps its old caption.
const struct {
    const char *caption;
    // A reference to the report's name; buildMenus copies it into a QString before capturing it.
    const QString &report;
} kOwnReports[] = {
    {"&Verdipapirer", report::Verdipapirer},
    {"&Aksjeoversikt", report::Aksjeoversikt},
    {"&Urealisert Gevinst", report::UrealisertGevinst},
    {"&Realisert Gevinst", report::RealisertGevinst},
    {"U&tbytte Gevinst", report::Utbytte},
    {"&Detaljert til Selvangivelse", report::DetaljertTilSelvangivelse},
};

// Each factor becomes a checkable "%" item, e.g. 0.6 is shown as "60%"; 1.0 is the one the
// constructor and Activated select.
constexpr double kZoomFactors[] = {0.6, 0.8, 1.0, 1.2, 1.4};

// These two reports need a tax year before they are built; Activated asks for it and drops the
// request when the question is cancelled.
bool asksTaxYear(const QString &name)
{
    return name == report::LatentResultat || name == report::DetaljertTilSelvangivelse;
}

// Gives each header label an object name, the same way the sum button is later found by name in
// PrintWindow.
QLabel *headerLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

} // namespace

// Sets up the header labels, the grid, the sum button, the cell pop-up, the menus and the
// shortcuts, and ends at 100 % zoom.
frmRapport::frmRapport(frmMain &main, QWidget *parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("frmRapport"));
    setWindowTitle(kCaption);

    m_tittel = headerLabel(QStringLiteral("RapportTittel"), this);
    m_firmanavn = headerLabel(QStringLiteral("Firmanavn"), this);
    m_logo = headerLabel(QStringLiteral("bmpFirmalogo"), this);
    m_datoTxt = headerLabel(QStringLiteral("Datotxt"), this);
    m_datoTxt->setText(QStringLiteral("Dato :"));
    m_dato = headerLabel(QStringLiteral("Dato"), this);
    m_fra = headerLabel(QStringLiteral("Fra"), this);
    m_fra->setText(QStringLiteral("Utvalg fra"));
    m_datoStart = headerLabel(QStringLiteral("Dato_Start"), this);
    m_til = headerLabel(QStringLiteral("Til"), this);
    m_til->setText(QStringLiteral("Til"));
    m_datoSlutt = headerLabel(QStringLiteral("Dato_Slutt"), this);
    // The selection is printed with the report, not shown on screen.
    m_utvalg = headerLabel(QStringLiteral("Utvalg"), this);
    m_utvalg->hide();

    m_tabell = new QTableWidget(this);
    m_tabell->setObjectName(QStringLiteral("Tabell"));
    // The grid only shows the report; no cell can be edited.
    m_tabell->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabell->verticalHeader()->hide();
    m_tabell->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_tabell->setWordWrap(true);
    // The size the grid's rows print in, whatever the zoom on screen.
    m_tabell->setProperty(kTagProperty, QString::number(kBaseFontSize));

    auto *knappSum = new QPushButton(QStringLiteral("S"), this);
    knappSum->setObjectName(QStringLiteral("knappSum"));
    // Twice the font height wide, enough for the single letter without a wide button.
    knappSum->setFixedWidth(knappSum->fontMetrics().height() * 2);
    connect(knappSum, &QPushButton::clicked, this, [this] {
        // Holding Ctrl while clicking adds the selection to the sum already shown instead of
        // starting from zero.
        sumSelection(QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
    });
    m_summen = headerLabel(QStringLiteral("Summen"), this);

    // The pop-up box that shows a cell's whole text while the mouse button is held on it.
    m_hjelp = headerLabel(QStringLiteral("Hjelp"), this);
    m_hjelp->setFrameShape(QFrame::Box);
    m_hjelp->setAutoFillBackground(true);
    m_hjelp->setBackgroundRole(QPalette::ToolTipBase);
    m_hjelp->setForegroundRole(QPalette::ToolTipText);
    m_hjelp->setMargin(2);
    m_hjelp->hide();
    // The viewport's events go through eventFilter, which shows and hides the pop-up and refits
    // the columns.
    m_tabell->viewport()->installEventFilter(this);
    // The "&Forklaring" command follows the current row, enabled only where a tax line lies behind
    // it.
    connect(m_tabell, &QTableWidget::currentCellChanged, this, &frmRapport::updateExplanationCommand);
    connect(m_tabell, &QTableWidget::cellDoubleClicked, this, &frmRapport::explainCurrentLine);

    // The logo spans rows 0 and 1 at the left, title and company name span columns 1 to 4, the
    // date and period labels sit in columns 5 and 6, and the sum button and result are on row 2;
    // column 4 stretches, pushing the dates to the right edge.
    auto *header = new QGridLayout;
    header->addWidget(m_logo, 0, 0, 2, 1);
    header->addWidget(m_tittel, 0, 1, 1, 4);
    header->addWidget(m_datoTxt, 0, 5, Qt::AlignRight);
    header->addWidget(m_dato, 0, 6);
    header->addWidget(m_firmanavn, 1, 1, 1, 4);
    header->addWidget(m_fra, 1, 5, Qt::AlignRight);
    header->addWidget(m_datoStart, 1, 6);
    header->addWidget(m_til, 2, 5, Qt::AlignRight);
    header->addWidget(m_datoSlutt, 2, 6);
    header->addWidget(knappSum, 2, 0);
    header->addWidget(m_summen, 2, 1);
    header->setColumnStretch(4, 1);

    auto *layout = new QVBoxLayout(this);
    // buildMenus needs the layout made on the line before, since it puts the menu bar into
    // layout(), and it must run before setZoom, which checks the zoom items it creates.
    buildMenus();
    layout->addLayout(header);
    layout->addWidget(m_tabell, 1);

    // Esc asks the generation to stop; the core asks whether it really should.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut works while focus is anywhere in this window, the grid included.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    // Only a flag is set here; the running generation reads it.
    connect(escape, &QShortcut::activated, this, [this] { m_main.session().BreakRequested = true; });
    auto *copyKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert), this);
    copyKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(copyKey, &QShortcut::activated, this, &frmRapport::CopyGrid);

    // Selects the "100%" item and sets every font at its base size.
    setZoom(1);
}

void frmRapport::buildMenus()
{
    auto *bar = new QMenuBar(this);
    // Keeps the menu bar inside this window instead of the platform's global menu bar.
    bar->setNativeMenuBar(false);
    layout()->setMenuBar(bar);

    m_rapportMenu = bar->addMenu(QStringLiteral("&Rapport"));
    m_rapportMenu->setObjectName(QStringLiteral("Rapport"));
    QMenu *aktuell = m_rapportMenu->addMenu(QStringLiteral("&Aktuell"));
    for (const auto &own : kOwnReports) {
        // The referenced name is copied so each lambda owns its report name.
        const QString name = own.report;
        aktuell->addAction(QString::fromUtf8(own.caption), this, [this, name] { requestFromOwnMenu(name); });
    }
    m_rapportMenu->addAction(QStringLiteral("&Latent Resultat"), this, [this] {
        // Opens the year form over this window with Activated as its callback, then builds the
        // report with the name just set.
        m_main.session().CurrentReportName = report::LatentResultat;
        frmAar::showOver(this, m_main.session(), [this] { Activated(); });
        LagRapport();
    });
    m_rapportMenu->addAction(QStringLiteral("Skatteoppsummering"), this, &frmRapport::runTaxSummary)
        ->setObjectName(QStringLiteral("Skatteoppsummering"));
    m_rapportMenu->addAction(QStringLiteral("&Kriterier"), this, &frmRapport::askCriteria);
    m_rapportMenu->addAction(QStringLiteral("&Periode..."), this, &frmRapport::askPeriod);
    m_rapportMenu->addSeparator();
    buildPrintMenu(*m_rapportMenu);
    m_rapportMenu->addSeparator();
    // "&Hovedmeny" closes this window and returns to the main window.
    m_rapportMenu->addAction(QStringLiteral("&Hovedmeny"), this, [this] { frmMain::closeChildWindow(this); });

    QMenu *tabell = bar->addMenu(QStringLiteral("&Tabell"));
    // Ctrl+C belongs to the main window's "Kopier", which copies the grid of this window.
    tabell->addAction(QStringLiteral("&Kopier"), this, &frmRapport::CopyGrid);
    QMenu *størrelse = tabell->addMenu(QStringLiteral("St&ørrelse"));
    // QActionGroup is exclusive by default, so only one size is checked at a time.
    m_zoomGroup = new QActionGroup(this);
    for (const double factor : kZoomFactors) {
        QAction *action = størrelse->addAction(QStringLiteral("%1%").arg(qRound(factor * 100)), this,
                                               [this, factor] { setZoom(factor); });
        action->setCheckable(true);
        // setZoom finds the item to check by comparing this data with the factor it is given.
        action->setData(factor);
        m_zoomGroup->addAction(action);
    }
    tabell->addAction(QStringLiteral("Lagre som fil..."), this, &frmRapport::saveAsFile);
    tabell->addSeparator();
    m_forklaring = tabell->addAction(QStringLiteral("&Forklaring"), this, &frmRapport::explainCurrentLine);
    m_forklaring->setObjectName(QStringLiteral("menyForklaring"));
    // Disabled until a current row maps to a tax line.
    m_forklaring->setEnabled(false);
}

void frmRapport::buildPrintMenu(QMenu &menu)
{
    menu.addAction(QStringLiteral("&Skriv ut"), this, &frmRapport::printFromMenu)
        ->setObjectName(QStringLiteral("utskriftmeny"));
    menu.addAction(QStringLiteral("&Utskriftsformat..."), this, &frmRapport::pageSetup)
        ->setObjectName(QStringLiteral("Utskriftsformat"));
    QMenu *retning = menu.addMenu(QStringLiteral("&Retning"));
    m_orientationGroup = new QActionGroup(this);
    for (const auto &item : kOrientationItems) {
        const OrientationRule rule = item.rule;
        QAction *action = retning->addAction(QString::fromUtf8(item.caption), this,
                                             [this, rule] { setOrientationRule(rule); });
        action->setObjectName(QString::fromUtf8(item.name));
        action->setCheckable(true);
        action->setData(int(rule));
        // The first check follows the rule the window holds when the menu is built.
        action->setChecked(rule == m_orientationRule);
        m_orientationGroup->addAction(action);
    }
}

// Runs only while the session flags a new report request; the scope guard clears that flag on
// every return, the cancelled tax-year question included, so a later activation does not build the
// report again.
void frmRapport::Activated()
{
    Session &session = m_main.session();
    if (!session.NewReportRequested)
        return;
    const auto requestDone = qScopeGuard([&session] { session.NewReportRequested = false; });
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->showMaximized();
    // A cancelled tax-year question cancels the request.
    if (asksTaxYear(session.CurrentReportName) && !AskTaxYear(session))
        return;
    // A new request shows the header afresh and resets the zoom to 100 % before building.
    readHeader();
    setZoom(1);
    LagRapport();
}

void frmRapport::requestFromOwnMenu(const QString &name)
{
    m_main.session().CurrentReportName = name;
    // The title changes at once; LagRapport sets it again from the session.
    m_tittel->setText(name);
    LagRapport();
}

// Takes the company name and logo from the settings form and today's date in the session's
// notation.
void frmRapport::readHeader()
{
    Session &session = m_main.session();
    const SettingsForm settings = ReadSettingsForm(session);
    m_firmanavn->setText(settings.Firmanavn);
    // Cleared first, so a logo removed from the settings, a missing file or an unreadable image
    // leaves no old picture behind.
    m_logo->clear();
    if (!settings.FirmaLogo.isEmpty() && QFile::exists(settings.FirmaLogo)) {
        const QPixmap logo(settings.FirmaLogo);
        if (!logo.isNull())
            m_logo->setPixmap(logo.scaledToHeight(48, Qt::SmoothTransformation));
    }
    m_dato->setText(DateText(session.today(), session.notation));
}

// Builds the session's current report into m_report; an empty name falls back to RealisertGevinst,
// and names not built here go to runTaxSummary. The "&Rapport" menu stays disabled while building
// and the scope guard enables it again on every return; a thrown error clears the status, is shown
// to the user and leaves the old grid.
void frmRapport::LagRapport()
{
    Session &session = m_main.session();
    if (session.CurrentReportName.isEmpty())
        session.CurrentReportName = report::RealisertGevinst;
    const QString name = session.CurrentReportName;
    m_tittel->setText(name);
    if (!IsBuiltReport(name)) {
        runTaxSummary();
        return;
    }

    // An export runs without the window's activation, which reads the header.
    if (session.AkeliusMode)
        readHeader();
    m_rapportMenu->setEnabled(false);
    const auto menuBack = qScopeGuard([this] { m_rapportMenu->setEnabled(true); });
    ReportGrid built;
    try {
        WaitCursor wait;
        // m_tradeList carries the ticker and transaction patterns that askCriteria sets for the
        // trade list.
        built = ::LagRapport(session, ReportPeriodFromSettings(session), m_tradeList);
    } catch (const std::exception &error) {
        m_main.prompter().status({});
        m_main.prompter().inform(ErrorText(error));
        return;
    }
    // A question of the export was cancelled: the report shown stays.
    if (built.cancelled) {
        // The session's name goes back only when a report was shown; with none, the requested name
        // stays.
        if (!m_report.name.isEmpty())
            session.CurrentReportName = m_report.name;
        m_tittel->setText(m_report.name);
        return;
    }
    // Only a finished build replaces the report; the name was read before the build, so the title
    // uses the session's name as it stands after it.
    m_report = std::move(built);
    m_tittel->setText(session.CurrentReportName);
    showReportCells();
    // The wide tax report takes the whole main window when it is done, also when the Akelius
    // export opened this window without the activation that maximizes it.
    if (m_report.complete && name == report::DetaljertTilSelvangivelse)
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            frame->showMaximized();
    // The empty grid is shown first, then the message.
    if (m_report.noRecords)
        m_main.prompter().inform(kNoRecordsMessage);
}

// Computes the tax summary figures and hands them to the frmSkatt form; this window then shows
// only the title "Skatteoppsummering" over an empty grid with the period labels hidden, both after
// success and after an error.
void frmRapport::runTaxSummary()
{
    const auto showSummaryTitle = [this] {
        m_tittel->setText(report::Skatteoppsummering);
        clearGrid();
        for (QLabel *label : {m_fra, m_datoStart, m_til, m_datoSlutt})
            label->hide();
    };
    TaxSummaryFigures figures;
    try {
        // The menu is disabled inside the try, so the guard enables it again before a catch
        // handler runs.
        m_rapportMenu->setEnabled(false);
        const auto menuBack = qScopeGuard([this] { m_rapportMenu->setEnabled(true); });
        WaitCursor wait;
        figures = LagSkatteoppsummering(m_main.session());
    } catch (const std::exception &error) {
        showSummaryTitle();
        m_main.prompter().status({});
        m_main.prompter().inform(ErrorText(error));
        return;
    }
    // A cancelled tax-year question leaves the report shown as it was.
    if (figures.cancelled) {
        m_tittel->setText(m_report.name);
        return;
    }
    showSummaryTitle();
    // The form opens once the command that ran the summary is over: opening this window from
    // the main menu activates it after its first activation, which ran the summary.
    QTimer::singleShot(0, this, [this, figures] {
        try {
            auto *summary = qobject_cast<frmSkatt *>(m_main.openWindow(QStringLiteral("frmSkatt")));
            summary->showFigures(figures);
            // This window waits hidden behind the form until the form closes.
            if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
                frame->hide();
        } catch (const std::exception &error) {
            m_main.prompter().inform(ErrorText(error));
        }
    });
}

// Shows a grid built elsewhere, reading the header first as Activated does.
void frmRapport::showReport(const ReportGrid &report)
{
    readHeader();
    m_report = report;
    m_tittel->setText(report.name);
    showReportCells();
}

// The selection text is kept for the printout, then the period labels and the grid are shown.
void frmRapport::showReportCells()
{
    m_utvalg->setText(m_report.selection);
    showPeriodLabels();
    showGrid();
}

// Verdipapirer shows no period; UrealisertGevinst and Aksjeoversikt show only the end date,
// labelled "Til dato :"; every other report shows "Utvalg fra" start "Til" end. Both dates are
// formatted either way, with the day, month name and full year.
void frmRapport::showPeriodLabels()
{
    const QString &name = m_report.name;
    const bool anyPeriod = name != report::Verdipapirer;
    const bool onlyEnd = name == report::UrealisertGevinst || name == report::Aksjeoversikt;
    m_fra->setVisible(anyPeriod && !onlyEnd);
    m_datoStart->setVisible(anyPeriod && !onlyEnd);
    m_til->setVisible(anyPeriod);
    m_datoSlutt->setVisible(anyPeriod);
    m_til->setText(onlyEnd ? QStringLiteral("Til dato :") : QStringLiteral("Til"));
    const Notation &notation = m_main.session().notation;
    m_datoStart->setText(FormatDate(m_report.shownPeriod.start, kFormatDayMonthNameFullYear, notation));
    m_datoSlutt->setText(FormatDate(m_report.shownPeriod.end, kFormatDayMonthNameFullYear, notation));
}

// Resets m_report as well as the table, so copying titles, saving, summing and explanations find
// no old report.
void frmRapport::clearGrid()
{
    m_report = {};
    m_tabell->clear();
    m_tabell->setRowCount(0);
    m_tabell->setColumnCount(0);
    m_utvalg->clear();
    updateExplanationCommand();
}

// Row 0 of the report becomes the table header and rows 1 onward become table rows 0 onward; a
// report of five rows gives four table rows. Columns missing from rightAligned read as false and
// are left-aligned.
void frmRapport::showGrid()
{
    m_tabell->clear();
    const QStringList titles = m_report.rows.value(0);
    m_tabell->setColumnCount(int(titles.size()));
    m_tabell->setHorizontalHeaderLabels(titles);
    m_tabell->setRowCount(int(m_report.rows.size()) - 1);
    for (int row = 1; row < m_report.rows.size(); ++row) {
        const QStringList &cells = m_report.rows.at(row);
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells.at(column));
            const bool right = m_report.rightAligned.value(column);
            item->setTextAlignment(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
            m_tabell->setItem(row - 1, column, item);
        }
    }
    fitColumns();
    updateExplanationCommand();
}

// Shares the grid's visible width out by columns, then widens any column whose contents need more.
void frmRapport::fitColumns()
{
    const int columns = m_tabell->columnCount();
    if (columns == 0)
        return;
    // The grid's width is shared out in quarters of an equal share: a text column (symbol, name,
    // date) takes five, a number column three, so names have room and figures do not sprawl.
    // A column whose cells need more gets what they need.
    const auto quarters = [this](int column) { return m_report.rightAligned.value(column) ? 3 : 5; };
    int allQuarters = 0;
    for (int column = 0; column < columns; ++column)
        allQuarters += quarters(column);
    // Sizing to contents first makes columnWidth report what the cells need, which qMax below
    // keeps as a floor.
    m_tabell->resizeColumnsToContents();
    const double quarter = double(m_tabell->viewport()->width()) / allQuarters;
    for (int column = 0; column < columns; ++column)
        m_tabell->setColumnWidth(column, qMax(int(quarter * quarters(column)), m_tabell->columnWidth(column)));
}

// A left press on the viewport shows the pop-up of the cell under the mouse, any other button
// hides it, and the release hides it; each event is then passed on, so selection in the grid works
// as usual.
bool frmRapport::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tabell->viewport()) {
        // The grid's own width, which its layout sets after the window's resize event: a window
        // maximized again over another one would otherwise share out the width it had before.
        if (event->type() == QEvent::Resize)
            fitColumns();
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *press = static_cast<QMouseEvent *>(event);
            if (press->button() == Qt::LeftButton)
                showCellText(press->position().toPoint());
            else
                m_hjelp->hide();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_hjelp->hide();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Shows the whole text of the cell at the given viewport point in the pop-up, or hides the pop-up
// when no cell is there.
void frmRapport::showCellText(const QPoint &viewportPosition)
{
    const QTableWidgetItem *item = m_tabell->itemAt(viewportPosition);
    if (!item) {
        m_hjelp->hide();
        return;
    }
    // Two and a half columns wide and one line high, turned left or up where it would leave the window.
    const QSize size(int(2.5 * m_tabell->columnWidth(item->column())),
                     qMax(20, m_hjelp->fontMetrics().height() + 2 * m_hjelp->margin() + 2));
    // The pop-up is a child of this window, so the point is mapped from viewport to window
    // coordinates.
    QPoint at = m_tabell->viewport()->mapTo(this, viewportPosition);
    if (at.x() + size.width() > width())
        at.rx() -= size.width();
    if (at.y() + size.height() > height())
        at.ry() -= size.height();
    m_hjelp->setText(item->text());
    m_hjelp->setGeometry(QRect(at, size));
    m_hjelp->raise();
    m_hjelp->show();
}

// Scales every screen font by the factor: title 14, company name 12, date and period labels 10,
// grid, header and pop-up 8 points at 100 %; at 60 % the grid is 4.8 points. The grid's tag keeps
// the base size for printing.
void frmRapport::setZoom(double factor)
{
    m_zoom = factor;
    for (QAction *action : m_zoomGroup->actions())
        action->setChecked(qFuzzyCompare(action->data().toDouble(), factor));
    const auto font = [factor](double size, bool bold) {
        QFont f(kFontFamily);
        f.setPointSizeF(size * factor);
        f.setBold(bold);
        return f;
    };
    m_tittel->setFont(font(kTitleFontSize, true));
    m_firmanavn->setFont(font(kBaseFontSize * 1.5, true));
    for (QLabel *label : {m_datoTxt, m_dato, m_fra, m_datoStart, m_til, m_datoSlutt})
        label->setFont(font(kBaseFontSize * 1.25, false));
    m_tabell->setFont(font(kBaseFontSize, false));
    m_hjelp->setFont(font(kBaseFontSize, false));
    m_tabell->horizontalHeader()->setFont(font(kBaseFontSize, true));
    // The row height follows the scaled font, four pixels above its line height.
    m_tabell->verticalHeader()->setDefaultSectionSize(QFontMetrics(m_tabell->font()).height() + 4);
    fitColumns();
}

// Copies the selected cells to the clipboard as tab-separated text, after asking whether the
// column titles come first.
void frmRapport::CopyGrid()
{
    const QList<QTableWidgetSelectionRange> ranges = m_tabell->selectedRanges();
    if (ranges.isEmpty())
        return;
    // The block from the first selected cell to the last, as one rectangle.
    int top = ranges.first().topRow(), bottom = ranges.first().bottomRow();
    int left = ranges.first().leftColumn(), right = ranges.first().rightColumn();
    for (const QTableWidgetSelectionRange &range : ranges) {
        top = qMin(top, range.topRow());
        bottom = qMax(bottom, range.bottomRow());
        left = qMin(left, range.leftColumn());
        right = qMax(right, range.rightColumn());
    }
    QString text;
    if (m_main.prompter().ask(kCopyTitlesQuestion) == Answer::Yes) {
        for (int column = left; column <= right; ++column)
            text += m_report.rows.value(0).value(column) + QLatin1Char('\t');
        text += QStringLiteral("\r\n");
    }
    QStringList lines;
    for (int row = top; row <= bottom; ++row) {
        QStringList cells;
        for (int column = left; column <= right; ++column) {
            const QTableWidgetItem *item = m_tabell->item(row, column);
            cells << (item ? item->text() : QString());
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    text += lines.join(QLatin1Char('\r'));
    QApplication::clipboard()->setText(text);
}

// Numbers in the selection are added with the session's notation; a cell that is no number counts
// as zero, so "10", "Navn" and "5" give 15. With addToShown the shown sum is the start, so 15
// shown plus a selected "5" gives 20.
void frmRapport::sumSelection(bool addToShown)
{
    const Notation &notation = m_main.session().notation;
    double sum = addToShown ? NumberOrZero(m_summen->text(), notation) : 0;
    for (const QTableWidgetItem *item : m_tabell->selectedItems())
        sum += NumberOrZero(item->text(), notation);
    m_summen->setText(FormatNumber(sum, kFormatStandard, notation));
}

// Gives the tax line behind the current table row, or null when no row is current or the row has
// no tax line.
const TaxLine *frmRapport::currentTaxLine() const
{
    // The grid's row 0 holds the column titles, which the table shows as its header.
    return m_tabell->currentRow() < 0 ? nullptr : TaxLineOfRow(m_report, m_tabell->currentRow() + 1);
}

void frmRapport::updateExplanationCommand()
{
    m_forklaring->setEnabled(currentTaxLine() != nullptr);
}

// Opens a modeless explanation of the current tax line, titled with the company and transaction
// number, and deleted when it closes.
void frmRapport::explainCurrentLine()
{
    const TaxLine *line = currentTaxLine();
    if (!line)
        return;
    // A line whose security is missing from the register shows no company name: its ticker stands in.
    QString company = m_report.rows.value(m_tabell->currentRow() + 1).value(0);
    if (company.isEmpty())
        company = line->sale.Ticker;
    auto *dialog = new ExplanationDialog(QStringLiteral("%1 (%2)").arg(company, line->sale.Transnummer),
                                         TaxLineExplanation(*line, m_main.session().notation), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

// Asks for the report's start and end dates with the stored ones as defaults; a cancelled or blank
// answer stops without changes. Both answers must read as dates against today's date and the
// session's notation, and they are stored as typed, not reformatted.
void frmRapport::askPeriod()
{
    Session &session = m_main.session();
    SettingsForm settings = ReadSettingsForm(session);
    const ReportPeriod stored = ReportPeriodFromSettings(session);
    const QString shortFormat = QStringLiteral("dd/MM/yy");
    const std::optional<QString> start =
        m_main.prompter().input(kPeriodStartQuestion.withDefaultText(stored.start.toString(shortFormat)));
    if (!start || start->trimmed().isEmpty())
        return;
    const std::optional<QString> end =
        m_main.prompter().input(kPeriodEndQuestion.withDefaultText(stored.end.toString(shortFormat)));
    if (!end || end->trimmed().isEmpty())
        return;
    for (const QString &typed : {*start, *end}) {
        if (!DateValueFromText(typed, session.today(), session.notation).isValid()) {
            m_main.prompter().inform(kNotADateMessage.arg(typed));
            return;
        }
    }
    settings.Start_Dato = *start;
    settings.Slutt_Dato = *end;
    const QString refusal = SaveSettingsForm(session, settings);
    // A refusal from saving the settings is shown and the report is not rebuilt.
    if (!refusal.isEmpty()) {
        m_main.prompter().inform(refusal);
        return;
    }
    LagRapport();
}

// For every report but KjøpSalgsListe this opens the criteria window; the name is captured now, so
// after "&OK" the report that was current when the criteria were asked is set again and rebuilt,
// even if the session's name changed meanwhile.
void frmRapport::askCriteria()
{
    Session &session = m_main.session();
    if (session.CurrentReportName != report::KjøpSalgsListe) {
        // After "&OK" this report is built again with the new criteria.
        const QString name = session.CurrentReportName;
        RunStep(m_main.prompter(), [this, name] {
            if (auto *criteria = qobject_cast<frmCriteria *>(m_main.openWindow(QStringLiteral("frmCriteria"))))
                criteria->setCaller(this, [this, name] {
                    m_main.session().CurrentReportName = name;
                    LagRapport();
                });
        });
        return;
    }
    // The trade list asks for its ticker and transaction patterns instead, the current ones as
    // defaults; a cancelled answer keeps both old patterns, while an empty answer is kept.
    const std::optional<QString> ticker =
        m_main.prompter().input(kTickerPatternQuestion.withDefaultText(m_tradeList.tickerPattern));
    if (!ticker)
        return;
    const std::optional<QString> trans =
        m_main.prompter().input(kTransPatternQuestion.withDefaultText(m_tradeList.transPattern));
    if (!trans)
        return;
    m_tradeList = {*ticker, *trans};
    LagRapport();
}

// Saves the shown report as a text file; nothing happens with no report rows or a cancelled file
// dialog, and the default file name is the report's name with ".txt".
void frmRapport::saveAsFile()
{
    if (m_report.rows.isEmpty())
        return;
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Lagre rapporten som fil"), m_report.name + QStringLiteral(".txt"),
        QStringLiteral("Tabulatorseparert tekst (*.txt *.tsv);;Semikolonseparert tekst (*.csv)"));
    if (path.isEmpty())
        return;
    RunStep(m_main.prompter(), [&] { WriteGridFile(m_report, path, m_main.session().notation); });
}

// Checks the chosen rule in the "&Retning" menu; the fixed rules Stående and Liggende set the
// shared printer's orientation at once, while Automatisk and Kontrollpanel styrt leave it and are
// settled at print time by chosenOrientation.
void frmRapport::setOrientationRule(OrientationRule rule)
{
    m_orientationRule = rule;
    for (QAction *action : m_orientationGroup->actions())
        action->setChecked(action->data().toInt() == int(rule));
    if (rule == OrientationRule::Portrait || rule == OrientationRule::Landscape)
        m_main.printer().setPageOrientation(*PrintOrientation(rule, m_tabell->columnCount()));
}

std::optional<QPageLayout::Orientation> frmRapport::chosenOrientation() const
{
    // The rule is resolved with the grid's current column count.
    return PrintOrientation(m_orientationRule, m_tabell->columnCount());
}

void frmRapport::printReport(QPrinter &printer, std::optional<QPageLayout::Orientation> orientation)
{
    // The print options come from the session; any nonzero PrintPerPage counts as true.
    const Session &session = m_main.session();
    WaitCursor wait;
    PrintGridWindow(*this, printer,
                    {session.PrintFont, session.PrintPerPage != 0, session.SplitWords, orientation});
}

// After the print dialog is accepted, prints with the orientation the menu rule gives; a
// PrintError is reported once, without the retry PrintWindow offers.
void frmRapport::printFromMenu()
{
    QPrintDialog dialog(&m_main.printer(), this);
    dialog.setWindowTitle(QStringLiteral("Skriv ut"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        printReport(m_main.printer(), chosenOrientation());
    } catch (const PrintError &error) {
        m_main.prompter().inform(kPrintFailedMessage.arg(error.message));
    }
}

void frmRapport::pageSetup()
{
    // Changes the shared printer's settings, which the later prints use.
    QPageSetupDialog dialog(&m_main.printer(), this);
    dialog.exec();
}

void frmRapport::PrintWindow()
{
    // Cleared first, so an Esc pressed earlier does not stop this print.
    m_main.session().BreakRequested = false;
    // The sum box is the screen's, not the report's.
    auto *knappSum = findChild<QPushButton *>(QStringLiteral("knappSum"));
    // The guard below restores the visibility each had before, even when printing ends by an
    // error.
    const bool sumShown = !m_summen->isHidden();
    const bool buttonShown = !knappSum->isHidden();
    m_summen->hide();
    knappSum->hide();
    const auto showAgain = qScopeGuard([&] {
        m_summen->setVisible(sumShown);
        knappSum->setVisible(buttonShown);
    });
    QPrinter &printer = m_main.printer();
    for (;;) {
        try {
            // This path takes the orientation the printer is already set to, not the "&Retning"
            // rule.
            printReport(printer, printer.pageLayout().orientation());
            return;
        } catch (const PrintError &error) {
            Question retry = kPrintProblemQuestion;
            retry.text = retry.text.arg(error.message);
            // Any answer but Yes ends the loop; Yes prints again from the start.
            if (m_main.prompter().ask(retry) != Answer::Yes)
                return;
        }
    }
}
