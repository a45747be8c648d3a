#pragma once

#include <QString>

class Session;

// The portfolio folder: the one given, else $FYRVAL_FOLDER, else the user's data folder.
QString DefaultProgramFolder(const QString &given = {});

// Brings a session up as the program starts: creates the folder and the database files
// when missing, seeds blank rows, opens both databases (repairing a damaged file of ours),
// sets the date format and decimal mark, and loads the settings.
// A portfolio without a price file runs without one unless createMissingHistory (as
// fyrval-cli init asks) creates it. Throws DbError (FileNotOurs, ...) when the portfolio
// cannot be opened.
void StartSession(Session &session, bool createMissingHistory = false);
