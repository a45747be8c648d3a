#pragma once

class QCoreApplication;

// Puts Qt's own texts (standard dialogs, buttons, the text fields' context menus) into Norwegian:
// the program's Bokmål translation first, and Qt's Nynorsk catalogue, where installed, for
// the rare text the Bokmål one lacks. Dates and numbers in the dialogs follow Norwegian usage.
void InstallNorwegianTranslations(QCoreApplication &app);
