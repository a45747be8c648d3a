#include "CliRunner.h"

namespace {

// The value of one "field<TAB>value" line of `file-format`.
QString fieldValue(const QString &listing, const QString &field)
{
    for (const QString &line : listing.split(QLatin1Char('\n')))
        if (line.section(QLatin1Char('\t'), 0, 0) == field)
            return line.section(QLatin1Char('\t'), 1);
    ADD_FAILURE() << "no line for " << field.toStdString();
    return {};
}

} // namespace

TEST(CliFileFormat, SetStoresTheFieldsAndTheListingShowsThem)
{
    CliRunner cli;
    const CliResult set = cli.run({"file-format", "set", "SpaceSeparated=-1", "space0=21", "Space1=26",
                                   "WebServer=Netfonds", "LinkTimeout=2,5", "RatesFromVikingen=ja"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    const CliResult shown = cli.run({"file-format"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    EXPECT_EQ(fieldValue(shown.out, "SpaceSeparated"), "-1");
    EXPECT_EQ(fieldValue(shown.out, "Space0"), "21");
    EXPECT_EQ(fieldValue(shown.out, "Space1"), "26");
    EXPECT_EQ(fieldValue(shown.out, "WebServer"), "Netfonds");
    EXPECT_EQ(fieldValue(shown.out, "LinkTimeout"), "2.5");
    EXPECT_EQ(fieldValue(shown.out, "RatesFromVikingen"), "1");

    // One bad assignment refuses the whole command.
    struct Case {
        QStringList arguments;
        const char *message;
    };
    const Case refused[] = {
        {{"Space0=40000"}, "Space0"},
        {{"Space0=2.5"}, "Space0"},
        {{"Ukjent=1"}, "Ukjent"},
        {{"Space0"}, "FELT=VERDI"},
    };
    for (const Case &c : refused) {
        const CliResult result = cli.run(QStringList{"file-format", "set", "Space2=58"} + c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromLatin1(c.message))) << result.err.toStdString();
    }
    EXPECT_EQ(fieldValue(cli.run({"file-format"}).out, "Space2"), "");
}
