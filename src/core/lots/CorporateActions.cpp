/*
 * Plans corporate actions without writing anything. PlanAction takes the lots in ActionInput,
 * drops the lots a merger leaves untouched, and refuses when any remaining lot has sales on or
 * after the date. For each lot with unsold shares, actOn then builds one closing sale row and the
 * new lots of the action's kind. numbersRefusal checks that every number fits its field and is not
 * repeated in the plan, and addSecurities adds register entries and notices for new symbols. The
 * same file supplies the form's question, its field checks, the stored type names, derived numbers
 * and the refusal messages the executing code uses.
 */
#include "lots/CorporateActions.h"

#include "data/Conversions.h"
#include "data/DatabaseFiles.h"
#include "data/Schema.h"

#include <QSet>
#include <cmath>

namespace {

// A lot whose remaining quantity is within this of 0 holds no shares: sales leave binary noise
// of adding fractions, and a new lot of 1e-12 shares would be nonsense.
constexpr double kShareNoise = 1e-7;
// A derived number keeps this many characters of the old lot's number.
constexpr int kDerivedKeep = 18;

const QString kAksjetypeAksje = QStringLiteral("Aksje");

inline const QString kSoldAfterStart = QStringLiteral("Du har solgt følgende post(er) etter ");
inline const QString kSoldAfterEnd = QStringLiteral("slett disse salgene før du utfører splitt/justering.");

// Rounds halves to even, as the default rounding mode does.
double roundTo(double value, int decimals)
{
    // Example: roundTo(0.125, 2) scales to 12.5, which rounds to the even 12, giving 0.12.
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(value * scale) / scale;
}

int fieldSize(const QString &table, const QString &field)
{
    // Looks the field up in the portfolio schema. When no entry matches, the size is 0, and
    // numbersRefusal then refuses any non-empty number for that field.
    for (const db::SchemaTable &schema : db::portfolioSchema())
        if (schema.name == table)
            for (const QString &entry : schema.entries)
                if (FieldFromEntry(entry).name == field)
                    return FieldFromEntry(entry).size;
    return 0;
}

QString numberTooLongMessage(const QString &number, const QString &lotNumber, const QString &field, int size)
{
    return QStringLiteral("Hendelsen kan ikke utføres: transnummeret %1 for kjøpet %2 er lengre enn feltet %3 "
                          "tillater (%4 tegn).")
        .arg(number, lotNumber, field)
        .arg(size);
}

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// The first acquisition's values follow the shares into every lot made from them. The original
// price is per share, so it changes by the action's price ratio as the lot's price does: a
// split 1:2 of shares bought at 60 leaves shares that cost 30 each.
void carryOriginals(Lot &lot, const Lot &old, double priceRatio)
{
    lot.OriginalKjøpskurs =
        old.OriginalKjøpskurs ? std::optional<double>(*old.OriginalKjøpskurs * priceRatio) : std::nullopt;
    // A lot with no earlier original date passes on its own date, so the first acquisition date
    // survives a chain of actions.
    lot.OriginalKjøpsdato = old.OriginalKjøpsdato.isValid() ? old.OriginalKjøpsdato : old.Dato;
    lot.OriginalKurtasje = old.OriginalKurtasje;
}

Lot newLot(const Lot &old, const ActionInput &input, QChar letter, const QString &ticker, double antall,
           double kurs, double kurtasje, double priceRatio)
{
    // Rest starts equal to Antall, and Beløp is shares times price plus brokerage: 120 × 45 + 10
    // gives 5410.
    Lot lot;
    lot.Transnummer = DerivedNumber(old.Transnummer, letter);
    lot.Ticker = ticker;
    lot.Antall = antall;
    lot.Rest = antall;
    lot.Kurs = kurs;
    lot.Kurtasje = kurtasje;
    lot.Beløp = antall * kurs + kurtasje;
    lot.Dato = input.dato;
    lot.Type = ActionType(input.kind);
    carryOriginals(lot, old, priceRatio);
    return lot;
}

// A bonus issue: the bonus lot "E" and the copy lot N + "B" carry the cost of the remaining shares,
// so both are priced at P = Rest × Kurs / (bonus Antall + Rest). The copy lot is dated at the
// event, as every lot an action makes: a sale dated before the event then never draws on it
// ahead of the older lots, and the RISK walk passes the time up to the event once, on the old lot.
std::vector<Lot> bonusLots(const Lot &old, const ActionInput &input)
{
    // Example: Rest 100, Kurs 60, factors 1:1 give a bonus of 100 shares, P = 6000 / 200 = 30, and
    // a price ratio of 1/2.
    const double bonus = old.Rest * input.faktor2 / input.faktor1;
    const double p = old.Rest * old.Kurs / (bonus + old.Rest);
    const double priceRatio = input.faktor1 / (input.faktor1 + input.faktor2);
    const QString ticker = blank(input.nyTicker1) ? old.Ticker : input.nyTicker1;
    Lot bonusLot = newLot(old, input, QLatin1Char('E'), ticker, bonus, p, 0, priceRatio);
    bonusLot.Beløp.reset();

    Lot copy = old;
    // rowid 0 makes the copy a new row, not the old one.
    copy.rowid = 0;
    copy.Transnummer = old.Transnummer + QLatin1Char('B');
    copy.Antall = old.Rest;
    copy.Rest = old.Rest;
    // Brokerage follows the remaining shares: Antall 200, Rest 100 and Kurtasje 20 leave 10.
    copy.Kurtasje = old.Antall != 0 ? old.Kurtasje * old.Rest / old.Antall : 0;
    copy.Kurs = p;
    copy.Dato = input.dato;
    copy.Type = ActionType(input.kind);
    carryOriginals(copy, old, priceRatio);
    return {bonusLot, copy};
}

LotAction actOn(const ScopeLot &scope, double q, const ActionInput &input)
{
    const Lot &old = scope.lot;
    const double f1 = input.faktor1;
    const double f2 = input.faktor2;
    LotAction action;
    action.old = old;

    SaleRow &closing = action.closing;
    const bool bonus = input.kind == ActionKind::Fondsemisjon;
    closing.Transnummer = DerivedNumber(old.Transnummer, bonus ? QLatin1Char('B') : QLatin1Char('S'));
    closing.Transnummer_Kjøp = old.Transnummer;
    closing.Ticker = old.Ticker;
    // A bonus issue closes the whole Rest, which bonusLots also copies. Other kinds close q.
    closing.Antall = bonus ? old.Rest : q;
    closing.Kurs = old.Kurs;
    closing.Kjøpskurs = old.Kurs;
    const bool brokerageLeaves = input.kind == ActionKind::Fusjon || input.kind == ActionKind::Fisjon;
    // In a merger or demerger the closing row carries the lot's brokerage negated. The other kinds
    // carry none.
    closing.Kurtasje = brokerageLeaves ? -old.Kurtasje : 0;
    closing.Kurtasje_Kjøp = 0;
    closing.Dato = input.dato;
    closing.Dato_Kjøp = old.Dato;
    closing.Type = ActionType(input.kind);

    // The unsold shares' part of the brokerage: Antall 100 with 40 sold before the date gives q
    // 60, so Kurtasje 25 leaves 15.
    const double brokerageShare = old.Antall != 0 ? q / old.Antall * old.Kurtasje : 0;
    switch (input.kind) {
    case ActionKind::Justering:
        // Example: q 60, Kurs 90 and factors 1:2 give 120 shares at 45, rounded to 4 decimals,
        // with brokerage rounded to 2.
        action.newLots.push_back(newLot(old, input, QLatin1Char('B'), old.Ticker, roundTo(q * f2 / f1, 4),
                                        roundTo(old.Kurs * f1 / f2, 4), roundTo(brokerageShare, 2), f1 / f2));
        break;
    case ActionKind::Fusjon: {
        // Each of the two merged symbols has its own factor. The price q × Kurs / antall keeps the
        // lot's total cost, so 50 shares at 80 with factor 2 become 100 at 40.
        const double factor = old.Ticker == input.ticker1 ? f1 : f2;
        const double antall = q * factor;
        action.newLots.push_back(newLot(old, input, QLatin1Char('B'), input.nyTicker1, antall, q * old.Kurs / antall,
                                        brokerageShare, 1 / factor));
        break;
    }
    case ActionKind::Fisjon:
        // The first new symbol takes the share F2 / (F1 + F2), the second F1 / (F1 + F2), of the
        // shares and of the brokerage that remain unsold: the sales before the event took theirs.
        action.newLots.push_back(newLot(old, input, QLatin1Char('B'), input.nyTicker1, q * f2 / (f1 + f2), old.Kurs,
                                        brokerageShare * f2 / (f1 + f2), 1));
        // Example: factors 2:1 and q 90 give 30 shares of the first new symbol and 60 of the
        // second, both at the old price.
        action.newLots.push_back(newLot(old, input, QLatin1Char('C'), input.nyTicker2, q * f1 / (f1 + f2), old.Kurs,
                                        brokerageShare * f1 / (f1 + f2), 1));
        break;
    case ActionKind::Fondsemisjon:
        action.newLots = bonusLots(old, input);
        break;
    }
    return action;
}

// Every number the plan writes fits its field, and no two of them, nor one already stored, are
// the same; the first that does not is the refusal.
QString numbersRefusal(const std::vector<LotAction> &lots)
{
    using namespace db;
    // Field sizes from the schema. A new lot's number must fit both its own column and the sale
    // rows' column that names it.
    const int lotNumberSize = fieldSize(Aksjekjøp::table, Aksjekjøp::Transnummer);
    const int drawnOnSize = fieldSize(Aksjesalg::table, Aksjesalg::Transnummer_Kjøp);
    const int saleNumberSize = fieldSize(Aksjesalg::table, Aksjesalg::Transnummer);
    QSet<QString> lotNumbers;
    QSet<QString> saleNumbers;
    for (const LotAction &action : lots) {
        const QString &n = action.old.Transnummer;
        // The closing row names the old lot.
        if (n.size() > drawnOnSize)
            return numberTooLongMessage(n, n, Aksjesalg::Transnummer_Kjøp, drawnOnSize);
        if (action.closing.Transnummer.size() > saleNumberSize)
            return numberTooLongMessage(action.closing.Transnummer, n, Aksjesalg::Transnummer, saleNumberSize);
        if (saleNumbers.contains(action.closing.Transnummer))
            return NumberTakenMessage(action.closing.Transnummer, n);
        saleNumbers.insert(action.closing.Transnummer);
        for (const Lot &lot : action.newLots) {
            // A new lot is sold from later: its number must fit the sale rows that will name it.
            if (lot.Transnummer.size() > lotNumberSize)
                return numberTooLongMessage(lot.Transnummer, n, Aksjekjøp::Transnummer, lotNumberSize);
            if (lot.Transnummer.size() > drawnOnSize)
                return numberTooLongMessage(lot.Transnummer, n, Aksjesalg::Transnummer_Kjøp, drawnOnSize);
            // DerivedNumber keeps only the last characters, so two old numbers that end alike
            // yield the same new number. This stops the plan there.
            if (lotNumbers.contains(lot.Transnummer))
                return NumberTakenMessage(lot.Transnummer, n);
            lotNumbers.insert(lot.Transnummer);
        }
    }
    return {};
}

QString nameOrEmpty(const std::optional<Security> &security)
{
    return security ? security->BESKRIVELSE : QString();
}

Security newSecurity(const QString &ticker, const QString &name, std::optional<double> price)
{
    Security security;
    security.TICKER = ticker;
    // Without a name, BESKRIVELSE is left as Security sets it.
    if (!name.isEmpty())
        security.BESKRIVELSE = name;
    // The derived price is stored both as price and as par value.
    security.KURS = price;
    security.PÅLYDENDE = price;
    security.AKSJETYPE = kAksjetypeAksje;
    return security;
}

void addSecurities(ActionPlan &plan, const ActionInput &input)
{
    const double f1 = input.faktor1;
    const double f2 = input.faktor2;
    const std::optional<double> kurs1 = input.security1 ? input.security1->KURS : std::nullopt;
    if (input.kind == ActionKind::Fisjon) {
        const QString name = nameOrEmpty(input.security1);
        const auto add = [&](const QString &ticker, const QString &suffix, double ratio) {
            // Each new symbol gets notice text of its own. applyPlan pairs notices with
            // newSecurities by position, so both lists are pushed together.
            plan.newSecurities.push_back(newSecurity(ticker, name.isEmpty() ? QString() : name + QLatin1Char(' ') + suffix,
                                                     kurs1 ? std::optional(*kurs1 * ratio) : std::nullopt));
            plan.notices << QStringLiteral("Tickeren ") + ticker + QStringLiteral(" er lagt til i verdipapir registeret.")
                                + QLatin1Char('\r') + kRegisterHint;
        };
        if (!input.nyTicker1Registered)
            add(input.nyTicker1, QStringLiteral("1"), f2 / f1);
        if (!input.nyTicker2Registered)
            add(input.nyTicker2, QStringLiteral("2"), f1 / f2);
    } else if (input.kind == ActionKind::Fusjon && !input.nyTicker1Registered) {
        // A missing price counts as 0 in the factor-weighted mean: prices 100 and 40 with factors
        // 1:3 give (100 + 120) / 4 = 55.
        const double kurs2 = input.security2 ? input.security2->KURS.value_or(0) : 0;
        const double price = (kurs1.value_or(0) * f1 + kurs2 * f2) / (f1 + f2);
        QString name = nameOrEmpty(input.security1);
        if (const QString second = nameOrEmpty(input.security2); !second.isEmpty())
            name += QLatin1Char('/') + second;
        // The combined name is cut to 50 characters.
        plan.newSecurities.push_back(newSecurity(input.nyTicker1, name.left(50), price));
        plan.notices << QStringLiteral("Den nye tickerkoden er lagt til i verdipapir registeret.") + QLatin1Char('\r')
                            + kRegisterHint;
    }
}

} // namespace

QString ActionType(ActionKind kind)
{
    switch (kind) {
    case ActionKind::Justering:
        return kTypeJustering;
    case ActionKind::Fusjon:
        return kTypeFusjon;
    case ActionKind::Fisjon:
        return kTypeFisjon;
    case ActionKind::Fondsemisjon:
        // A bonus issue leaves the switch, so it gets kTypeEmisjon.
        break;
    }
    return kTypeEmisjon;
}

Question ActionQuestion(const ActionForm &form)
{
    Question question;
    switch (form.kind) {
    case ActionKind::Justering:
        question = kJusteringQuestion;
        // The factors and symbols go into the text as typed, untrimmed.
        question.text = QStringLiteral("Er du sikker på at du vil justere kursen på alle aksjekjøp av ticker ")
                        + form.Ticker1 + QStringLiteral(", hvor ") + form.Faktor1 + QStringLiteral(" gamle aksjer gir ")
                        + form.Faktor2 + QStringLiteral(" nye aksjer ?");
        break;
    case ActionKind::Fusjon:
        question = kFusjonQuestion;
        question.text = QStringLiteral("Er du sikker på at du vil fusjonere tickerene ") + form.Ticker1
                        + QStringLiteral(" og ") + form.Ticker2 + QStringLiteral(" ?");
        break;
    case ActionKind::Fisjon:
        question = kFisjonQuestion;
        question.text = QStringLiteral("Er du sikker på at du vil fisjonere tickeren ") + form.Ticker1 + QStringLiteral(" ?");
        break;
    case ActionKind::Fondsemisjon:
        question = kEmisjonQuestion;
        question.text = QStringLiteral("Er du sikker på at du vil legge til (fonds)emisjon for tickeren ") + form.Ticker1
                        + QStringLiteral(", hvor ") + form.Faktor1 + QStringLiteral(" gamle aksjer gir ") + form.Faktor2
                        + QStringLiteral(" nye ") + form.NyTicker1 + QStringLiteral(" ?");
        break;
    }
    return question;
}

TradeResult CheckActionForm(const ActionForm &form, const Notation &n)
{
    struct Required {
        QString text;
        QString message;
        QString field;
    };
    std::vector<Required> required;
    switch (form.kind) {
    case ActionKind::Fisjon:
        required = {{form.Ticker1, QStringLiteral("Du må fylle ut navnet på fisjonsticker."), kFieldTicker1},
                    {form.Faktor1, QStringLiteral("Du må fylle ut første fisjonsfaktor."), kFieldFaktor1},
                    {form.Faktor2, QStringLiteral("Du må fylle ut andre fisjonsfaktor."), kFieldFaktor2},
                    {form.NyTicker1, QStringLiteral("Du må fylle ut navnet på første nye ticker."), kFieldNyTicker1},
                    {form.NyTicker2, QStringLiteral("Du må fylle ut navnet på andre nye ticker."), kFieldNyTicker2}};
        break;
    case ActionKind::Fusjon:
        required = {{form.Ticker1, QStringLiteral("Du må fylle ut navnet på første fusjonsticker."), kFieldTicker1},
                    {form.Ticker2, QStringLiteral("Du må fylle ut navnet på andre fusjonsticker."), kFieldTicker2},
                    {form.Faktor1, QStringLiteral("Du må fylle ut første fusjonsfaktor."), kFieldFaktor1},
                    {form.Faktor2, QStringLiteral("Du må fylle ut andre fusjonsfaktor."), kFieldFaktor2},
                    {form.NyTicker1, QStringLiteral("Du må fylle ut navnet på den nye ticker."), kFieldNyTicker1}};
        break;
    case ActionKind::Justering:
        required = {{form.Ticker1, QStringLiteral("Du må fylle ut navnet på justeringsticker."), kFieldTicker1},
                    {form.Faktor1, QStringLiteral("Du må fylle ut første justeringsfaktor."), kFieldFaktor1},
                    {form.Faktor2, QStringLiteral("Du må fylle ut andre justeringsfaktor."), kFieldFaktor2}};
        break;
    case ActionKind::Fondsemisjon:
        required = {{form.Ticker1, QStringLiteral("Du må anngi Ticker kode for emisjonsverdipapir."), kFieldTicker1},
                    {form.Faktor1, QStringLiteral("Du må anngi første emisjonsfaktor."), kFieldFaktor1},
                    {form.Faktor2, QStringLiteral("Du må anngi andre emisjonsfaktor."), kFieldFaktor2}};
        break;
    }
    // The first blank field, in list order, is the one refused and focused.
    for (const Required &field : required)
        if (blank(field.text))
            return {TradeOutcome::Refused, field.message, field.field};
    // The demerger's new symbols are compared exactly as typed, while the merger's symbols are
    // compared trimmed and without regard to case.
    if (form.kind == ActionKind::Fisjon && form.NyTicker1 == form.NyTicker2)
        return {TradeOutcome::Refused, kNyeTickereLikeMessage, kFieldNyTicker1};
    if (form.kind == ActionKind::Fusjon && form.Ticker1.trimmed().toUpper() == form.Ticker2.trimmed().toUpper())
        return {TradeOutcome::Refused, kFusjonSammeTickerMessage, kFieldTicker2};
    for (const auto &[text, field] : {std::pair{form.Faktor1, kFieldFaktor1}, std::pair{form.Faktor2, kFieldFaktor2}})
        if (!ReadsAsNumber(text.trimmed(), n) || !(NumberOrZero(text.trimmed(), n) > 0))
            return {TradeOutcome::Refused, kFaktorIkkeTallMessage, field};
    // An empty result is what UtførHendelse reads as passed (done).
    return {};
}

QString DerivedNumber(const QString &n, QChar letter)
{
    // "ABC" with S gives "ABCS". A 20-character number keeps its last 18 and gains the letter,
    // giving 19.
    return n.right(kDerivedKeep) + letter;
}

QString NumberTakenMessage(const QString &number, const QString &lotNumber)
{
    return QStringLiteral("Hendelsen kan ikke utføres: transnummeret %1 for kjøpet %2 er allerede i bruk.")
        .arg(number, lotNumber);
}

QString SoldAfterDateMessage(const QString &datoText, const std::vector<ScopeLot> &lots)
{
    qsizetype count = 0;
    QString list;
    for (const ScopeLot &scope : lots) {
        // A lot without a number is skipped. Within a listed lot, a later sale without a number
        // adds to the count but not to the list.
        if (scope.lot.Transnummer.isEmpty())
            continue;
        count += scope.laterSales.size();
        for (const QString &number : scope.laterSales)
            if (!number.isEmpty())
                list += number + QStringLiteral(", ");
    }
    if (count == 0)
        return {};
    // Every listed number ends with ", ", and the closing text follows it.
    return kSoldAfterStart + datoText + QStringLiteral(" : ") + list + kSoldAfterEnd;
}

ActionPlan PlanAction(const ActionInput &input)
{
    ActionPlan plan;
    plan.ticker = input.ticker1;
    plan.dato = input.dato;
    plan.type = ActionType(input.kind);

    // A merger passes over the lots already in the new symbol at the factor 1: those shares stay
    // as they are.
    std::vector<ScopeLot> touched;
    for (const ScopeLot &scope : input.lots) {
        // In a merger, a lot in the new symbol whose own factor is 1 is left as it is. With any
        // other factor it is converted like the rest.
        const bool first = scope.lot.Ticker == input.ticker1;
        if (input.kind == ActionKind::Fusjon && scope.lot.Ticker == input.nyTicker1
            && (first ? input.faktor1 : input.faktor2) == 1)
            continue;
        touched.push_back(scope);
    }
    // A lot closed at the event date must have no sales after it: they would keep drawing on
    // the closed lot, and its Rest would no longer match its sale rows.
    plan.refusal = SoldAfterDateMessage(input.datoText, touched);
    if (!plan.refusal.isEmpty())
        return plan;

    for (const ScopeLot &scope : touched) {
        // Example: Antall 100 with 100 sold up to the date leaves q 0, which is within
        // kShareNoise, so no action is planned for the lot.
        const double q = scope.lot.Antall - scope.soldUpTo;
        if (q <= kShareNoise)
            continue;
        plan.lots.push_back(actOn(scope, q, input));
    }
    plan.refusal = numbersRefusal(plan.lots);
    if (!plan.refusal.isEmpty()) {
        // With the lots cleared, the refused plan can write nothing.
        plan.lots.clear();
        return plan;
    }
    // Register entries are added only once the lots have passed every check.
    addSecurities(plan, input);
    return plan;
}
