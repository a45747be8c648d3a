/*
 * Builds the tax summary form as captioned, read-only fields, fills them from figures computed
 * elsewhere, and prints the form as it is laid out on screen. The constructor creates every field
 * through addField, which records it in m_fields under its name. showFigures later finds each
 * field by that same name, so the names used in the constructor and in showFigures must match. The
 * first show places the form's MDI frame once, and closing the form hands the session back to the
 * detail report and brings the report windows forward again.
 */
#include "reports/frmSkatt.h"

#include "data/Format.h"
#include "printing/LayoutPrinter.h"
#include "printing/PrintPage.h"
#include "reports/Reports.h"
#include "settings/Session.h"
#include "settings/Settings.h"
#include "shell/frmMain.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Beregnet fra Aksje Portefølje Systemet Fyrvala-QPS");
const QString kHeading = QStringLiteral("Skatteberegning");
const QString kProgramLine = QStringLiteral("Beregnet fra Aksje Portefølje Systemet Fyrval Aksje Hushol");
const QString kToFormHeading = QStringLiteral("Tall som skal overføres til RF-1061/selvangivelsen :");
const QString kNotToFormHeading = QStringLiteral("Tall som ikke skal overføres til selvangivelsen :");
const QString kPrintFailedMessage = QStringLiteral(
    "Det oppsto problemer ved utskrift, Gå til Utskriftskontrol og velg fortsett eller slett.");
const QString kNote = QStringLiteral(
    "Skattepliktig resultat er beregnet eksklusive kurtasje/kostnader både på kjøp og salg. Kurtasje står "
    "oppført for seg selv. Latent resultat er beregnet med kurtasje ved kjøp, men ikke kalkulert kurtasje for et "
    "eventuelt salg.");

// 7020 by 10000 twips at 15 twips a pixel.
constexpr QSize kPageSize(468, 667);

// Columns of the form: caption, percentage, "%", amount.
enum Column { CaptionColumn, PercentColumn, PercentSignColumn, AmountColumn };

// Adds pointSizeStep to the label's default point size, so headings grow and the program line
// shrinks relative to the inherited font; parent owns the label.
QLabel *textLabel(const QString &text, QWidget *parent, int pointSizeStep = 0, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() + pointSizeStep);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

} // namespace

frmSkatt::frmSkatt(frmMain &main, QWidget *parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("frmSkatt"));
    setWindowTitle(kCaption);

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QMenuBar(this);
    // Kept non-native so the bar stays inside this child window instead of moving to a platform
    // menu bar.
    bar->setNativeMenuBar(false);
    layout->setMenuBar(bar);
    QMenu *rapport = bar->addMenu(QStringLiteral("&Rapport"));
    rapport->addAction(QStringLiteral("&Skriv ut"), this, &frmSkatt::PrintWindow);
    rapport->addAction(QStringLiteral("&Lukk"), this, [this] { frmMain::closeChildWindow(this); });

    auto *heading = textLabel(kHeading, this, 6, true);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    auto *investor = new QHBoxLayout;
    investor->addWidget(textLabel(QStringLiteral("Investor :"), this, 1, true));
    m_firmanavn = textLabel({}, this, 1, true);
    m_firmanavn->setObjectName(QStringLiteral("Firmanavn"));
    investor->addWidget(m_firmanavn, 1);
    layout->addLayout(investor);
    auto *programLine = textLabel(kProgramLine, this, -1);
    programLine->setStyleSheet(QStringLiteral("font-style: italic"));
    layout->addWidget(programLine);

    auto *form = new QGridLayout;
    form->setColumnStretch(CaptionColumn, 1);
    form->setHorizontalSpacing(6);
    // Both lambdas share row by reference, so lines and headings fill the grid top to bottom in
    // the order they are called.
    int row = 0;
    const auto line = [&](const QString &caption, const QString &field, const QString &percentField = {}) {
        QLabel *label = textLabel(caption, this);
        label->setWordWrap(true);
        form->addWidget(label, row, CaptionColumn);
        // A line without a percent field leaves the percent and sign columns empty.
        if (!percentField.isEmpty()) {
            form->addWidget(addField(percentField), row, PercentColumn);
            form->addWidget(new QLabel(QStringLiteral("%"), this), row, PercentSignColumn);
        }
        form->addWidget(addField(field), row, AmountColumn);
        ++row;
        return label;
    };
    const auto groupHeading = [&](const QString &text) {
        // Every heading except one on row 0 gets a 10-pixel empty row before it. The first heading
        // here follows the year line on row 0, so it takes spacer row 1 and sits on row 2, and the
        // next line starts on row 3.
        if (row > 0) {
            form->setRowMinimumHeight(row, 10);
            ++row;
        }
        // Headings span all four columns.
        form->addWidget(textLabel(text, this, 0, true), row++, CaptionColumn, 1, 4);
    };

    line(QStringLiteral("Beregningsår"), QStringLiteral("AktueltÅr"));
    groupHeading(kToFormHeading);
    line(QStringLiteral("Formue (Likningsverdi), overføres til 4.1.8"), QStringLiteral("Beholdning"));
    line(QStringLiteral("Sum gevinst Post 301 på RF-1061"), QStringLiteral("SkattbarGevinst"));
    line(QStringLiteral("Sum tap Post 302 på RF-1061"), QStringLiteral("SkattbarTap"));
    line(QStringLiteral("Total betalt kurtasje Post 303"), QStringLiteral("Kurtasje"));
    // The pointer is kept because showFigures replaces this caption with the one the figures
    // carry.
    m_nettoTxt = line(kNettoGainCaption, QStringLiteral("SkattbarInntekt"));
    m_nettoTxt->setObjectName(QStringLiteral("NettoTxt"));
    groupHeading(kNotToFormHeading);
    line(QStringLiteral("Skatt på gevinst/tap"), QStringLiteral("SkattGevinst"), QStringLiteral("Skatteprosent"));
    line(QStringLiteral("Skatt på formue"), QStringLiteral("SkattFormue"), QStringLiteral("Formueprosent"));
    line(QStringLiteral("Netto resultat etter skatt"), QStringLiteral("Netto"));
    line(QStringLiteral("Latent resultat"), QStringLiteral("LatentResultat"));
    line(QStringLiteral("Skatt på latent resultat"), QStringLiteral("SkattLatent"), QStringLiteral("LatentProsent"));
    line(QStringLiteral("Netto latent resultat"), QStringLiteral("NettoLatent"));
    layout->addSpacing(8);
    layout->addLayout(form);

    layout->addSpacing(12);
    layout->addWidget(textLabel(QStringLiteral("Merknader :"), this, 0, true));
    auto *note = textLabel(kNote, this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);
}

QLineEdit *frmSkatt::addField(const QString &name)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(name);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    // Centred as the screen shows it, so that the value prints on its caption's line.
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Names ending in "prosent" cover Skatteprosent and Formueprosent. LatentProsent has a capital
    // P, so it is matched by its full name. Percent fields are sized to the sample "000,00" and
    // amounts to "-000 000 000,00", each with 12 pixels of margin.
    const bool percent = name.endsWith(QStringLiteral("prosent")) || name == QStringLiteral("LatentProsent");
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(percent ? QStringLiteral("000,00")
                                                                        : QStringLiteral("-000 000 000,00")) +
                         12);
    // showFigures looks fields up here by name. A second field with the same name would replace
    // the first one in the hash.
    m_fields.insert(name, field);
    return field;
}

void frmSkatt::showFigures(const TaxSummaryFigures &figures)
{
    // The investor's name is read from the settings on each call, so a changed name appears the
    // next time figures are filled in.
    m_firmanavn->setText(ReadSettingsForm(m_main.session()).Firmanavn);
    m_nettoTxt->setText(figures.taxableIncomeCaption);
    const Notation &notation = m_main.session().notation;
    // A year of zero or less leaves the year field empty.
    m_fields.value(QStringLiteral("AktueltÅr"))->setText(figures.year > 0 ? QString::number(figures.year) : QString());
    // Each name here must be one the constructor created, because m_fields.value gives nullptr for
    // an unknown name. Percentages go through the same standard number format as amounts.
    const std::pair<const char *, double> amounts[] = {
        {"Beholdning", figures.wealth},
        {"SkattbarGevinst", figures.gains},
        {"SkattbarTap", figures.losses},
        {"Kurtasje", figures.brokerage},
        {"SkattbarInntekt", figures.taxableIncome},
        {"Skatteprosent", figures.incomeTaxPercent},
        {"SkattGevinst", figures.incomeTax},
        {"Formueprosent", figures.wealthTaxPercent},
        {"SkattFormue", figures.wealthTax},
        {"Netto", figures.net},
        {"LatentResultat", figures.latentResult},
        {"LatentProsent", figures.latentTaxPercent},
        {"SkattLatent", figures.latentTax},
        {"NettoLatent", figures.netLatent},
    };
    for (const auto &[name, value] : amounts)
        m_fields.value(QString::fromUtf8(name))->setText(FormatNumber(value, kFormatStandard, notation));
}

void frmSkatt::PrintWindow()
{
    // The dialog edits the main window's printer itself. The choices made in it are therefore the
    // ones printForm uses, and they stay on that printer afterwards.
    QPrintDialog dialog(&m_main.printer(), this);
    dialog.setWindowTitle(QStringLiteral("Skriv ut"));
    // A cancelled dialog prints nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        printForm(m_main.printer());
    } catch (const PrintError &) {
        m_main.prompter().inform(kPrintFailedMessage);
    }
}

void frmSkatt::printForm(QPrinter &printer)
{
    PrintWindowOnPage(*this, printer, m_main.session().PrintFont);
}

QSize frmSkatt::sizeHint() const
{
    // The page size grows wherever the layout needs more, so the fields are never squeezed below
    // their minimum.
    return kPageSize.expandedTo(minimumSizeHint());
}

void frmSkatt::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The form opens at the top left of the main window's working area, at its page size.
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    // Only the first show inside an MDI frame places the window. Later shows keep whatever
    // position and size the user gave it.
    if (m_placed || !frame)
        return;
    m_placed = true;
    frame->move(0, 0);
    // A working area lower than the page leaves the form no higher than it can be read.
    QSize size = frame->sizeHint();
    if (QWidget *area = frame->parentWidget())
        size = size.boundedTo(area->size()).expandedTo(frame->minimumSizeHint());
    frame->resize(size);
}

void frmSkatt::closeEvent(QCloseEvent *event)
{
    // The session's current report is set back to the detail report before the report windows
    // return.
    m_main.session().CurrentReportName = report::DetaljertTilSelvangivelse;
    // Every report window found is shown again, since it waited hidden while this form was open.
    // With more than one, the last in the list ends up active.
    for (QMdiSubWindow *window : m_main.mdiArea()->subWindowList()) {
        if (window->widget() && window->widget()->objectName() == QStringLiteral("frmRapport")) {
            window->show();
            m_main.mdiArea()->setActiveSubWindow(window);
        }
    }
    // The base handler leaves the event accepted, so the close goes ahead.
    QWidget::closeEvent(event);
}
