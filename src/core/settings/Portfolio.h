#pragma once

#include <QString>

class Session;

// The portfolio folder: the one given, else $FYRVAL_FOLDER, else the user's data folder.
QString DefaultProgramFolder(const QString &given = {});

// Brings a session up as the program starts: creates the folder and the database files
// when missing, seeds blank rows, opens both databases (repairing a damaged file of ours),
// sets the date format and decimal mark, and loads the settings.
// How a session is started.
struct StartOptions {
    // A portfolio without a price file runs without one unless this (fyrval-cli init) creates it.
    bool createMissingHistory = false;
    // The program reads both files whole when it starts and repairs damage at once; a command
    // of fyrval-cli does not, so that it costs the same on a large portfolio as on a small one.
    bool checkIntegrity = true;
};

// Throws DbError (FileNotOurs, ...) when the portfolio cannot be opened.
void StartSession(Session &session, StartOptions options = {});
