/*
 * Tests how the settings row is turned into session state by LoadSettings, and how the settings
 * form is read, checked field by field and saved back. Each test writes the row through
 * storeSettings, which edits the row and then reloads, so what a test sees in the session always
 * follows the row it just wrote. Tests with several cases reuse one portfolio, so each case first
 * nulls every field with allNull; a case then cannot inherit values left by the one before.
 */
#include "TestFolder.h"
#include "data/Schema.h"
#include "settings/Settings.h"

namespace {

// Puts values into the settings row (null for an invalid QVariant) and reloads the settings.
void storeSettings(TestPortfolio &portfolio, const QVariantHash &values)
{
    // Only the first row is edited, so the table must already hold a row; the test that deletes it
    // calls LoadSettings directly instead.
    ResultSet row = portfolio.db().openTable(db::FasteData::table);
    row.first();
    row.edit(values);
    LoadSettings(*portfolio.session);
}

// Gives every column of the settings table an invalid QVariant, which storeSettings writes as
// null, so the whole row starts from nulls.
QVariantHash allNull(TestPortfolio &portfolio)
{
    QVariantHash values;
    for (const QString &field : portfolio.db().openTable(db::FasteData::table).fields())
        values.insert(field, QVariant());
    return values;
}

} // namespace

// Precision is rounded to the nearest whole number of decimals. 3.0 gives "#,##0.000", 0.0 and
// null give "#,##0" with no decimal point, 2.4 gives two decimals, 5.6 gives six, and the string
// "1" gives one. DelOrd and AutomatiskSalg read as true when null and as false only for 0.
TEST(LoadSettings, DerivesFormatsFlagsAndFontFromTheRow)
{
    struct Case {
        QVariant ratePrecision, amountPrecision, delOrd, automatiskSalg;
        const char *rateFormat, *amountFormat;
        bool splitWords, autoLink;
    };
    const Case cases[] = {
        {3.0, 0.0, 1, 0, "#,##0.000", "#,##0", true, false},
        {QVariant(), 2.4, QVariant(), QVariant(), "#,##0", "#,##0.00", true, true},
        {5.6, QStringLiteral("1"), 0, 1, "#,##0.000000", "#,##0.0", false, true},
    };
    TestPortfolio portfolio;
    for (const Case &c : cases) {
        QVariantHash values = allNull(portfolio);
        values.insert(db::FasteData::KursPresisjon, c.ratePrecision);
        values.insert(db::FasteData::BeløpPresisjon, c.amountPrecision);
        values.insert(db::FasteData::DelOrd, c.delOrd);
        values.insert(db::FasteData::AutomatiskSalg, c.automatiskSalg);
        storeSettings(portfolio, values);
        const Session &session = *portfolio.session;
        EXPECT_EQ(session.RateFormat, QString::fromUtf8(c.rateFormat));
        EXPECT_EQ(session.AmountFormat, QString::fromUtf8(c.amountFormat));
        EXPECT_EQ(session.SplitWords, c.splitWords);
        EXPECT_EQ(session.AutoLinkOnImport, c.autoLink);
    }
    // None of the null or string values above raises a message.
    EXPECT_TRUE(portfolio.prompter.messages.isEmpty());
}

TEST(LoadSettings, EmptyPrintFontFallsBackToThePrintersFontAndStoredFontWins)
{
    TestPortfolio portfolio;
    // The fake printer offers three fonts and names one as its own; the expectation records which
    // one an empty UtskriftFont falls back to.
    portfolio.session->printerFonts = [] { return PrinterFonts{{"Courier", "Arial", "DejaVu Sans"}, "DejaVu Sans"}; };
    storeSettings(portfolio, {{db::FasteData::UtskriftFont, QString()}, {db::FasteData::UtskriftPrSide, 3}});
    EXPECT_EQ(portfolio.session->PrintFont, "Arial");
    EXPECT_EQ(portfolio.session->PrintPerPage, 3);
    // A stored font is used even though the printer does not list it, and its trailing spaces are
    // trimmed.
    storeSettings(portfolio, {{db::FasteData::UtskriftFont, "Garamond  "}});
    EXPECT_EQ(portfolio.session->PrintFont, "Garamond");
}

TEST(LoadSettings, MissingFieldIsReportedAndTheOtherValuesStillLoad)
{
    TestPortfolio portfolio;
    // With KursPresisjon gone, loading reports kFieldAddedMessage once and leaves RateFormat
    // untouched, while BeløpPresisjon 1.0 still gives "#,##0.0".
    portfolio.db().catalog().dropColumn(db::FasteData::table, db::FasteData::KursPresisjon);
    portfolio.session->RateFormat = QStringLiteral("before");
    storeSettings(portfolio, {{db::FasteData::BeløpPresisjon, 1.0}});
    EXPECT_EQ(portfolio.prompter.messages, QStringList{kFieldAddedMessage});
    EXPECT_EQ(portfolio.session->RateFormat, "before");
    EXPECT_EQ(portfolio.session->AmountFormat, "#,##0.0");
}

TEST(LoadSettings, NoRowKeepsThePreviousFormats)
{
    TestPortfolio portfolio;
    // Loading from an empty table must not reset a format that is already set.
    portfolio.db().execute(QStringLiteral("DELETE FROM FasteData"));
    portfolio.session->RateFormat = QStringLiteral("#,##0.0000");
    LoadSettings(*portfolio.session);
    EXPECT_EQ(portfolio.session->RateFormat, "#,##0.0000");
}

TEST(SettingsForm, NullRowShowsTheDefaults)
{
    TestPortfolio portfolio;
    // A null row reads as precision "2" for both fields, both flags on, FirmaLogo "*.bmp" and
    // every text field empty.
    storeSettings(portfolio, allNull(portfolio));
    const SettingsForm form = ReadSettingsForm(*portfolio.session);
    EXPECT_EQ(form.KursPresisjon, "2");
    EXPECT_EQ(form.BeløpPresisjon, "2");
    EXPECT_TRUE(form.DelOrd);
    EXPECT_TRUE(form.AutomatiskSalg);
    EXPECT_EQ(form.FirmaLogo, "*.bmp");
    for (const QString &text : {form.Firmanavn, form.Min_Kurtasje, form.VPS_Gebyr, form.Kurtasje_Prosent,
                                form.Start_Dato, form.Slutt_Dato, form.InntektProsent, form.FormueProsent,
                                form.AkeliusKode, form.UtskriftFont})
        EXPECT_TRUE(text.isEmpty()) << text.toStdString();
}

TEST(SettingsForm, FieldRulesGiveTheWindowsMessages)
{
    struct Case {
        const char *field;
        double value;
        const char *message;
    };
    // The limits are checked at their edges. Kurtasje_Prosent 2 passes but 2.5 is refused,
    // InntektProsent 100 passes, Min_Kurtasje 1e9 passes, and FormueProsent above 100 gets its own
    // message. An empty message means the value is accepted.
    const Case cases[] = {
        {"Min_Kurtasje", -1, "Minimum kurtasje kan ikke være negativ"},
        {"Min_Kurtasje", 1e9, ""},
        {"VPS_Gebyr", -0.01, "VPS Gebyret kan ikke være negativ"},
        {"Kurtasje_Prosent", -1, "Kurtasje Prosent kan ikke være negativ"},
        {"Kurtasje_Prosent", 2, ""},
        {"Kurtasje_Prosent", 2.5, "Kurtasje Prosent kan ikke være større enn 2 %"},
        {"InntektProsent", -5, "Inntektsprosent kan ikke være negativ"},
        {"InntektProsent", 100, ""},
        {"FormueProsent", 100.5, "Med den skatteprosenten, er det kanskje bedre å investere i noe annet enn aksjer!!!"},
        {"FormueProsent", -1, "Formue prosent kan ikke være negativ"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SettingsFieldMessage(QString::fromUtf8(c.field), c.value), QString::fromUtf8(c.message))
            << c.field << " " << c.value;
}

TEST(SettingsForm, SaveWritesTheFormKeepsEmptyDatesAndReloadsAtOnce)
{
    TestPortfolio portfolio;
    // Dates are stored as ISO text and shown in the form as dd.MM.yyyy. Clearing Start_Dato keeps
    // the stored date, the six digits "300603" save as 2003-06-30, and "0,05" with a decimal comma
    // saves as 0.05.
    storeSettings(portfolio, {{db::FasteData::Dato_Start, "2002-01-01"}, {db::FasteData::Dato_Slutt, "2002-12-31"}});
    SettingsForm form = ReadSettingsForm(*portfolio.session);
    EXPECT_EQ(form.Start_Dato, "01.01.2002");
    form.Firmanavn = QStringLiteral("Ærlig Øks & Co");
    form.Min_Kurtasje = QStringLiteral("95");
    form.Kurtasje_Prosent = QStringLiteral("0,05");
    form.Start_Dato.clear();
    form.Slutt_Dato = QStringLiteral("300603");
    form.KursPresisjon = QStringLiteral("3");
    form.BeløpPresisjon = QStringLiteral("8");  // typed outside the list, saved as typed
    form.DelOrd = false;
    // An empty string from SaveSettingsForm means the save succeeded; the checks on the session
    // below show that it also reloaded at once.
    ASSERT_EQ(SaveSettingsForm(*portfolio.session, form), QString());

    ResultSet row = portfolio.db().openTable(db::FasteData::table);
    row.first();
    EXPECT_EQ(row.value(db::FasteData::Firmanavn).toString(), "Ærlig Øks & Co");
    EXPECT_DOUBLE_EQ(row.value(db::FasteData::Kurtasje_Prosent).toDouble(), 0.05);
    EXPECT_EQ(row.value(db::FasteData::Dato_Start).toString(), "2002-01-01");
    EXPECT_EQ(row.value(db::FasteData::Dato_Slutt).toString(), "2003-06-30");
    EXPECT_EQ(row.value(db::FasteData::DelOrd).toInt(), 0);
    EXPECT_EQ(portfolio.session->RateFormat, "#,##0.000");
    EXPECT_EQ(portfolio.session->AmountFormat, "#,##0.00000000");
    EXPECT_FALSE(portfolio.session->SplitWords);
}

TEST(SettingsForm, TextTooLongForItsFieldIsRefusedAndNothingIsWritten)
{
    TestPortfolio portfolio;
    SettingsForm form = ReadSettingsForm(*portfolio.session);
    form.Min_Kurtasje = QStringLiteral("95");
    // 51 characters is too long for Firmanavn. The refusal names the field, and the valid
    // Min_Kurtasje stays null, so a refused save writes none of the fields.
    form.Firmanavn = QString(51, QLatin1Char('A'));
    const QString message = SaveSettingsForm(*portfolio.session, form);
    EXPECT_TRUE(message.contains(db::FasteData::Firmanavn)) << message.toStdString();
    ResultSet row = portfolio.db().openTable(db::FasteData::table);
    row.first();
    EXPECT_TRUE(row.value(db::FasteData::Min_Kurtasje).isNull());
}

TEST(SettingsForm, AnEmptyPrecisionIsStoredAsTheTwoDecimalsTheWindowShows)
{
    TestPortfolio portfolio;
    SettingsForm form = ReadSettingsForm(*portfolio.session);
    form.KursPresisjon = QStringLiteral("4");
    // A blank precision is stored as 2.0. The session and the form then both show two decimals,
    // the same as a null row does.
    form.BeløpPresisjon = QStringLiteral(" ");
    ASSERT_EQ(SaveSettingsForm(*portfolio.session, form), QString());

    ResultSet row = portfolio.db().openTable(db::FasteData::table);
    row.first();
    EXPECT_DOUBLE_EQ(row.value(db::FasteData::BeløpPresisjon).toDouble(), 2.0);
    EXPECT_EQ(portfolio.session->AmountFormat, "#,##0.00");
    EXPECT_EQ(ReadSettingsForm(*portfolio.session).BeløpPresisjon, "2");
}
