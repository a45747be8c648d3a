#pragma once

#include "graphs/Graphs.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class Session;
class frmGraph;

// "Velg kriterier for graf": which graph, which securities from which list, the start date,
// the number of points, the series of the value graphs and the index to compare with. "OK" or
// a double click in the list has the graph window draw the chart.
class frmGraphCrit : public QDialog {
    Q_OBJECT
public:
    frmGraphCrit(Session &session, frmGraph &graph, QWidget *parent = nullptr);

    // The defaults of the graph name: start date, points, the frames shown; refills the list.
    void SetCriteria(QDate valgtDato);
    void setGraphName(const QString &name);
    // The choices as the controls hold them now.
    GraphCriteria chosen() const;
    // Ticks the listed securities named, and only them.
    void tick(const QStringList &tickers);
    // "OK".
    void draw();

private:
    void fillList();
    GraphListSource source() const;

    Session &m_session;
    frmGraph &m_graph;
    QDate m_valgtDato;
    QComboBox *m_name = nullptr;
    QRadioButton *m_history = nullptr;
    QRadioButton *m_holding = nullptr;
    QRadioButton *m_register = nullptr;
    QListWidget *m_list = nullptr;
    QLineEdit *m_startDate = nullptr;
    QSpinBox *m_points = nullptr;
    QGroupBox *m_include = nullptr;
    QCheckBox *m_realisert = nullptr;
    QCheckBox *m_urealisert = nullptr;
    QCheckBox *m_total = nullptr;
    QGroupBox *m_compare = nullptr;
    QComboBox *m_index = nullptr;
};
