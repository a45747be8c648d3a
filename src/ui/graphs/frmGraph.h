#pragma once

#include "graphs/Graphs.h"
#include "shell/ChildWindow.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QChartView;
class QComboBox;
class QSpinBox;
class frmGraphCrit;
class frmMain;

// The graph window: a chart of the content the core computes for the criteria, drawn as the
// kind chosen in "Graf type". "Velg Tickere" opens the criteria window.
class frmGraph : public QWidget, public ChildWindow {
    Q_OBJECT
public:
    explicit frmGraph(frmMain &main, QWidget *parent = nullptr);

    // Computes the chart of the criteria and draws it; the chart keeps what it shows when the
    // computation stops.
    void LagGraf(const GraphCriteria &criteria);
    // The chart's picture to the clipboard.
    void copyText();
    // "Lagre som bilde...": PNG or SVG, by the file's ending.
    void saveAsPicture();

    QString graphName() const;
    void setGraphName(const QString &name);
    QChartView *chartView() const { return m_view; }
    // The criteria window, opened by "Velg Tickere".
    frmGraphCrit *openCriteria();

private:
    void chartKindChosen();

    frmMain &m_main;
    QComboBox *m_name = nullptr;
    QComboBox *m_kind = nullptr;
    QSpinBox *m_step = nullptr;
    QChartView *m_view = nullptr;
    QPointer<frmGraphCrit> m_criteria;
    std::optional<GraphContent> m_content;
};
