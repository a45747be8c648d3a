/*
 * Edits the single file-format record stored in the main database: how rate files are split into
 * fields (space, comma or TAB separated, or a DDE link), the field positions, the decimal
 * separator, the DDE topic, item and timeout, the web quote address and the rate file path. The
 * constructor builds every widget first and only then calls showRecord to fill them from the
 * stored record. Choosing a DDE program fills topic and item from kLinkPresets, and choosing a web
 * source fills the URL and, when ticked, the space positions from kWebSources. OK gathers the
 * widgets into a FileFormatEntry for SaveFileFormat and closes the window only when that succeeds;
 * Cancel closes without writing.
 */
#include "prices/frmFilformat.h"

#include "data/Conversions.h"
#include "data/Schema.h"
#include "prices/FileFormatStore.h"
#include "settings/Session.h"
#include "shell/CommandSteps.h"
#include "shell/frmMain.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>

namespace F = db::FileFormat;

namespace {

const QString kCaption = QStringLiteral("File format");

// A DDE program as listed in the Select combo, with the topic and item that choosing it writes
// into the boxes.
struct LinkPreset {
    const char *program;
    const char *topic;
    const char *item;
};
// The order here is the combo's order, and the first entry's topic is the topic box's starting
// text.
const LinkPreset kLinkPresets[] = {
    {"Falcon", "wintick|rt", "Symbol&OC.Last"},
    {"Telerate", "TWINDDE|QFRecord", "=NSymbol LAST"},
    {"Reuter", "TWINDDE|RQFRecord", "=Symbol LAST"},
    {"Excel Stocks", "Excel|Stocks.Xls", "Symbol"},
    {"BaseLog", "BaSeLog|Siste", "Symbol"},
};

// A web quote source: the setting that names its host, the host when none is set, the path of
// its quote dump and the columns of its lines.
struct WebSource {
    const char *name;
    const char *hostSetting;
    const char *defaultHost;
    const char *path;
    // Copied in order into the four space position boxes (Symbol Code, Last, High, Low Rate);
    // Netfonds, for example, gives 21, 26, 58 and 66.
    int spaceColumns[4];
};
// The names are also the entries of the Web Server combo, which is how webSource finds them again.
const WebSource kWebSources[] = {
    {"Netfonds", "WebQuotes/NetfondsHost", "www.netfonds.no", "/scripts/kurs?tabell=dump", {21, 26, 58, 66}},
    {"P4", "WebQuotes/P4Host", "www.p4.no", "/today.txt", {1, 27, 7, 17}},
};

// Exact, case-sensitive match on the name; text typed into the combo that matches no entry gives
// nullptr, and both callers then leave every box as it is.
const WebSource *webSource(const QString &name)
{
    for (const WebSource &source : kWebSources)
        if (name == QLatin1String(source.name))
            return &source;
    return nullptr;
}

// Six characters fit the widest value the validator allows, "-32768".
constexpr int kPositionLength = 6;
constexpr int kPathLength = 255;
constexpr int kLinkTextLength = 30;

QString storedText(const QVariantHash &record, const QString &field)
{
    return TextOrEmpty(record.value(field));
}

// Any nonzero stored number counts as ticked.
bool chosen(const QVariantHash &record, const QString &field)
{
    return NumberOrZero(record.value(field)) != 0;
}

// A position as the window holds it: "" keeps the stored value.
std::optional<int> position(const QLineEdit *box)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The validator also lets a lone "-" through; toInt fails on it and gives 0, so it is saved as
    // position 0, not as "keep".
    return text.toInt();
}

} // namespace

frmFilformat::frmFilformat(frmMain &main, QWidget *parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("frmFilformat"));
    setWindowTitle(kCaption);

    // Each button is named after the database field it stands for.
    const auto radio = [this](const QString &caption, const QString &name) {
        auto *button = new QRadioButton(caption, this);
        button->setObjectName(name);
        return button;
    };
    m_spaceSeparated = radio(QStringLiteral("Space Separated"), F::SpaceSeparated);
    m_commaSeparated = radio(QStringLiteral(" Comma separated"), F::CommaSeparated);
    m_tabSeparated = radio(QStringLiteral("TAB Separated"), F::TABSeparated);
    m_ddeLink = radio(QStringLiteral("DDE Link"), F::DDELink);
    // The group makes the four source buttons exclusive of one another.
    auto *sources = new QButtonGroup(this);
    for (QRadioButton *button : {m_spaceSeparated, m_commaSeparated, m_tabSeparated, m_ddeLink})
        sources->addButton(button);

    // Fills `boxes` in the order of `labels` and names them name0, name1, …; the array must have a
    // slot for each label. The stretch below the last row keeps the rows at the top.
    const auto positions = [this](const QString &title, const QStringList &labels, QLineEdit **boxes,
                                  const QString &name) {
        auto *group = new QGroupBox(title, this);
        auto *grid = new QGridLayout(group);
        for (int i = 0; i < labels.size(); ++i) {
            boxes[i] = positionBox(QStringLiteral("%1%2").arg(name).arg(i));
            auto *label = new QLabel(labels.at(i), group);
            label->setBuddy(boxes[i]);
            grid->addWidget(label, i, 0);
            grid->addWidget(boxes[i], i, 1);
        }
        grid->setRowStretch(int(labels.size()), 1);
        return group;
    };
    const QStringList fourFields{QStringLiteral("Symbol Code"), QStringLiteral("Last Rate"),
                                 QStringLiteral("High Rate"), QStringLiteral("Low Rate")};
    QGroupBox *spaces = positions(QStringLiteral("Spaces between Fields"), fourFields, m_spacePos,
                                  QStringLiteral("SpacePos"));
    // mid(1) drops "Symbol Code", so the comma group has three boxes, matching Comma0 to Comma2
    // and the three-step loop in save.
    QGroupBox *commas = positions(QStringLiteral("Comma position"), fourFields.mid(1), m_comma, QStringLiteral("Comma"));
    QGroupBox *tabs = positions(QStringLiteral("TAB Position"), fourFields, m_tabPos, QStringLiteral("TABPos"));

    auto *decimal = new QGroupBox(QStringLiteral("Desimal Separator of ASCII File"), this);
    m_commaSeparator = radio(QStringLiteral(","), F::CommaSeparator);
    m_fullStopSeparator = radio(QStringLiteral("."), F::FullStopSeparator);
    auto *decimalLine = new QHBoxLayout(decimal);
    decimalLine->addWidget(m_commaSeparator);
    decimalLine->addWidget(m_fullStopSeparator);
    decimalLine->addStretch();

    const auto textBox = [this](const QString &name, int maxLength, const QString &text = {}) {
        auto *box = new QLineEdit(text, this);
        box->setObjectName(name);
        box->setMaxLength(maxLength);
        return box;
    };
    m_ddeCombo = new QComboBox(this);
    m_ddeCombo->setObjectName(QStringLiteral("DDECombo"));
    for (const LinkPreset &preset : kLinkPresets)
        m_ddeCombo->addItem(QString::fromLatin1(preset.program));
    // These starting texts stay whenever the stored record leaves the field null, since showRecord
    // skips null fields.
    m_topic = textBox(F::Topic, kLinkTextLength, QString::fromLatin1(kLinkPresets[0].topic));
    m_item = textBox(F::Item, kLinkTextLength, QStringLiteral("'Symbol&OC.Last'"));
    m_linkTimeout = textBox(QStringLiteral("txtLinkTimeout"), 15, QStringLiteral("250"));
    // activated fires only when the user picks an entry, so filling the boxes here never comes
    // from code setting the combo.
    connect(m_ddeCombo, &QComboBox::activated, this, [this] { choosePreset(m_ddeCombo->currentText()); });

    m_internett = new QComboBox(this);
    m_internett->setObjectName(QStringLiteral("cmbInternett"));
    m_internett->setEditable(true);
    m_internett->lineEdit()->setMaxLength(kPathLength);
    for (const WebSource &source : kWebSources)
        m_internett->addItem(QString::fromLatin1(source.name));
    // No source is chosen at first, so neither the URL nor the space positions are overwritten
    // until the user picks or types one.
    m_internett->setCurrentIndex(-1);
    connect(m_internett, &QComboBox::activated, this, &frmFilformat::chooseWebServer);
    // Finishing typed text runs the same lookup as picking from the list; a name that is not in
    // kWebSources changes nothing.
    connect(m_internett->lineEdit(), &QLineEdit::editingFinished, this, &frmFilformat::chooseWebServer);
    m_webAddress = textBox(QStringLiteral("txtWebAddress"), kPathLength);
    m_insertSpace = new QCheckBox(QStringLiteral("Insert number in space fields"), this);
    m_insertSpace->setObjectName(QStringLiteral("chkInsertSpace"));
    m_insertSpace->setChecked(true);
    // Only ticking fills the boxes; unticking leaves the positions already there.
    connect(m_insertSpace, &QCheckBox::clicked, this, [this](bool ticked) {
        if (ticked)
            fillSpaceColumns();
    });

    m_ratefile = textBox(F::Ratefile, kPathLength);
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("cmdRatefile"));
    connect(browse, &QPushButton::clicked, this, [this] {
        // The dialog starts at the current path; cancelling returns an empty string and the box
        // keeps its text.
        const QString path = QFileDialog::getOpenFileName(this, QString(), m_ratefile->text());
        if (!path.isEmpty())
            m_ratefile->setText(QDir::toNativeSeparators(path));
    });
    m_ratesFromVikingen = new QCheckBox(QStringLiteral("Rates From Vikingen"), this);
    m_ratesFromVikingen->setObjectName(QStringLiteral("chkRatesFromVikingen"));

    m_ok = new QPushButton(QStringLiteral("O&K"), this);
    m_ok->setObjectName(QStringLiteral("knappOK"));
    connect(m_ok, &QPushButton::clicked, this, &frmFilformat::save);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("knappCancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { frmMain::closeChildWindow(this); });

    auto *layout = new QGridLayout(this);
    auto *sourceBox = new QVBoxLayout;
    for (QRadioButton *button : {m_spaceSeparated, m_commaSeparated, m_tabSeparated, m_ddeLink})
        sourceBox->addWidget(button);
    sourceBox->addStretch();
    layout->addLayout(sourceBox, 0, 0);
    layout->addWidget(spaces, 0, 1);
    layout->addWidget(commas, 0, 2);
    layout->addWidget(tabs, 0, 3);

    auto *links = new QGroupBox(QStringLiteral("DDE Link"), this);
    auto *linkGrid = new QGridLayout(links);
    const auto addRow = [](QGridLayout *grid, int row, const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, field->parentWidget());
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
    };
    addRow(linkGrid, 0, QStringLiteral("Select"), m_ddeCombo);
    addRow(linkGrid, 1, QStringLiteral("Topic"), m_topic);
    addRow(linkGrid, 2, QStringLiteral("Item"), m_item);
    addRow(linkGrid, 3, QStringLiteral("Link Timeout"), m_linkTimeout);
    layout->addWidget(links, 1, 0, 1, 2);

    auto *web = new QGroupBox(QStringLiteral("Internett"), this);
    auto *webGrid = new QGridLayout(web);
    addRow(webGrid, 0, QStringLiteral("Web Server"), m_internett);
    addRow(webGrid, 1, QStringLiteral("URL"), m_webAddress);
    webGrid->addWidget(m_insertSpace, 2, 1);
    layout->addWidget(web, 1, 2, 1, 2);
    layout->addWidget(decimal, 2, 0, 1, 2);
    layout->addWidget(m_ratesFromVikingen, 2, 2, 1, 2);

    auto *fileLine = new QHBoxLayout;
    auto *fileLabel = new QLabel(QStringLiteral("Filename of Ratefile :"), this);
    fileLabel->setBuddy(m_ratefile);
    fileLine->addWidget(fileLabel);
    fileLine->addWidget(m_ratefile, 1);
    fileLine->addWidget(browse);
    layout->addLayout(fileLine, 3, 0, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 4, 0, 1, 4);

    // Runs last because it writes into the widgets built above.
    showRecord();
}

QLineEdit *frmFilformat::positionBox(const QString &name)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(name);
    box->setMaxLength(kPositionLength);
    box->setAlignment(Qt::AlignRight);
    // The positions are stored in 16-bit fields; anything else cannot be typed.
    box->setValidator(new QIntValidator(-32768, 32767, box));
    // Wide enough for about eight digits.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 8);
    return box;
}

void frmFilformat::showRecord()
{
    // Without a stored record OK stays disabled and the boxes keep their starting texts, so
    // nothing can be saved over a missing record.
    const std::optional<QVariantHash> record = StoredFileFormat(*m_main.session().MainDatabase);
    m_ok->setEnabled(record.has_value());
    if (!record)
        return;
    m_spaceSeparated->setChecked(chosen(*record, F::SpaceSeparated));
    m_commaSeparated->setChecked(chosen(*record, F::CommaSeparated));
    m_tabSeparated->setChecked(chosen(*record, F::TABSeparated));
    m_ddeLink->setChecked(chosen(*record, F::DDELink));
    // Walks the boxes and the fields side by side; the field list must not be longer than the box
    // array.
    const auto showPositions = [&](QLineEdit *const *boxes, std::initializer_list<const QString *> fields) {
        for (const QString *field : fields)
            (*boxes++)->setText(storedText(*record, *field));
    };
    showPositions(m_spacePos, {&F::Space0, &F::Space1, &F::Space2, &F::Space3});
    showPositions(m_comma, {&F::Comma0, &F::Comma1, &F::Comma2});
    showPositions(m_tabPos, {&F::TAB0, &F::TAB1, &F::TAB2, &F::TAB3});
    m_ratefile->setText(storedText(*record, F::Ratefile));
    m_commaSeparator->setChecked(chosen(*record, F::CommaSeparator));
    m_fullStopSeparator->setChecked(chosen(*record, F::FullStopSeparator));
    for (const auto &[box, field] : {std::pair{m_topic, &F::Topic}, {m_item, &F::Item}})
        if (!record->value(*field).isNull())
            box->setText(storedText(*record, *field));
    if (!record->value(F::LinkTimeout).isNull())
        m_linkTimeout->setText(GeneralNumber(NumberOrZero(record->value(F::LinkTimeout)), m_main.session().notation));
    if (!record->value(F::WebAddress).isNull())
        m_webAddress->setText(storedText(*record, F::WebAddress));
    if (!record->value(F::WebServer).isNull())
        m_internett->setCurrentText(storedText(*record, F::WebServer));
    m_ratesFromVikingen->setChecked(chosen(*record, F::RatesFromVikingen));
}

void frmFilformat::choosePreset(const QString &program)
{
    // A program with no preset leaves topic and item as they are.
    for (const LinkPreset &preset : kLinkPresets) {
        if (program == QLatin1String(preset.program)) {
            m_topic->setText(QString::fromLatin1(preset.topic));
            m_item->setText(QString::fromLatin1(preset.item));
        }
    }
}

void frmFilformat::chooseWebServer()
{
    const WebSource *source = webSource(m_internett->currentText());
    if (!source)
        return;
    const QString host =
        QSettings().value(QString::fromLatin1(source->hostSetting), QString::fromLatin1(source->defaultHost)).toString();
    m_webAddress->setText(QStringLiteral("http://") + host + QString::fromLatin1(source->path));
    if (m_insertSpace->isChecked())
        fillSpaceColumns();
}

void frmFilformat::fillSpaceColumns()
{
    const WebSource *source = webSource(m_internett->currentText());
    if (!source)
        return;
    for (int i = 0; i < 4; ++i)
        m_spacePos[i]->setText(QString::number(source->spaceColumns[i]));
}

void frmFilformat::save()
{
    FileFormatEntry entry;
    entry.spaceSeparated = m_spaceSeparated->isChecked();
    entry.commaSeparated = m_commaSeparated->isChecked();
    entry.tabSeparated = m_tabSeparated->isChecked();
    entry.ddeLink = m_ddeLink->isChecked();
    // Four space and four TAB positions, but only three comma positions.
    for (int i = 0; i < 4; ++i) {
        entry.space[i] = position(m_spacePos[i]);
        entry.tab[i] = position(m_tabPos[i]);
    }
    for (int i = 0; i < 3; ++i)
        entry.comma[i] = position(m_comma[i]);
    entry.ratefile = m_ratefile->text();
    entry.commaSeparator = m_commaSeparator->isChecked();
    entry.fullStopSeparator = m_fullStopSeparator->isChecked();
    entry.topic = m_topic->text();
    entry.item = m_item->text();
    // The timeout is trimmed and then parsed as a decimal number.
    entry.linkTimeout = DecimalTextToNumber(m_linkTimeout->text().trimmed());
    entry.webAddress = m_webAddress->text();
    entry.webServer = m_internett->currentText();
    entry.ratesFromVikingen = m_ratesFromVikingen->isChecked();
    try {
        // A false result disables OK and keeps the window open with what was typed; an exception
        // is shown to the user, and then the window stays open with OK still enabled so the save
        // can be tried again.
        if (!SaveFileFormat(*m_main.session().MainDatabase, entry)) {
            m_ok->setEnabled(false);
            return;
        }
    } catch (const std::exception &error) {
        m_main.prompter().inform(ErrorText(error));
        return;
    }
    // Reached only after a save that succeeded.
    frmMain::closeChildWindow(this);
}
