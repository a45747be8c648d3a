/*
 * The window edits a sheet of price rows (date, rate, symbol) shown in a QTableView over
 * PriceSheetModel. The sheet is filled from date rows for the selected symbols, stored prices, all
 * records, one symbol's history, a price file, a link transport or another database, and
 * SaveRecords writes it back. Two flags track unsaved work: m_gridChanged is set by cell edits,
 * and m_filledUnsaved by fills that brought prices in. Every fill that replaces the sheet, and
 * closing, first pass through saveChangesFirst. Long work reports through the callback from
 * progress, which polls for Esc through the session's BreakRequested; finishLongWork resets both
 * afterwards. Cells are edited in the overlay line edit m_cell, opened by typing on the grid and
 * committed by closeCell.
 */
#include "prices/frmDBHistory.h"

#include "data/Conversions.h"
#include "data/Schema.h"
#include "prices/FileFormatStore.h"
#include "prices/LinkPrices.h"
#include "prices/LinkTransport.h"
#include "prices/PriceFiles.h"
#include "prices/PriceSheetModel.h"
#include "register/Register.h"
#include "settings/Session.h"
#include "shell/CommandSteps.h"
#include "shell/FieldBehaviour.h"
#include "shell/PrintWindowImage.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>

namespace {

const QString kCaption = QStringLiteral("Kurs oppdatering");
// Asked on Esc; only Yes requests the break, and No or Cancel lets the work go on.
const Question kInterrupt{QStringLiteral("prices.interrupt"), QuestionKind::Choice,
                          QStringLiteral("Do you want to interrupt the process?"), Buttons::YesNoCancel,
                          QStringLiteral("Break in Process")};
// Proposes "1"; insertRows accepts only a positive whole number.
const Question kRowsToInsert{QStringLiteral("prices.insertRows"), QuestionKind::Input,
                             QStringLiteral("Number of rows to insert:"), Buttons::Ok, {}, Answer::Ok,
                             QStringLiteral("1")};
const Question kDeleteRow{QStringLiteral("prices.deleteRow"), QuestionKind::Confirmation,
                          QStringLiteral("Are you sure you would like to delete current record(s)?")};
// Defaults to No, so confirming without thinking keeps the sheet.
const Question kClearGrid{QStringLiteral("prices.clear"), QuestionKind::Confirmation,
                          QStringLiteral("Vil du virkelig nullstille tabell? (Alle poster som ikke er lagret vil "
                                         "forsvinne!)"),
                          Buttons::YesNoCancel, {}, Answer::No};
const QString kNoPriceFile = QStringLiteral("Please select file to import history from.");

// How often long work shows its status and looks for Esc.
constexpr int kProgressIntervalMs = 100;

// Windows key codes of the keys that put a character into an empty cell.
constexpr int kKey0 = 48, kKey9 = 57, kPad0 = 96, kPad9 = 105, kPadDecimal = 110, kComma = 188, kFullStop = 190;

} // namespace

frmDBHistory::frmDBHistory(frmMain &main, QWidget *parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("frmDBHistory"));
    setWindowTitle(kCaption);
    const Session &session = m_main.session();

    m_sheet = new PriceSheetModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("flxHistory"));
    m_grid->setModel(m_sheet);
    m_grid->verticalHeader()->hide();
    // Fixed row heights keep a grid of a million rows as quick as one of ten.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One line of text plus a small margin.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // The view never edits by itself; editing goes through m_cell, opened from gridKey.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A contiguous selection is always a rectangle, which is what CopyGrid copies.
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setWordWrap(false);
    const int charWidth = m_grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    m_grid->setColumnWidth(PriceSheetModel::RowHeader, charWidth * 2);
    m_grid->setColumnWidth(PriceSheetModel::DateColumn, charWidth * 12);
    m_grid->setColumnWidth(PriceSheetModel::RateColumn, charWidth * 12);
    m_grid->setColumnWidth(PriceSheetModel::SymbolColumn, charWidth * 12);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setMinimumWidth(charWidth * 44);
    // Key presses on the grid are routed to gridKey through eventFilter.
    m_grid->installEventFilter(this);

    // The editor is a child of the viewport because visualRect gives cell rectangles in viewport
    // coordinates, so setGeometry places it exactly over the cell.
    m_cell = new QLineEdit(m_grid->viewport());
    m_cell->setObjectName(QStringLiteral("txtCell"));
    m_cell->hide();
    // The editor's keys go to cellKey, and losing focus commits its text.
    m_cell->installEventFilter(this);

    m_symbolList = new QListWidget(this);
    m_symbolList->setObjectName(QStringLiteral("lstSymbols"));
    m_symbolList->setSelectionMode(QAbstractItemView::SingleSelection);
    // A single click copies the symbol into the symbol box, and a double click fills the sheet
    // with that symbol's history.
    connect(m_symbolList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { m_symbol->setText(item->text()); });
    connect(m_symbolList, &QListWidget::itemDoubleClicked, this, &frmDBHistory::showSymbolHistory);
    m_fromHoldings = new QCheckBox(QStringLiteral("Symbol fra beholdning"), this);
    m_fromHoldings->setObjectName(QStringLiteral("chkSelectFromHoldings"));
    m_fromHoldings->setChecked(true);
    // Switching the source reloads the list from the holdings or from the register.
    connect(m_fromHoldings, &QCheckBox::toggled, this, &frmDBHistory::insertSymbols);

    const auto textBox = [this](const QString &name, int maxLength) {
        auto *box = new QLineEdit(this);
        box->setObjectName(name);
        box->setMaxLength(maxLength);
        return box;
    };
    m_symbol = textBox(QStringLiteral("txtSymbol"), kMaxTickerLength);
    m_dato = textBox(QStringLiteral("txtDato"), 11);
    m_fromDate = textBox(QStringLiteral("txtFromDate"), 11);
    m_toDate = textBox(QStringLiteral("txtToDate"), 11);
    m_fileName = textBox(QStringLiteral("txtFileName"), 255);
    m_fyrvalFile = textBox(QStringLiteral("txtFyrvalFile"), 255);
    for (QLineEdit *box : {m_dato, m_fromDate, m_toDate})
        box->setFixedWidth(charWidth * 12);
    // On leaving a box, the callback passes it to leaveDateBox: the start and end boxes may stay
    // empty, while m_dato is always rewritten as a date.
    new FieldBehaviour(
        m_main.session(), QList<QWidget *>{m_dato, m_fromDate, m_toDate}, [](QLineEdit *) {},
        [this](QLineEdit *box) { leaveDateBox(box, box != m_dato); }, this);

    const auto radio = [this](const QString &caption, const QString &name) {
        auto *button = new QRadioButton(caption, this);
        button->setObjectName(name);
        return button;
    };
    m_allDates = radio(QStringLiteral("Alle dager"), QStringLiteral("OptAllDates"));
    m_firstOfWeek = radio(QStringLiteral("Hver uke"), QStringLiteral("OptFistOfWeek"));
    m_firstInMonth = radio(QStringLiteral("Hver måned"), QStringLiteral("OptFirstInMonth"));
    m_allDates->setChecked(true);

    // A null command leaves the connection to the caller, as for the buttons below that need
    // arguments.
    const auto button = [this](const QString &caption, const QString &name, void (frmDBHistory::*command)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        if (command)
            connect(b, &QPushButton::clicked, this, command);
        return b;
    };
    QPushButton *insertDateRows = button(QStringLiteral("Sett inn rader i tabell"), QStringLiteral("cmdInsertDateRows"), nullptr);
    // Both fill buttons build date rows; the second also fills in rates already stored.
    connect(insertDateRows, &QPushButton::clicked, this, [this] { InsertDateRows(false); });
    QPushButton *withStored = button(QStringLiteral("Inkl. oppdaterte kurser"), QStringLiteral("cmdTaMedOppdaterte"), nullptr);
    connect(withStored, &QPushButton::clicked, this, [this] { InsertDateRows(true); });
    QPushButton *view = button(QStringLiteral("Vis kurser"), QStringLiteral("cmdViewLastUpdated"), &frmDBHistory::showPrices);
    QPushButton *all = button(QStringLiteral("Se alle poster"), QStringLiteral("cmdViewAllRecords"), &frmDBHistory::showAllRecords);
    QPushButton *insertRow = button(QStringLiteral("Sett inn rad"), QStringLiteral("cmdInsertRow"), &frmDBHistory::insertRows);
    QPushButton *deleteRow = button(QStringLiteral("Slett rad"), QStringLiteral("cmdDeleteRow"), &frmDBHistory::deleteRow);
    QPushButton *clear = button(QStringLiteral("Nullstill tabell"), QStringLiteral("cmdGlearGrid"), &frmDBHistory::clearGrid);
    m_save = button(QStringLiteral("Lagre kurser"), QStringLiteral("cmdSaveHistory"), nullptr);
    connect(m_save, &QPushButton::clicked, this, [this] { SaveRecords(false, false); });
    // The right mouse button saves the history alone.
    m_save->installEventFilter(this);
    QPushButton *cancel = button(QStringLiteral("Avbryt"), QStringLiteral("cmdCancel"), nullptr);
    connect(cancel, &QPushButton::clicked, this, [this] { frmMain::closeChildWindow(this); });
    QPushButton *readFile = button(QStringLiteral("Fra fil"), QStringLiteral("cmdReadFile"), &frmDBHistory::readFileCommand);
    QPushButton *ddeLink = button(QStringLiteral("Fra DDE-link"), QStringLiteral("cmdDDELink"), &frmDBHistory::HentDDELink);
    QPushButton *fyrval = button(QStringLiteral("Historikk fra Fyrval"), QStringLiteral("cmdFyrvalHistory"),
                                 &frmDBHistory::ImportFyrvalHistory);
    QPushButton *getFile = button(QStringLiteral("..."), QStringLiteral("cmdGetFileName"), nullptr);
    // browse returns the current text when the dialog is cancelled, so the box never ends up empty
    // that way.
    connect(getFile, &QPushButton::clicked, this, [this] { m_fileName->setText(browse(m_fileName->text())); });
    QPushButton *getFyrval = button(QStringLiteral("..."), QStringLiteral("cmdGetFyrvalFile"), nullptr);
    connect(getFyrval, &QPushButton::clicked, this, [this] { m_fyrvalFile->setText(browse(m_fyrvalFile->text())); });

    // Esc anywhere in the window offers to interrupt the work that runs.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut works while focus is on any child, the editor included; askToInterrupt first
    // closes an open editor.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, &frmDBHistory::askToInterrupt);

    const auto labelled = [this](QGridLayout *grid, int row, const QString &caption, QWidget *field, int span = 1) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1, 1, span);
    };
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Symboler"), this));
    left->addWidget(m_symbolList, 1);
    left->addWidget(m_fromHoldings);

    auto *selection = new QGroupBox(this);
    auto *selectionGrid = new QGridLayout(selection);
    labelled(selectionGrid, 0, QStringLiteral("Symbol"), m_symbol);
    labelled(selectionGrid, 1, QStringLiteral("Dato"), m_dato);
    labelled(selectionGrid, 2, QStringLiteral("Start"), m_fromDate);
    labelled(selectionGrid, 3, QStringLiteral("Slutt"), m_toDate);
    selectionGrid->addWidget(m_allDates, 4, 0, 1, 2);
    selectionGrid->addWidget(m_firstOfWeek, 5, 0, 1, 2);
    selectionGrid->addWidget(m_firstInMonth, 6, 0, 1, 2);
    left->addWidget(selection);

    auto *commands = new QVBoxLayout;
    for (QPushButton *b : {insertDateRows, withStored, view, all, insertRow, deleteRow, clear, m_save, cancel})
        commands->addWidget(b);
    commands->addStretch();

    auto *sources = new QGridLayout;
    sources->addWidget(readFile, 0, 0);
    sources->addWidget(m_fileName, 0, 1);
    sources->addWidget(getFile, 0, 2);
    sources->addWidget(fyrval, 1, 0);
    sources->addWidget(m_fyrvalFile, 1, 1);
    sources->addWidget(getFyrval, 1, 2);
    sources->addWidget(ddeLink, 2, 0);
    sources->setColumnStretch(1, 1);

    auto *layout = new QGridLayout(this);
    layout->addLayout(left, 0, 0);
    layout->addWidget(m_grid, 0, 1);
    layout->addLayout(commands, 0, 2);
    layout->addLayout(sources, 1, 0, 1, 3);
    layout->setColumnStretch(1, 1);
    m_symbolList->setFixedWidth(charWidth * 22);
    // At least 110 by 70 digit widths, whatever the layout asks for.
    resize(sizeHint().expandedTo(QSize(charWidth * 110, charWidth * 70)));

    // The symbol list must be loaded and the dates set before the first fill, because
    // InsertDateRows reads m_symbols and needs a start date.
    insertSymbols();
    const QString today = DateText(session.today(), session.notation);
    for (QLineEdit *box : {m_toDate, m_fromDate, m_dato})
        box->setText(today);
    // A ready sheet for today's prices: one row for every listed symbol.
    InsertDateRows(false);
}

void frmDBHistory::Activated()
{
    // Without a stored record the boxes keep their text, and a null field leaves its own box
    // unchanged.
    const std::optional<QVariantHash> record = StoredFileFormat(*m_main.session().MainDatabase);
    if (!record)
        return;
    if (const QVariant path = record->value(db::FileFormat::Ratefile); !path.isNull())
        m_fileName->setText(TextOrEmpty(path));
    if (const QVariant path = record->value(db::FileFormat::FyrvalFile); !path.isNull())
        m_fyrvalFile->setText(TextOrEmpty(path));
}

void frmDBHistory::PrintWindow()
{
    PrintWindowImage(*this, m_main.printer());
}

void frmDBHistory::CopyGrid()
{
    // The rows and columns of the selected cells give a bounding rectangle, which is copied cell
    // by cell.
    const QModelIndexList selected = m_grid->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    int top = selected.first().row(), bottom = top, left = selected.first().column(), right = left;
    for (const QModelIndex &index : selected) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, index.column());
        right = std::max(right, index.column());
    }
    QStringList lines;
    for (int row = top; row <= bottom; ++row) {
        QStringList cells;
        for (int column = left; column <= right; ++column)
            cells << m_sheet->cell(row, column);
        // Cells are separated by tabs and rows by '\r'; rows 2 to 3 over columns 1 to 2 give
        // "date\trate\rdate\trate", and column 0 contributes empty text.
        lines << cells.join(QLatin1Char('\t'));
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\r')));
}

// Turns a key code into the text that starts an empty cell: 53 and 101 both give "5", 188 and 110
// give ",", and 190 gives ".". Any other code, letters included, gives an empty string.
QString frmDBHistory::GetKeyCodeValue(int keyVal)
{
    if (keyVal >= kKey0 && keyVal <= kKey9)
        return QString(QChar('0' + keyVal - kKey0));
    if (keyVal >= kPad0 && keyVal <= kPad9)
        return QString(QChar('0' + keyVal - kPad0));
    if (keyVal == kComma || keyVal == kPadDecimal)
        return QStringLiteral(",");
    if (keyVal == kFullStop)
        return QStringLiteral(".");
    return {};
}

int frmDBHistory::KeyCodeOf(const QKeyEvent &event)
{
    // Converts a Qt key into the codes GetKeyCodeValue expects: keypad 7 becomes 103, and both
    // keypad comma and keypad period become 110, so both type ",". Letters keep their Qt value, 65
    // to 90, and every other key gives 0.
    const int key = event.key();
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (keypad ? kPad0 : kKey0) + key - Qt::Key_0;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;
    if (key == Qt::Key_Comma)
        return keypad ? kPadDecimal : kComma;
    if (key == Qt::Key_Period)
        return keypad ? kPadDecimal : kFullStop;
    return 0;
}

// ------------------------------------------------------------------ the symbol list and fills

void frmDBHistory::insertSymbols()
{
    // The list is refilled from m_symbols whether or not the step succeeds.
    RunStep(m_main.prompter(), [this] {
        m_symbols = SymbolList(*m_main.session().MainDatabase,
                               m_fromHoldings->isChecked() ? SymbolSource::Holdings : SymbolSource::Register);
    });
    m_symbolList->clear();
    m_symbolList->addItems(m_symbols);
}

void frmDBHistory::showRows(QVector<PriceSheetRow> rows, bool emptyRowBelow, bool unsaved)
{
    // Any fill replaces the whole sheet, so earlier edits no longer count; unsaved says whether
    // the new rows came from a source that a save could store.
    m_sheet->setRows(std::move(rows), emptyRowBelow);
    m_gridChanged = false;
    m_filledUnsaved = unsaved;
    // Puts the cursor on the first date so typing starts editing there.
    if (m_sheet->rowCount() > 0)
        m_grid->setCurrentIndex(m_sheet->index(0, PriceSheetModel::DateColumn));
}

bool frmDBHistory::holdsUnsavedWork() const
{
    const Session &session = m_main.session();
    // Filled rows count as unsaved work only while HoldsPricesToSave finds something in them worth
    // saving.
    return m_gridChanged || (m_filledUnsaved && HoldsPricesToSave(m_sheet->rows(), session.today(), session.notation));
}

bool frmDBHistory::saveChangesFirst()
{
    if (!holdsUnsavedWork())
        return true;
    // Any answer other than Yes discards the work by clearing both flags and lets the caller go
    // on; after Yes the caller goes on only if the save cleared the flags.
    if (m_main.prompter().ask(kSavePriceSheet) != Answer::Yes) {
        m_gridChanged = false;
        m_filledUnsaved = false;
        return true;
    }
    SaveRecords(false, false);
    return !holdsUnsavedWork();
}

PriceProgress frmDBHistory::progress()
{
    Session &session = m_main.session();
    // Each run starts with no break pending and a fresh timer.
    session.BreakRequested = false;
    m_lastProgress.start();
    return [this, &session](const QString &status) {
        // Within 100 ms of the last report the callback answers "go on" without touching the
        // prompter, so a fill of many rows is not slowed by painting; Esc is therefore noticed up
        // to that long after it is pressed.
        if (m_lastProgress.elapsed() < kProgressIntervalMs)
            return true;
        m_lastProgress.restart();
        m_main.prompter().status(status);
        m_main.prompter().letEventsRun(session.BreakRequested);
        // false tells the running work to stop.
        return !session.BreakRequested;
    };
}

void frmDBHistory::finishLongWork()
{
    // Clears the break so the next run starts clean, and empties the status text.
    m_main.session().BreakRequested = false;
    m_main.prompter().status(QString());
}

void frmDBHistory::askToInterrupt()
{
    // With the editor open, Esc commits the cell and returns focus to the grid instead of offering
    // to interrupt.
    if (m_cell->isVisible()) {
        closeCell();
        m_grid->setFocus();
        return;
    }
    if (m_main.prompter().ask(kInterrupt) == Answer::Yes)
        m_main.session().BreakRequested = true;
}

void frmDBHistory::InsertDateRows(bool withStoredRates)
{
    if (!saveChangesFirst())
        return;
    Session &session = m_main.session();
    const QStringList symbols = FindSelectedSymbols(m_symbol->text().trimmed(), m_symbols);
    // With no start date only the message is shown, and the rows are built from the dates chosen
    // earlier in m_selectedDates.
    if (m_fromDate->text().trimmed().isEmpty()) {
        m_main.prompter().inform(kNoStartDateMessage);
    } else {
        // An empty end date becomes today and is written back into its box.
        if (m_toDate->text().trimmed().isEmpty())
            m_toDate->setText(DateText(session.today(), session.notation));
        const QDate start = DateValueFromText(m_fromDate->text(), session.today(), session.notation);
        const QDate end = DateValueFromText(m_toDate->text(), session.today(), session.notation);
        // Week and month choices select the first dates of each period; otherwise every day is
        // used.
        const DateStep step = m_firstOfWeek->isChecked()    ? DateStep::Week
                              : m_firstInMonth->isChecked() ? DateStep::Month
                                                            : DateStep::Day;
        m_selectedDates = FindSelectedDates(start, end, step, m_selectedDates);
    }
    const PriceProgress report = progress();
    QVector<PriceSheetRow> rows = ::InsertDateRows(symbols, m_selectedDates, session.notation, report);
    if (withStoredRates)
        RunStep(m_main.prompter(), [&] { InsertRates(session, rows, report); });
    finishLongWork();
    // Date rows count as unsaved only once they are edited, so unsaved is false here.
    showRows(std::move(rows), true, false);
}

void frmDBHistory::showPrices()
{
    if (!saveChangesFirst())
        return;
    // The symbol list is reloaded first, so it matches the checkbox and the current database.
    insertSymbols();
    QVector<PriceSheetRow> rows;
    const PriceProgress report = progress();
    RunStep(m_main.prompter(),
            [&] { rows = ShowPrices(m_main.session(), m_dato->text().trimmed(), m_symbol->text().trimmed(), m_symbols, report); });
    finishLongWork();
    showRows(std::move(rows), true, true);
}

void frmDBHistory::showAllRecords()
{
    if (!saveChangesFirst())
        return;
    QVector<PriceSheetRow> rows;
    const PriceProgress report = progress();
    RunStep(m_main.prompter(), [&] { rows = ShowAllRecords(m_main.session(), m_symbols, report); });
    finishLongWork();
    showRows(std::move(rows), true, true);
}

void frmDBHistory::showSymbolHistory(QListWidgetItem *item)
{
    if (!item || !saveChangesFirst())
        return;
    QVector<PriceSheetRow> rows;
    const PriceProgress report = progress();
    RunStep(m_main.prompter(), [&] { rows = ShowSymbolHistory(m_main.session(), item->text(), m_symbols, report); });
    finishLongWork();
    showRows(std::move(rows), true, true);
}

void frmDBHistory::readFileCommand()
{
    if (!saveChangesFirst())
        return;
    // An empty name stops here with a message; ReadFile itself does not check for unsaved work.
    if (m_fileName->text().trimmed().isEmpty()) {
        m_main.prompter().inform(kNoPriceFile);
        return;
    }
    ReadFile(m_fileName->text());
}

void frmDBHistory::HentDDELink()
{
    if (!saveChangesFirst())
        return;
    Session &session = m_main.session();
    StandardLinkTransports transports;
    const LinkPriceRun run =
        FetchLinkPrices(session, transports, FindSelectedSymbols(m_symbol->text().trimmed(), m_symbols));
    finishLongWork();
    // The failure is reported, but whatever rows the run returned are still shown.
    if (!run.failure.isEmpty())
        m_main.prompter().inform(run.failure);
    showRows(SheetRowsFromPriceFile(run.rows, session.notation), true, true);
}

void frmDBHistory::ReadFile(const QString &fileName)
{
    Session &session = m_main.session();
    QString error;
    const QStringList lines = ReadPriceFileLines(fileName.trimmed(), &error);
    // A read error stops before the sheet changes.
    if (!error.isEmpty()) {
        m_main.prompter().inform(error);
        return;
    }
    m_main.prompter().status(QStringLiteral("Linje: %1").arg(lines.size()));
    QVector<PriceSheetRow> rows;
    RunStep(m_main.prompter(), [&] {
        // The file format is read again on each call, so a format changed meanwhile is used.
        const FileFormat format = ReadFileFormat(*session.MainDatabase);
        rows = SheetRowsFromPriceFile(ReadPriceFile(lines, format, session.today(), m_symbols), session.notation);
    });
    finishLongWork();
    showRows(std::move(rows), true, true);
}

void frmDBHistory::ImportFyrvalHistory()
{
    if (!saveChangesFirst())
        return;
    const Session &session = m_main.session();
    const PriceProgress report = progress();
    PriceDatabaseImport import =
        ImportPriceDatabase(m_fyrvalFile->text().trimmed(), m_symbol->text(), session.today(), session.notation, report);
    finishLongWork();
    if (!import.message.isEmpty())
        m_main.prompter().inform(import.message);
    // The symbol box takes the last symbol the import reached.
    m_symbol->setText(import.lastSymbol);
    // The rows of another database come without the empty row below them.
    showRows(std::move(import.rows), false, true);
}

void frmDBHistory::SaveRecords(bool askBeforeSave, bool historyOnly)
{
    // Commits an open cell first, so the text being typed is part of the save.
    if (m_cell->isVisible())
        closeCell();
    if (askBeforeSave && m_main.prompter().ask(kSavePriceSheet) != Answer::Yes)
        return;
    Session &session = m_main.session();
    PriceSaveResult result;
    const PriceProgress report = progress();
    const bool ran = RunStep(m_main.prompter(), [&] {
        result = ::SaveRecords(session, m_sheet->rows(),
                               historyOnly ? RegisterUpdate::HistoryOnly : RegisterUpdate::WithRegister, report);
    });
    finishLongWork();
    // The flags stay set unless the step ran and the outcome is Saved, so a failed or interrupted
    // save still counts as unsaved work.
    if (!ran || result.outcome != PriceSaveResult::Outcome::Saved)
        return;
    m_gridChanged = false;
    m_filledUnsaved = false;
    // A register failure is reported after the sheet is marked saved: the history itself was
    // stored.
    if (!result.registerFailure.isEmpty())
        m_main.prompter().inform(result.registerFailure);
}

// ------------------------------------------------------------------ rows

void frmDBHistory::insertRows()
{
    const std::optional<QString> answer = m_main.prompter().input(kRowsToInsert);
    if (!answer)
        return;
    bool whole = false;
    // Cancelling, text that is not a whole number, and zero or less all do nothing; "3" appends
    // three empty rows at the bottom, not at the current row.
    const int count = answer->trimmed().toInt(&whole);
    if (whole && count > 0)
        m_sheet->appendEmptyRows(count);
}

void frmDBHistory::deleteRow()
{
    const int row = m_grid->currentIndex().row();
    if (row < 0 || m_main.prompter().ask(kDeleteRow) != Answer::Yes)
        return;
    // The row's stored rate is deleted through DeleteStoredRate before the row leaves the sheet.
    RunStep(m_main.prompter(), [&] { DeleteStoredRate(m_main.session(), m_sheet->rows().at(row)); });
    // The grid keeps one data row: the last one is emptied instead of removed.
    if (m_sheet->rowCount() > 1) {
        m_sheet->removeSheetRow(row);
    } else {
        for (int column : {PriceSheetModel::DateColumn, PriceSheetModel::RateColumn, PriceSheetModel::SymbolColumn})
            m_sheet->setCell(row, column, QString());
    }
}

void frmDBHistory::clearGrid()
{
    if (!saveChangesFirst())
        return;
    // Yes leaves an empty sheet without the bottom empty row, with both flags cleared.
    if (m_main.prompter().ask(kClearGrid) == Answer::Yes)
        showRows({}, false, false);
}

// ------------------------------------------------------------------ the edit box

bool frmDBHistory::eventFilter(QObject *watched, QEvent *event)
{
    // A right press on the save button saves the history only and is consumed, so the button's
    // click never fires.
    if (watched == m_save && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        SaveRecords(false, true);
        return true;
    }
    if (watched == m_grid && event->type() == QEvent::KeyPress)
        return gridKey(static_cast<QKeyEvent *>(event));
    if (watched == m_cell) {
        if (event->type() == QEvent::KeyPress)
            return cellKey(static_cast<QKeyEvent *>(event));
        // Losing focus commits the cell; closeCell returns at once if it is already closed.
        if (event->type() == QEvent::FocusOut)
            closeCell();
    }
    return QWidget::eventFilter(watched, event);
}

bool frmDBHistory::gridKey(QKeyEvent *event)
{
    // Ctrl combinations keep the view's own handling, such as selection and copy.
    if (event->modifiers().testFlag(Qt::ControlModifier))
        return false;
    switch (event->key()) {
    // Moving about the grid and the window's own keys keep their meaning.
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        return false;
    case Qt::Key_Delete:
    // Delete and Backspace empty the current cell without opening the editor; setCell ignores
    // column 0.
    case Qt::Key_Backspace: {
        const QModelIndex current = m_grid->currentIndex();
        if (current.isValid())
            m_sheet->setCell(current.row(), current.column(), QString());
        return true;
    }
    default:
        // Function keys stay with the window.
        if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F35)
            return false;
        // Every other key opens the editor and is consumed, so it is never typed twice.
        openCell(KeyCodeOf(*event));
        return true;
    }
}

void frmDBHistory::openCell(int keyCode)
{
    const QModelIndex current = m_grid->currentIndex();
    // The row header column is never edited.
    if (!current.isValid() || current.column() == PriceSheetModel::RowHeader)
        return;
    m_cellRow = current.row();
    m_cellColumn = current.column();
    const QString text = m_sheet->cell(m_cellRow, m_cellColumn);
    // An empty cell starts with the typed digit or separator; a cell with text keeps it, and the
    // key only opens the editor.
    m_cell->setText(text.isEmpty() ? GetKeyCodeValue(keyCode) : text);
    m_cell->setGeometry(m_grid->visualRect(current));
    m_cell->show();
    m_cell->setFocus();
    // The cursor goes after the typed character, or after the first character of kept text: "12.5"
    // puts it between 1 and 2.
    m_cell->setCursorPosition(std::min<int>(1, int(m_cell->text().size())));
}

bool frmDBHistory::cellKey(QKeyEvent *event)
{
    // Up and Down commit and move the editor's row; Return, Enter and Esc commit and return to the
    // grid. Esc commits rather than discards. Other keys go to the line edit.
    switch (event->key()) {
    case Qt::Key_Down:
        moveAfterCell(1);
        return true;
    case Qt::Key_Up:
        moveAfterCell(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        closeCell();
        m_grid->setFocus();
        return true;
    default:
        return false;
    }
}

void frmDBHistory::closeCell()
{
    if (m_cellRow < 0)
        return;
    const int row = m_cellRow;
    const int column = m_cellColumn;
    // The position is cleared before the text is stored and the editor hidden: hiding a focused
    // editor sends FocusOut, and that nested closeCell must find nothing to commit.
    m_cellRow = m_cellColumn = -1;
    QString text = m_cell->text();
    if (column == PriceSheetModel::DateColumn && !text.trimmed().isEmpty()) {
        const Session &session = m_main.session();
        // Date text is rewritten by DateFromText against today and the notation; an empty date
        // stays empty.
        text = DateFromText(text, session.today(), session.notation);
    }
    m_sheet->setCell(row, column, text);
    // Any commit marks the sheet changed, even when the text is unchanged.
    m_gridChanged = true;
    m_cell->clear();
    m_cell->hide();
}

void frmDBHistory::moveAfterCell(int step)
{
    const int row = m_cellRow;
    const int column = m_cellColumn;
    closeCell();
    const int rows = m_sheet->rowCount();
    // Rows wrap: with 5 rows, Down from row 4 goes to row 0 and Up from row 0 goes to row 4.
    if (rows > 0)
        m_grid->setCurrentIndex(m_sheet->index((row + step + rows) % rows, column));
    m_grid->setFocus();
}

// ------------------------------------------------------------------ boxes and closing

void frmDBHistory::leaveDateBox(QLineEdit *box, bool keepEmpty)
{
    // With keepEmpty set, a blank box stays blank; otherwise any text, even blank, is rewritten as
    // a date.
    if (keepEmpty && box->text().trimmed().isEmpty())
        return;
    const Session &session = m_main.session();
    box->setText(DateFromText(box->text(), session.today(), session.notation));
}

QString frmDBHistory::browse(const QString &current)
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), current);
    // Cancelling keeps the current path, and a chosen path gets native separators.
    return path.isEmpty() ? current : QDir::toNativeSeparators(path);
}

void frmDBHistory::closeEvent(QCloseEvent *event)
{
    // Commits an open cell first so it counts as unsaved work.
    if (m_cell->isVisible())
        closeCell();
    if (!saveChangesFirst()) {
        // The window stays open when the user chose to save but the save left work unsaved.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
