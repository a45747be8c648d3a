/*
 * Sets several file-format fields in one command and reads them back from the listing. Field names
 * match without regard to case, a decimal comma is shown with a point, and "ja" is stored as 1.
 * Each refused assignment rejects the whole command, including a valid assignment given alongside
 * it.
 */
#include "CliRunner.h"

TEST(CliFileFormat, SetStoresTheFieldsAndTheListingShowsThem)
{
    CliRunner cli;
    const CliResult set = cli.run({"file-format", "set", "SpaceSeparated=-1", "space0=21", "Space1=26",
                                   "WebServer=Netfonds", "LinkTimeout=2,5", "RatesFromVikingen=ja"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    const CliResult shown = cli.run({"file-format"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    EXPECT_EQ(ListedValue(shown.out, "SpaceSeparated"), "-1");
    EXPECT_EQ(ListedValue(shown.out, "Space0"), "21");
    EXPECT_EQ(ListedValue(shown.out, "Space1"), "26");
    EXPECT_EQ(ListedValue(shown.out, "WebServer"), "Netfonds");
    EXPECT_EQ(ListedValue(shown.out, "LinkTimeout"), "2.5");
    EXPECT_EQ(ListedValue(shown.out, "RatesFromVikingen"), "1");

    // One bad assignment refuses the whole command.
    struct Case {
        QStringList arguments;
        const char *message;
    };
    // The cases are an out-of-range value, a fraction for a whole-number field, an unknown field,
    // and an argument with no '='. Each message must name the field or the expected FELT=VERDI
    // form.
    const Case refused[] = {
        {{"Space0=40000"}, "Space0"},
        {{"Space0=2.5"}, "Space0"},
        {{"Ukjent=1"}, "Ukjent"},
        {{"Space0"}, "FELT=VERDI"},
    };
    for (const Case &c : refused) {
        // Every refused command also carries the valid Space2=58.
        const CliResult result = cli.run(QStringList{"file-format", "set", "Space2=58"} + c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromLatin1(c.message))) << result.err.toStdString();
    }
    // Space2 is still empty, so none of the refused commands stored even its valid part.
    EXPECT_EQ(ListedValue(cli.run({"file-format"}).out, "Space2"), "");
}
