#pragma once

#include "data/Notation.h"

#include <QString>
#include <QVariant>

class Session;

// Shown when the settings record lacks a field the program reads or writes.
inline const QString kFieldAddedMessage = QStringLiteral(
    "Det er lagt til nye feltet i databasen. Du bør velge oppdater/reparer database i menyen.");

// Reads the settings record and derives RateFormat, AmountFormat, PrintFont, PrintPerPage,
// SplitWords and AutoLinkOnImport into the session; the kept criteria return to "Select".
void LoadSettings(Session &session);

// What a stored field of the settings record gives the session: the display format of a
// precision (decimals), the lines per printed page, and a yes/no flag, where null means yes.
QString PrecisionFormatOfStored(const QVariant &stored, const Notation &n);
qint16 PrintPerPageOfStored(const QVariant &stored, const Notation &n);
bool FlagOfStored(const QVariant &stored);

// The decimals the settings window shows, and stores, for a precision left empty.
inline constexpr int kDefaultPrecision = 2;

// The settings record as the settings window shows it: one text per control.
struct SettingsForm {
    QString Firmanavn;
    QString FirmaLogo;
    QString Min_Kurtasje;
    QString VPS_Gebyr;
    QString Kurtasje_Prosent;
    QString Start_Dato;
    QString Slutt_Dato;
    QString InntektProsent;
    QString FormueProsent;
    QString AkeliusKode;
    QString KursPresisjon;
    QString BeløpPresisjon;
    bool DelOrd = true;
    bool AutomatiskSalg = true;
    QString UtskriftFont;

    bool operator==(const SettingsForm &) const = default;
};

// Fills the form from the stored row; null fields show their defaults ("2", "2", ticked, "*.bmp").
SettingsForm ReadSettingsForm(Session &session);

// The rule applied when the user leaves a number field of the settings form: the message to
// show, or "" when the value is acceptable. `field` is the control's name ("Min_Kurtasje", ...).
QString SettingsFieldMessage(const QString &field, double value);

// Writes the form back (an empty date field keeps the stored date) and reloads the settings.
// Returns "" on success, otherwise the text that refuses the form (a text too long for its
// field, a precision that is no number); nothing is written then. Storage failures throw DbError.
QString SaveSettingsForm(Session &session, const SettingsForm &form);
