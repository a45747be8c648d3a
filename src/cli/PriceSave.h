#pragma once

// Saving a price sheet from a price command, as "Lagre kurser" does; --no-register saves as
// its right button does, without the register.

#include "Cli.h"
#include "prices/PriceSheet.h"

inline const QString kNoRegisterOption = QStringLiteral("--no-register");

// The exit status of the save: a failure has been shown, and a failed register step says that
// running the command again brings the register up to date.
int SavePriceSheet(CliContext &context, const QVector<PriceSheetRow> &sheet, const Options &options);
