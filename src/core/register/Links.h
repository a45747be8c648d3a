#pragma once

// Live-price link texts of the register: the link list DDECombo with LinkType and LinkString,
// and "&Legg til alle poster". The window calls LinkStringForChoice when a type is chosen in
// the list and ApplyLinkToAll for the button.

#include <QString>
#include <QStringList>
#include <optional>

class Database;

inline const QString kUserDefinedLink = QStringLiteral("User Defined");

// The types DDECombo offers, in list order.
const QStringList &LinkTypes();

// The link text of a symbol for a link type; "" for "User Defined", an unknown type, an
// empty symbol or type, or a symbol without a code after its ".".
QString FinnDDELink(const QString &symbol, const QString &linkType);

// The link text a security of this link type gets when it is renamed to newSymbol: the text
// FinnDDELink composes, for a type it knows; nullopt for "User Defined" or any other text,
// whose link text was written by the user and stays.
std::optional<QString> RenamedLinkString(const QString &linkType, const QString &newSymbol);

// What a user-defined template is filled from: the symbol and, for the placeholders of name,
// ISIN and company number, the register's own fields.
struct LinkSubject {
    QString symbol;
    QString name;
    QString isin;
    QString companyNumber;
};

// The template with "<BOURSE>", "<TICKER>", "<SYMBOL>", "<NAME>", "<ASSETNUMBER>", "<RICCODE>"
// and "<COMPANYNUMBER>" replaced, each at its first occurrence only.
QString FillLinkTemplate(const QString &linkTemplate, const LinkSubject &subject);

// The user-defined template of the price-file settings; "" when there is none.
QString LinkTemplate(Database &db);

// The LinkString that choosing linkType in the list gives the security on screen; nullopt when
// it stays as it was ("User Defined" without a template).
std::optional<QString> LinkStringForChoice(Database &db, const QString &linkType, const LinkSubject &subject);

// "&Legg til alle poster": every registered security gets the type and its link text, in one
// transaction. "User Defined" without a template changes nothing. Returns the rows changed.
int ApplyLinkToAll(Database &db, const QString &linkType);
