/*
 * Builds the settings window as a grid of captioned fields beside a logo column, loads the single
 * settings record into it, and writes it back on OK. Activated reloads through ViewRecords only
 * while the controls still match what was last loaded, which m_shownForm holds as a typedForm
 * snapshot. FieldBehaviour is given the eight ruled text fields and calls enterField and
 * leaveField as the cursor moves. leaveField runs checkField, shows any refusal and returns the
 * cursor. save sends typedForm to SaveSettingsForm and closes the window only when no failure text
 * comes back.
 */
#include "shell/frmFasteData.h"

#include "data/Conversions.h"
#include "data/Format.h"
#include "settings/Session.h"
#include "settings/Settings.h"
#include "shell/CommandSteps.h"
#include "shell/FieldBehaviour.h"
#include "shell/PrintWindowImage.h"
#include "shell/frmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A list filled each time it drops down, keeping the text typed or chosen before.
class DropDownCombo : public QComboBox {
public:
    // NoInsert keeps typed text from being added as a new item; the list is rebuilt from m_items
    // each time it drops down, so typed values never pile up in it.
    DropDownCombo(std::function<QStringList()> items, QWidget *parent) : QComboBox(parent), m_items(std::move(items))
    {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
    }

    void showPopup() override
    {
        // The text is saved before clear() wipes the edit line and is restored afterwards.
        // findText gives -1 when the text is not in the fresh list, which selects no item, and
        // setEditText then puts the typed text back either way.
        const QString text = currentText();
        clear();
        addItems(m_items());
        setCurrentIndex(findText(text));
        setEditText(text);
        QComboBox::showPopup();
    }

private:
    std::function<QStringList()> m_items;
};

// Counts from "0" up to and including last, so numbersUpTo(6) gives seven entries, "0" to "6".
QStringList numbersUpTo(int last)
{
    QStringList numbers;
    for (int i = 0; i <= last; ++i)
        numbers << QString::number(i);
    return numbers;
}

} // namespace

frmFasteData::frmFasteData(frmMain &main, QWidget *parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("frmFasteData"));
    setWindowTitle(QStringLiteral("Faste data"));

    auto *fields = new QGridLayout;
    int row = 0;
    // Each call fills the next grid row, with the caption in column 0 and the field in column 1,
    // then advances the row counter it shares with the check boxes below.
    const auto addRow = [&](const QString &label, QWidget *field) {
        auto *caption = new QLabel(label, this);
        caption->setBuddy(field);
        fields->addWidget(caption, row, 0);
        fields->addWidget(field, row, 1);
        ++row;
    };
    // Each field's object name is what checkField passes to SettingsFieldMessage, so renaming a
    // field changes what that call receives.
    m_firmanavn = addField(QStringLiteral("Firmanavn"));
    addRow(QStringLiteral("Firmanavn"), m_firmanavn);
    m_minKurtasje = addField(QStringLiteral("Min_Kurtasje"));
    addRow(QStringLiteral("Minimum kurtasje"), m_minKurtasje);
    m_vpsGebyr = addField(QStringLiteral("VPS_Gebyr"));
    addRow(QStringLiteral("VPS Gebyr"), m_vpsGebyr);
    m_kurtasjeProsent = addField(QStringLiteral("Kurtasje_Prosent"));
    addRow(QStringLiteral("Kurtasje %"), m_kurtasjeProsent);
    m_startDato = addField(QStringLiteral("Start_Dato"));
    addRow(QStringLiteral("Start dato rapporter"), m_startDato);
    m_sluttDato = addField(QStringLiteral("Slutt_Dato"));
    addRow(QStringLiteral("Slutt dato rapporter"), m_sluttDato);
    m_inntektProsent = addField(QStringLiteral("InntektProsent"));
    addRow(QStringLiteral("Inntektskatteprosent"), m_inntektProsent);
    m_formueProsent = addField(QStringLiteral("FormueProsent"));
    addRow(QStringLiteral("Formueskatteprosent"), m_formueProsent);
    // The code field is made directly rather than through addField and is not handed to
    // FieldBehaviour, so it has no enter or leave rule.
    m_akeliusKode = new QLineEdit(this);
    m_akeliusKode->setObjectName(QStringLiteral("txtAkeliusKode"));
    addRow(QStringLiteral("Akelius Kode"), m_akeliusKode);

    // Rate decimals offer 0 to 6 and amount decimals 0 to 4; because the lists are editable, other
    // typed text is still kept and saved.
    m_ratePrecision = new DropDownCombo([] { return numbersUpTo(6); }, this);
    m_ratePrecision->setObjectName(QStringLiteral("RatePrecisionCombo"));
    addRow(QStringLiteral("Antall desimaler på kurs "), m_ratePrecision);
    m_amountPrecision = new DropDownCombo([] { return numbersUpTo(4); }, this);
    m_amountPrecision->setObjectName(QStringLiteral("AmountPrecisionCombo"));
    addRow(QStringLiteral("Antall desimaler på beløp"), m_amountPrecision);

    // The font's name is the list's text: choosing a font from the list fills it in.
    m_utskriftFontCombo = new DropDownCombo([this] { return m_main.session().printerFonts().families; }, this);
    m_utskriftFontCombo->setObjectName(QStringLiteral("UtskriftFontCombo"));
    m_utskriftFont = new QLineEdit(this);
    m_utskriftFont->setObjectName(QStringLiteral("UtskriftFont"));
    // Putting m_utskriftFont in as the combo's line edit lets ViewRecords and typedForm read and
    // write the font name as plain text, whether it was typed or picked.
    m_utskriftFontCombo->setLineEdit(m_utskriftFont);
    addRow(QStringLiteral("Utskrifts Font"), m_utskriftFontCombo);

    m_delOrd = new QCheckBox(QStringLiteral("Dele/krympe ord i utskrift"), this);
    m_delOrd->setObjectName(QStringLiteral("ChkDelOrd"));
    // Check boxes span both columns (one row, two columns) and advance the same row counter as
    // addRow.
    fields->addWidget(m_delOrd, row++, 0, 1, 2);
    m_automatiskSalg = new QCheckBox(QStringLiteral("Automatisk Link mellom kjøp og salg ved import fra fil"), this);
    m_automatiskSalg->setObjectName(QStringLiteral("ChkAutomatiskSalg"));
    fields->addWidget(m_automatiskSalg, row++, 0, 1, 2);

    // The hidden line edit holds the logo's file path, which is the value saved in the record;
    // m_logo only shows the picture.
    m_firmaLogo = new QLineEdit(this);
    m_firmaLogo->setObjectName(QStringLiteral("FirmaLogo"));
    m_firmaLogo->hide();
    auto *logoCaption = new QLabel(QStringLiteral("Firmalogo"), this);
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("bmpFirmaLogo"));
    m_logo->setFrameShape(QFrame::Panel);
    m_logo->setFrameShadow(QFrame::Sunken);
    m_logo->setAlignment(Qt::AlignCenter);
    // A fixed box gives loadLogo a stable area to scale pictures into.
    m_logo->setFixedSize(150, 110);
    auto *chooseLogo = new QPushButton(QStringLiteral("&Firmalogo"), this);
    chooseLogo->setObjectName(QStringLiteral("Command3"));
    connect(chooseLogo, &QPushButton::clicked, this, &frmFasteData::chooseLogo);
    auto *logoColumn = new QVBoxLayout;
    logoColumn->addWidget(logoCaption);
    logoColumn->addWidget(m_logo);
    logoColumn->addWidget(chooseLogo);
    logoColumn->addStretch();

    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    connect(ok, &QPushButton::clicked, this, &frmFasteData::save);
    auto *cancel = new QPushButton(QStringLiteral("&Avbryt"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    // Cancel closes without saving. The frame is set to delete on close, so the typed values go
    // with the window.
    connect(cancel, &QPushButton::clicked, this, [this] { frmMain::closeChildWindow(this); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addSpacing(12);
    top->addLayout(logoColumn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addStretch();
    layout->addLayout(buttons);

    // Made last because it is handed the finished field pointers. The code field, the lists and
    // the check boxes are not among them and get no enter or leave handling.
    m_fieldBehaviour = new FieldBehaviour(
        m_main.session(),
        {m_firmanavn, m_minKurtasje, m_vpsGebyr, m_kurtasjeProsent, m_startDato, m_sluttDato, m_inntektProsent,
         m_formueProsent},
        [this](QLineEdit *field) { enterField(field); }, [this](QLineEdit *field) { leaveField(field); }, this);
    resize(530, 440);
}

QLineEdit *frmFasteData::addField(const QString &name)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(name);
    return field;
}

void frmFasteData::Activated()
{
    // Coming back from another window keeps what the user typed and has not saved yet.
    if (m_shownForm && typedForm() != *m_shownForm)
        return;
    // m_shownForm is empty before the first load, so the first activation always loads. Later, an
    // unchanged form is reloaded to show the stored record as it is now.
    ViewRecords();
    // Comes after ViewRecords because that is where m_firmaLogo receives the stored path.
    loadLogo(m_firmaLogo->text());
    m_firmanavn->setFocus();
}

void frmFasteData::ViewRecords()
{
    SettingsForm form;
    // A failed read shows the error and leaves every control, and m_shownForm, as they were.
    try {
        form = ReadSettingsForm(m_main.session());
    } catch (const std::exception &error) {
        m_main.prompter().inform(ErrorText(error));
        return;
    }
    m_firmanavn->setText(form.Firmanavn);
    m_firmaLogo->setText(form.FirmaLogo);
    m_minKurtasje->setText(form.Min_Kurtasje);
    m_vpsGebyr->setText(form.VPS_Gebyr);
    m_kurtasjeProsent->setText(form.Kurtasje_Prosent);
    m_startDato->setText(form.Start_Dato);
    m_sluttDato->setText(form.Slutt_Dato);
    m_inntektProsent->setText(form.InntektProsent);
    m_formueProsent->setText(form.FormueProsent);
    m_akeliusKode->setText(form.AkeliusKode);
    // Set as edit text rather than by index, so a stored value outside the offered list is still
    // shown.
    m_ratePrecision->setEditText(form.KursPresisjon);
    m_amountPrecision->setEditText(form.BeløpPresisjon);
    m_delOrd->setChecked(form.DelOrd);
    m_automatiskSalg->setChecked(form.AutomatiskSalg);
    m_utskriftFont->setText(form.UtskriftFont);
    // Read back from the controls rather than copied from form, so Activated compares one
    // typedForm with another.
    m_shownForm = typedForm();
}

void frmFasteData::PrintWindow()
{
    PrintWindowImage(*this, m_main.printer());
}

void frmFasteData::loadLogo(const QString &path)
{
    // setAutoTransform applies the orientation stored in the file before the picture is scaled.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return;
    // Scaled into the area inside the frame with proportions kept: a 600 by 300 picture in an area
    // 140 wide and 100 high becomes 140 by 70.
    m_logo->setPixmap(QPixmap::fromImage(image.scaled(m_logo->contentsRect().size(), Qt::KeepAspectRatio,
                                                      Qt::SmoothTransformation)));
}

void frmFasteData::chooseLogo()
{
    QStringList patterns;
    // The filter lists every format the loaded Qt image plugins can read, for example "png" gives
    // "*.png".
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    const QString current = m_firmaLogo->text();
    // A path without a slash falls back to the program folder, because a bare name would otherwise
    // resolve against the current directory, which always exists.
    const QString folder =
        QFileInfo(current).absoluteDir().exists() && current.contains(QLatin1Char('/'))
            ? QFileInfo(current).absolutePath()
            : m_main.session().ProgramFolder;
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Firmalogo"), folder,
        QStringLiteral("Bilder (%1);;Alle filer (*)").arg(patterns.join(QLatin1Char(' '))));
    // An empty path means the dialog was cancelled, so the stored path and the shown picture stay
    // as they were.
    if (path.isEmpty())
        return;
    m_firmaLogo->setText(path);
    loadLogo(path);
}

void frmFasteData::enterField(QLineEdit *field)
{
    const Session &session = m_main.session();
    // On entering a field, percentages are shown in fixed format and dates are passed through
    // DateFromText with session.today() as reference, so the user edits the value in its full
    // form.
    if (field == m_kurtasjeProsent || field == m_inntektProsent || field == m_formueProsent)
        field->setText(Format(field->text(), kFormatFixed, session.notation));
    else if (field == m_startDato || field == m_sluttDato)
        field->setText(DateFromText(field->text(), session.today(), session.notation));
}

void frmFasteData::leaveField(QLineEdit *field)
{
    const QString message = checkField(field);
    if (!message.isEmpty()) {
        m_main.prompter().inform(message);
        m_fieldBehaviour->returnFocusTo(field);
    }
}

QString frmFasteData::checkField(QLineEdit *field)
{
    const Session &session = m_main.session();
    const Notation &notation = session.notation;
    const QString name = field->objectName();
    // Dates are normalised again on leaving but are never refused: no message is returned.
    if (field == m_startDato || field == m_sluttDato) {
        field->setText(DateFromText(field->text(), session.today(), notation));
        return {};
    }
    if (field == m_minKurtasje || field == m_vpsGebyr) {
        // An empty fee becomes "0" before parsing, so clearing the field stores zero instead of an
        // empty text.
        if (field->text().isEmpty())
            field->setText(QStringLiteral("0"));
        const double value = NumberOrZero(field->text(), notation);
        field->setText(Format(value, kFormatStandard, notation));
        return SettingsFieldMessage(name, value);
    }
    if (field == m_kurtasjeProsent) {
        if (field->text().isEmpty())
            field->setText(QStringLiteral("0"));
        const double value = NumberOrZero(field->text(), notation);
        // The value is first shown in general form, and is reformatted as fixed only when
        // SettingsFieldMessage accepts it, so a refused value stays visible as it was parsed.
        field->setText(GeneralNumber(value, notation));
        const QString message = SettingsFieldMessage(name, value);
        if (message.isEmpty())
            field->setText(Format(value, kFormatFixed, notation));
        return message;
    }
    // Empty tax percentages are allowed and left empty; only a typed value is parsed, reformatted
    // and checked.
    if ((field == m_inntektProsent || field == m_formueProsent) && !field->text().isEmpty()) {
        const double value = NumberOrZero(field->text(), notation);
        field->setText(Format(value, kFormatFixed, notation));
        return SettingsFieldMessage(name, value);
    }
    // Fields without a rule, such as the company name, always pass.
    return {};
}

SettingsForm frmFasteData::typedForm() const
{
    SettingsForm form;
    form.Firmanavn = m_firmanavn->text();
    form.FirmaLogo = m_firmaLogo->text();
    form.Min_Kurtasje = m_minKurtasje->text();
    form.VPS_Gebyr = m_vpsGebyr->text();
    form.Kurtasje_Prosent = m_kurtasjeProsent->text();
    form.Start_Dato = m_startDato->text();
    form.Slutt_Dato = m_sluttDato->text();
    form.InntektProsent = m_inntektProsent->text();
    form.FormueProsent = m_formueProsent->text();
    form.AkeliusKode = m_akeliusKode->text();
    // For an editable combo, currentText is the edit line's text, so typed values outside the list
    // are taken as they are.
    form.KursPresisjon = m_ratePrecision->currentText();
    form.BeløpPresisjon = m_amountPrecision->currentText();
    form.DelOrd = m_delOrd->isChecked();
    form.AutomatiskSalg = m_automatiskSalg->isChecked();
    form.UtskriftFont = m_utskriftFont->text();
    return form;
}

void frmFasteData::save()
{
    const SettingsForm form = typedForm();
    QString failure;
    {
        // The WaitCursor lives only for this inner block, so the busy cursor is gone before any
        // message box appears.
        WaitCursor wait;
        try {
            // A returned failure text and a thrown error both end up in failure and are handled
            // the same way below.
            failure = SaveSettingsForm(m_main.session(), form);
        } catch (const std::exception &error) {
            failure = ErrorText(error);
        }
    }
    // A save that failed says so and keeps the window, so that nothing typed is lost.
    if (!failure.isEmpty()) {
        m_main.prompter().inform(failure);
        return;
    }
    // On success the window closes through its frame, just as Cancel does.
    frmMain::closeChildWindow(this);
}
