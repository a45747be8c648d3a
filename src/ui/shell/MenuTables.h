#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The rows of the "&Åpne vindu" menu: caption and the window it opens.
struct OpenWindowRow {
    QString caption;
    QString window;
};

inline const QVector<OpenWindowRow> OpenWindowTable = {
    {QStringLiteral("Aksjekjøp..."), QStringLiteral("frmKjøp")},
    {QStringLiteral("Aksjesalg..."), QStringLiteral("frmSalg")},
    {QStringLiteral("Transaksjoner..."), QStringLiteral("frmTransaksjon")},
    {QStringLiteral("Vedlikehold verdipapirer..."), QStringLiteral("frmVerdipapir")},
    {QStringLiteral("Utbytte..."), QStringLiteral("frmUtbytte")},
    {QStringLiteral("Splitt/fusjon/justering..."), QStringLiteral("frmSplitt")},
    {QStringLiteral("Grafikk..."), QStringLiteral("frmGraph")},
    {QStringLiteral("Sett Kriterier..."), QStringLiteral("frmCriteria")},
};

// The reports of the "&Rapporter" menu; caption and report name are the same text.
inline const QStringList ReportTable = {
    QStringLiteral("Verdipapirer"),
    QStringLiteral("Aksjeoversikt"),
    QStringLiteral("Urealisert Gevinst"),
    QStringLiteral("Realisert Gevinst"),
    QStringLiteral("Transaksjoner"),
    QStringLiteral("Utbytte"),
    QStringLiteral("Detaljert til Selvangivelse"),
    QStringLiteral("Latent Resultat"),
    QStringLiteral("Skatteoppsummering"),
    QStringLiteral("Kjøp/Salgs Liste"),
};
