#pragma once

#include "reports/Criteria.h"
#include "shell/RecordWindow.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class frmMain;

// The criteria window: a filter of up to three conditions and a sort order of up to three
// fields over one table, for the reports. "&OK" keeps the choices in the session when the core
// accepts them; "&Avbryt" and Esc keep nothing.
class frmCriteria : public QWidget, public RecordWindow {
    Q_OBJECT
public:
    explicit frmCriteria(frmMain &main, QWidget *parent = nullptr);

    bool ShowsRecordToolbar() const override { return false; }
    // Fills the lists and shows the kept choices, unless the user has changed the form since.
    void Activated() override;
    void PrintWindow() override;

    // The report window that opened the criteria: after "&OK" it builds its report again.
    // Forgotten when the caller goes.
    void setCaller(QObject *caller, std::function<void()> afterOk);

    // "&OK": the choices are kept and the window closes, or the problem is shown with the
    // cursor at its place and nothing is kept.
    void accept();
    // "&Avbryt" and Esc.
    void cancel();

    // The choices as the controls hold them now.
    ReportCriteria chosen() const;

private:
    void chooseTable();
    void fillFieldLists(const QString &table, bool sortLists);
    void restore(const ReportCriteria &kept);
    void showProblem(const CriteriaProblem &problem);

    frmMain &m_main;
    QComboBox *m_table = nullptr;
    QRadioButton *m_select = nullptr;
    QRadioButton *m_deselect = nullptr;
    std::array<QComboBox *, ReportCriteria::kRows> m_sortFields{};
    std::array<QCheckBox *, ReportCriteria::kRows> m_descending{};
    std::array<QComboBox *, ReportCriteria::kRows> m_fields{};
    std::array<QComboBox *, ReportCriteria::kRows> m_operators{};
    std::array<QLineEdit *, ReportCriteria::kRows> m_values{};
    std::array<QRadioButton *, ReportCriteria::kRows - 1> m_and{};
    std::array<QRadioButton *, ReportCriteria::kRows - 1> m_or{};
    // What the last restore showed, to tell the user's changes from a stale form.
    std::optional<ReportCriteria> m_shown;
    QPointer<QObject> m_caller;
    std::function<void()> m_afterOk;
};
