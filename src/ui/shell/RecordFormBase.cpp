/*
 * Holds the window's result set and the 1-based position of the shown record, and brings the
 * status panels into step through updatePosition after each change. Browsing, showing a new set,
 * showing a deleted record's neighbour and releasing the set each change RecordNumber together
 * with Records. Whenever the set's cursor moves, UpdateCurrentRecord is called so the derived
 * window fills the form. The main window supplies the session, database, prompter and printer.
 */
#include "shell/RecordFormBase.h"

#include "settings/Session.h"
#include "shell/PrintWindowImage.h"
#include "shell/RecordStatusBar.h"
#include "shell/frmMain.h"

#include <QVBoxLayout>

namespace {

const QString kChangedQuestion = QStringLiteral("Posten er endret. ") + QLatin1Char('\n') +
                                 QStringLiteral("Vil du lagre endringer?");
const Question kRecordChanged{"record.changed", QuestionKind::Choice, kChangedQuestion, Buttons::YesNoCancel};

} // namespace

RecordFormBase::RecordFormBase(frmMain &main, QWidget *parent) : QWidget(parent), m_main(main)
{
    m_body = new QWidget(this);
    m_status = new RecordStatusBar(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_body, 1);
    layout->addWidget(m_status);
    // RecordNumber is 0 and no set is open yet, so the panels start empty.
    updatePosition();
}

void RecordFormBase::Activated()
{
    if (m_firstField)
        m_firstField->setFocus();
}

bool RecordFormBase::SaveChangesFirst()
{
    // An unchanged form needs no question, and the caller may go on.
    if (!RecordChanged())
        return true;
    switch (m_main.prompter().ask(kRecordChanged)) {
    case Answer::Yes:
        SaveRecord(false);
        // A refused save keeps the typed record on screen instead of losing it.
        return !RecordChanged();
    case Answer::Cancel:
        return false;
    // Any other answer, No included, lets the caller go on; the typed changes are then replaced by
    // the next record shown.
    default:
        return true;
    }
}

void RecordFormBase::browse(Step step)
{
    // Nothing moves when the user cancels or no set is open.
    if (!SaveChangesFirst() || !Records)
        return;
    const int count = Records->count();
    const bool back = step == Step::First || step == Step::Previous;
    // Example: at record 1, First and Previous stop here; at record 5 of 5, Next and Last do.
    if (back ? RecordNumber <= 1 : count <= RecordNumber)
        return;
    const int target = step == Step::First      ? 1
                       : step == Step::Previous ? RecordNumber - 1
                       : step == Step::Next     ? RecordNumber + 1
                                                : count;
    // moveTo is 0-based while target is 1-based. Example: Previous from record 4 gives target 3
    // and moves to index 2.
    Records->moveTo(target - 1);
    UpdateCurrentRecord();
    RecordNumber = target;
    updatePosition();
}

void RecordFormBase::ViewFirst()
{
    browse(Step::First);
}

void RecordFormBase::ViewPrevious()
{
    browse(Step::Previous);
}

void RecordFormBase::ViewNext()
{
    browse(Step::Next);
}

void RecordFormBase::ViewLast()
{
    browse(Step::Last);
}

void RecordFormBase::ShowRecordSet(ResultSet records)
{
    Records = std::move(records);
    // first() decides the position. An empty set leaves the form as it is and sets position 0,
    // which empties the panels.
    RecordNumber = Records->first() ? 1 : 0;
    if (RecordNumber == 1)
        UpdateCurrentRecord();
    updatePosition();
}

void RecordFormBase::ShowNeighbourOfDeleted()
{
    if (!Records || Records->isEmpty()) {
        NewRecord();
        return;
    }
    // Example: deleting record 3 shows record 2 (index 1). Deleting record 1 shows the new first
    // record, the one that followed it.
    RecordNumber = RecordNumber > 1 ? RecordNumber - 1 : 1;
    Records->moveTo(RecordNumber - 1);
    UpdateCurrentRecord();
    updatePosition();
}

void RecordFormBase::ReleaseRecordSet()
{
    Records.reset();
    RecordNumber = 0;
    updatePosition();
}

void RecordFormBase::setMode(int mode)
{
    p_MaintainValue = mode;
    // Only the active record window passes its mode on to the main window's commands.
    if (m_main.CurrentRecordForm() == this)
        m_main.ChangeStatus(mode);
}

void RecordFormBase::updatePosition()
{
    // With no set open, the count is 0.
    m_status->setPosition(RecordNumber, Records ? Records->count() : 0);
}

void RecordFormBase::PrintWindow()
{
    PrintWindowImage(*this, m_main.printer());
}

Session &RecordFormBase::session() const
{
    return m_main.session();
}

Database &RecordFormBase::db() const
{
    return *session().MainDatabase;
}

Prompter &RecordFormBase::prompter() const
{
    return m_main.prompter();
}
