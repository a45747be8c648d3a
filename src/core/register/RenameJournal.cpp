#include "register/RenameJournal.h"

#include "data/Columns.h"
#include "data/Database.h"
#include "data/RowImage.h"
#include "data/Schema.h"

#include <vector>

namespace {

namespace Journal = db::HendelsesJournal;

const QString kRenameEvents = QStringLiteral("UPDATE %1 SET %2 = ?2 WHERE %2 = ?1")
                                  .arg(quoted(Journal::table), quoted(Journal::Ticker));
// A security's journal rows name it by its symbol.
const QString kRenameSecurity = QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE %3 = ?2 AND %4 = ?3")
                                    .arg(quoted(Journal::table), quoted(Journal::Transnummer),
                                         quoted(Journal::Tabell), quoted(Journal::Rad));
// The images that may carry the old symbol: of lots and sale rows holding its text anywhere (each
// is then read field by field), and every image of the renamed security.
const QString kImages = QStringLiteral("SELECT rowid, %1, %2, %3 FROM %4 WHERE (%1 IN (?1, ?2) AND "
                                       "(instr(%2, ?3) > 0 OR instr(%3, ?3) > 0)) OR (%1 = ?4 AND %5 = ?5)")
                            .arg(quoted(Journal::Tabell), quoted(Journal::Før), quoted(Journal::Etter),
                                 quoted(Journal::table), quoted(Journal::Rad));
const QString kSetImages = QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE rowid = ?")
                               .arg(quoted(Journal::table), quoted(Journal::Før), quoted(Journal::Etter));

struct JournalImages {
    qint64 rowid = 0;
    bool security = false;
    QString før;
    QString etter;
};

} // namespace

void RenameInActionJournal(Database &db, const QString &from, const QString &to, qint64 security)
{
    db.cached(kRenameEvents).bindAll({from, to}).run();
    db.cached(kRenameSecurity).bindAll({to, db::Verdipapir2::table, security}).run();

    std::vector<JournalImages> found;
    Statement &images = db.cached(kImages);
    images.bindAll({db::Aksjekjøp::table, db::Aksjesalg::table, from, db::Verdipapir2::table, security});
    while (images.step())
        found.push_back({images.value(0).toLongLong(), TextAt(images, 1) == db::Verdipapir2::table,
                         TextAt(images, 2), TextAt(images, 3)});
    images.reset();

    // Each image is changed as the rename changes its row, so that an image equal to the row
    // before the rename is equal to it after. A security an action added has no link type, so
    // the link text a rename composes never concerns an image still equal to its row.
    const auto renamed = [&](const JournalImages &entry, const QString &image) -> QVariant {
        if (image.isNull())
            return {};
        if (entry.security)
            return ImageWithValue(image, db::Verdipapir2::TICKER, to);
        if (ImageValue(image, db::Handel::Ticker).toString() != from)
            return image;
        return ImageWithValue(image, db::Handel::Ticker, to);
    };
    for (const JournalImages &entry : found)
        db.cached(kSetImages).bindAll({renamed(entry, entry.før), renamed(entry, entry.etter), entry.rowid}).run();
}
