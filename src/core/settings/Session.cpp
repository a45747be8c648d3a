/*
 * Builds a session around its folder and prompter, and derives today and both database file paths
 * from the session's own fields.
 */
#include "settings/Session.h"

#include "data/Schema.h"

#include <QDir>

Session::Session(QString programFolder, Prompter &prompter)
    : ProgramFolder(std::move(programFolder)), m_prompter(&prompter)
{
}

Session::~Session() = default;

QDate Session::today() const
{
    // An invalid, default-constructed fixed date means none was set, so the clock decides.
    return m_fixedToday.isValid() ? m_fixedToday : QDate::currentDate();
}

QString Session::mainDatabasePath() const
{
    return QDir(ProgramFolder).filePath(db::AksjeFil);
}

QString Session::historyDatabasePath() const
{
    return QDir(ProgramFolder).filePath(db::HistoryFil);
}
