/*
 * Builds the graph window: the graph name box, the chart kind box, a step box, three buttons and
 * the chart view. "Velg Tickere" opens one criteria window, which hands its criteria back through
 * LagGraf. LagGraf computes the content, keeps it in m_content, selects the graph's own kind
 * without signals and fills the chart. A later kind choice redraws from the kept content. The name
 * box is mirrored into the criteria window while that window exists, and errors go to the main
 * window's prompter.
 */
#include "graphs/frmGraph.h"

#include "graphs/GraphChart.h"
#include "graphs/frmGraphCrit.h"
#include "settings/Session.h"
#include "shell/CommandSteps.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Shown in the main window's status bar only while a three-dimensional kind is chosen.
const QString kRotateHint = QStringLiteral("Hold down the Ctrl key and mouse down to rotate the chart.");
// %1 is replaced by the chosen file path.
const QString kCannotSavePicture = QStringLiteral("Kan ikke lagre bildet til %1.");

} // namespace

frmGraph::frmGraph(frmMain &main, QWidget *parent) : QWidget(parent), m_main(main)
{
    setWindowTitle(QStringLiteral("Graf"));

    m_name = new QComboBox(this);
    m_name->setObjectName(QStringLiteral("cmbName"));
    m_name->setEditable(true);
    m_name->addItems(GraphNames());
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cmbType"));
    m_kind->addItems(ChartKinds());
    // Set before the connections at the end, so no status message or redraw happens while the
    // window is built.
    m_kind->setCurrentText(kChartLine);
    // The step box enters no computation; it is kept for its place in the window.
    m_step = new QSpinBox(this);
    m_step->setObjectName(QStringLiteral("txtPercent"));
    m_step->setRange(-20, 20);
    m_step->setValue(1);

    auto *choose = new QPushButton(QStringLiteral("Velg Tickere"), this);
    auto *copy = new QPushButton(QStringLiteral("Kopier bilde"), this);
    auto *save = new QPushButton(QStringLiteral("Lagre som bilde..."), this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Graf:"), this));
    top->addWidget(m_name, 1);
    top->addWidget(new QLabel(QStringLiteral("Graf type"), this));
    top->addWidget(m_kind);
    top->addWidget(new QLabel(QStringLiteral("Step:"), this));
    top->addWidget(m_step);
    top->addWidget(choose);
    top->addWidget(copy);
    top->addWidget(save);

    m_view = new QChartView(this);
    m_view->setObjectName(QStringLiteral("chart"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumSize(600, 400);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);

    connect(m_kind, &QComboBox::currentTextChanged, this, &frmGraph::chartKindChosen);
    // The two windows' name boxes echo each other; the echo stops once both hold the same text,
    // because a combo box signals only when its text changes.
    connect(m_name, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        if (m_criteria)
            m_criteria->setGraphName(name);
    });
    connect(choose, &QPushButton::clicked, this, &frmGraph::openCriteria);
    connect(copy, &QPushButton::clicked, this, &frmGraph::copyText);
    connect(save, &QPushButton::clicked, this, &frmGraph::saveAsPicture);
}

QString frmGraph::graphName() const
{
    return m_name->currentText();
}

void frmGraph::setGraphName(const QString &name)
{
    m_name->setCurrentText(name);
}

frmGraphCrit *frmGraph::openCriteria()
{
    // Made once and reused while open; WA_DeleteOnClose destroys it when closed, the QPointer then
    // reads null, and the next click builds a new one.
    if (!m_criteria) {
        m_criteria = new frmGraphCrit(m_main.session(), *this, this);
        m_criteria->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_criteria->show();
    // At the top right of the main window.
    const QRect frame = m_main.geometry();
    // Right edges aligned: a main window whose right edge is at 1200 and a criteria window 300
    // wide put the criteria window at x 900, level with the main window's top.
    m_criteria->move(frame.right() - m_criteria->frameGeometry().width(), frame.top());
    m_criteria->raise();
    m_criteria->activateWindow();
    return m_criteria;
}

void frmGraph::LagGraf(const GraphCriteria &criteria)
{
    try {
        // No content means the computation stopped, so the kept content and the chart stay as they
        // were.
        std::optional<GraphContent> content = ComputeGraph(m_main.session(), criteria);
        if (!content)
            return;
        m_content = std::move(content);
        // The graph's own kind; choosing it draws the chart.
        const QSignalBlocker quiet(m_kind);
        // The blocker keeps chartKindChosen from running here, so the chart is filled once, below,
        // and the status hint is left as it was. A kind that is not in the list leaves the current
        // selection, and that kind is drawn.
        m_kind->setCurrentText(m_content->chartKind);
        FillChart(*m_view->chart(), *m_content, m_kind->currentText(), m_main.session().notation);
    } catch (const std::exception &error) {
        // Any std::exception from computing or drawing is shown to the user and does not leave the
        // slot.
        m_main.prompter().inform(ErrorText(error));
    }
}

void frmGraph::chartKindChosen()
{
    const QString kind = m_kind->currentText();
    // An empty message clears the hint when a flat kind is chosen.
    m_main.setStatusMessage(IsThreeDimensionalKind(kind) ? kRotateHint : QString());
    // Before the first LagGraf there is nothing to draw, and LagGraf then selects the graph's own
    // kind anyway.
    if (m_content)
        FillChart(*m_view->chart(), *m_content, kind, m_main.session().notation);
}

void frmGraph::copyText()
{
    // The view is grabbed at its on-screen size, not at kChartPictureSize.
    QApplication::clipboard()->setPixmap(m_view->grab());
}

void frmGraph::saveAsPicture()
{
    // The graph name is offered as the file name.
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Lagre som bilde"), graphName(),
                                                      QStringLiteral("PNG-bilde (*.png);;SVG-bilde (*.svg)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // The format follows the path's ending, not the filter chosen in the dialog.
    if (!SaveChartPicture(*m_view, path))
        m_main.prompter().inform(kCannotSavePicture.arg(path));
}
