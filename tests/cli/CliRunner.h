#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built fyrval-cli on a temporary portfolio folder.
struct CliRunner {
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("portefølje"));
    QString today = QStringLiteral("15.08.2003");

    CliResult run(const QStringList &arguments) const
    {
        QProcess process;
        process.start(QStringLiteral(FYRVAL_CLI),
                      QStringList{QStringLiteral("--folder"), folder, QStringLiteral("--today"), today} + arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
};

// The value of one "field<TAB>value" line of a listing such as `settings` or `file-format`.
inline QString ListedValue(const QString &listing, const QString &field)
{
    for (const QString &line : listing.split(QLatin1Char('\n')))
        if (line.section(QLatin1Char('\t'), 0, 0) == field)
            return line.section(QLatin1Char('\t'), 1);
    ADD_FAILURE() << "no line for " << field.toStdString();
    return {};
}
