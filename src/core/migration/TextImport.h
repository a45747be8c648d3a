#pragma once

#include "data/Database.h"
#include "data/Notation.h"
#include "data/Prompter.h"
#include "migration/TextImportReader.h"

#include <QString>
#include <optional>

class Session;

// Reading an EXPORT.TXT file of an older installation into the portfolio file. Rows find their
// row by the key fields of their table and update it, or are added; the cash ledger's entries are
// added only when the same entry is not there yet. The file is read whole first, every question
// is asked, and then all rows are written in one transaction, so a stop or a failure leaves the
// portfolio as it was.

inline const QString kImportModule = QStringLiteral("Hushol");

inline const QString kImportFileMissingMessage = QStringLiteral("Can't find file for import!");
inline const QString kImportAbortedMessage = QStringLiteral("Fil import er avbrutt!");
inline const QString kImportDoneMessage = QStringLiteral("File Imported to database!");
// How many cash entries of the file were added, and how many were there already.
inline const QString kImportCashCountMessage = QStringLiteral("Kontantposter lagt til: %1. Fantes fra før: %2.");

inline const Question kImportClearQuestion{
    .id = "textimport.clear",
    // It confirms the clearing the user chose.
    .kind = QuestionKind::Confirmation,
    .text = QStringLiteral("WARNING : Du har valgt å slette ALLE data i Fyrval databasen før import.\n"
                           "Hvis du fortsetter vil alle nye data i Fyrval Akjse Hushol forsvinne.\n\n"
                           "Vil du fortsette?"),
    .buttons = Buttons::YesNo,
    .title = QStringLiteral("Slette alle data i database"),
};
// Asked for a table holding more than one row; %1 the table, %2 the module.
inline const Question kImportOverwriteQuestion{
    .id = "textimport.overwrite",
    .kind = QuestionKind::Warning,
    .text = QStringLiteral("The table %1 in the %2 inneholder poster. Ønsker du å overskrive disse postene?"),
    .buttons = Buttons::YesNoCancel,
    .title = QStringLiteral("Databasen inneholder data"),
};
inline const Question kImportOverwriteAllQuestion{
    .id = "textimport.overwriteall",
    .kind = QuestionKind::Choice,
    .text = QStringLiteral("Vil du overskrive ALLE tabeller som inneholder data?"),
    .buttons = Buttons::YesNoCancel,
    .title = QStringLiteral("Databasen inneholder data"),
    .defaultAnswer = Answer::No,
};
// A data line whose number of values differs from the field-name line; %1 module, %2 table.
inline const Question kImportFieldCountQuestion{
    .id = "textimport.fieldcount",
    .kind = QuestionKind::Warning,
    .text = QStringLiteral("The data line in the %1,%2 section have not equal number of fields with the "
                           "definition line!\nDo you want to continue import?"),
    .buttons = Buttons::YesNo,
    .title = QStringLiteral("Error in file"),
};

struct TextImportOptions {
    QString file;
    // "Slett ALLE data i ny database før import": each table the file names is emptied first.
    bool clearTables = false;
    // Import into every table that holds data without asking.
    bool overwriteAll = false;
};

struct TextImportResult {
    enum class Outcome {
        Imported,
        Stopped,  // the file is missing, or the user said No or Cancel, or pressed Esc
        Failed,   // a write failed and the user chose Abort
    };
    Outcome outcome = Outcome::Stopped;
    // What the front end shows at the end: the closing message, or why the import stopped
    // (empty when the user's own answer stopped it).
    QString message;
    int cashAdded = 0;
    int cashAlreadyThere = 0;
};

// The whole import, with its questions through the session's prompter; the message that ends
// it is left to the front end.
TextImportResult StartImport(Session &session, const TextImportOptions &options);
// The same through a prompter of the caller's (a window that shows the progress itself).
TextImportResult StartImport(Session &session, const TextImportOptions &options, Prompter &prompter);

// What a field is set to from a value of the file; nullopt leaves the field as it is.
// Dates are read in the notation (a time behind the date is passed over), numbers with either
// decimal mark, yes/no as "1", "0", empty, or the words the export writes for true and false.
// A text is trimmed and cut to its field's size.
std::optional<QVariant> ImportedFieldValue(const FieldInfo &field, const QString &value,
                                           const Notation &notation = Notation::norwegian());

// The share type and tax code a security of the file is stored with: the old version's type
// names become the current ones, an empty type the default type; any other text is kept with
// its tax code (nullopt: leave the record as it is).
struct ShareTypeChange {
    QString shareType;
    QString taxCode;
};
std::optional<ShareTypeChange> TranslatedShareType(const QString &shareType);
