#pragma once

#include "settings/Settings.h"
#include "shell/RecordWindow.h"

#include <QWidget>
#include <optional>

class FieldBehaviour;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class frmMain;

// The settings window: shows the one settings record, checks what the user types, and on OK
// writes it back and reloads the derived settings.
class frmFasteData : public QWidget, public RecordWindow {
    Q_OBJECT
public:
    explicit frmFasteData(frmMain &main, QWidget *parent = nullptr);

    bool ShowsRecordToolbar() const override { return false; }
    void Activated() override;
    // Fills the form from the stored record.
    void ViewRecords() override;
    void PrintWindow() override;

    // Shows the picture file in the logo box; a missing or unreadable file leaves the box as it was.
    void loadLogo(const QString &path);

private:
    QLineEdit *addField(const QString &name);
    void enterField(QLineEdit *field);
    // A refused value is shown and keeps the cursor in its field.
    void leaveField(QLineEdit *field);
    // The leave rule of a field: shows the value as kept and returns the message to show,
    // or "" when the value is acceptable.
    QString checkField(QLineEdit *field);
    void chooseLogo();
    // The record as the controls hold it now.
    SettingsForm typedForm() const;
    void save();

    frmMain &m_main;
    QLineEdit *m_firmanavn = nullptr;
    QLineEdit *m_firmaLogo = nullptr;
    QLabel *m_logo = nullptr;
    QLineEdit *m_minKurtasje = nullptr;
    QLineEdit *m_vpsGebyr = nullptr;
    QLineEdit *m_kurtasjeProsent = nullptr;
    QLineEdit *m_startDato = nullptr;
    QLineEdit *m_sluttDato = nullptr;
    QLineEdit *m_inntektProsent = nullptr;
    QLineEdit *m_formueProsent = nullptr;
    QLineEdit *m_akeliusKode = nullptr;
    QComboBox *m_ratePrecision = nullptr;
    QComboBox *m_amountPrecision = nullptr;
    QCheckBox *m_delOrd = nullptr;
    QCheckBox *m_automatiskSalg = nullptr;
    QLineEdit *m_utskriftFont = nullptr;
    QComboBox *m_utskriftFontCombo = nullptr;
    FieldBehaviour *m_fieldBehaviour = nullptr;
    // What ViewRecords put in the controls, to tell unsaved edits from a stale display.
    std::optional<SettingsForm> m_shownForm;
};
