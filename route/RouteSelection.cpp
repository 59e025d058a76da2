#include "route/RouteSelection.h"

#include "route/FarePanel.h"

#include <optional>

const QString RouteSelection::SelectionText = QStringLiteral("系統選別中");

namespace {

const QString SetChannel = QStringLiteral("S1");
const QString StepChannel = QStringLiteral("S2");

enum SoundIndex
{
    SetSound = 0,
    KeySound = 1,
    FixedStepSound = 7,
    FirstColumnStepSound = 8
};

} // namespace

RouteSelection::RouteSelection(DataIo& data, RouteSetActions& actions, OptionsSource options,
                               Clock& clock, Waits& waits)
    : m_data(data)
    , m_actions(actions)
    , m_options(std::move(options))
    , m_clock(clock)
    , m_waits(waits)
{
}

void RouteSelection::CommandButton1_Click(int index)
{
    m_actions.SndPlay(m_options().txtSelectSound[KeySound], SetChannel, false, 0);
    if (index >= 0 && index <= 9) {
        const bool route = m_field == KeypadField::Route;
        QString& target = route ? m_keypadRoute : m_keypadSection;
        const int limit = route ? RouteDigitLimit : SectionDigitLimit;
        // A full field ignores further digits, though the key sound has already played; the field
        // key must clear it first.
        if (target.size() == limit)
            return;
        target += QChar(u'0' + index);
    } else if (index == 10) {
        // Choosing a field also empties it, so digits typed next start a new number while the
        // other field keeps its own.
        m_field = KeypadField::Route;
        m_keypadRoute.clear();
    } else if (index == 11) {
        m_field = KeypadField::Section;
        m_keypadSection.clear();
    } else {
        return;
    }
    m_actions.showKeypadEntry(m_keypadRoute, m_keypadSection);
}

void RouteSelection::List2_Click()
{
    m_actions.SndPlay(m_options().txtSelectSound[KeySound], SetChannel, false, 0);
}

void RouteSelection::List3_Click()
{
    m_actions.SndPlay(m_options().txtSelectSound[SetSound], SetChannel, false, 0);
}

bool RouteSelection::Frame1_DblClick(int index)
{
    if (index != 0 && index != 1)
        return false;
    m_entryMode = static_cast<qint16>(index);
    return true;
}

void RouteSelection::enterOnKeypad(const QString& routeDigits, const QString& sectionDigits)
{
    m_keypadRoute = routeDigits.left(RouteDigitLimit);
    m_keypadSection = sectionDigits.left(SectionDigitLimit);
    m_field = KeypadField::Section;
    m_actions.showKeypadEntry(m_keypadRoute, m_keypadSection);
}

bool RouteSelection::setFromKeypad()
{
    return set(m_keypadRoute, m_keypadSection);
}

bool RouteSelection::setFromLists(const std::array<int, 5>& routeLists,
                                  const std::array<int, 3>& sectionLists)
{
    // Each list holds the items "0" to "9"; a list without a selection adds nothing.
    const auto join = [](const auto& lists) {
        // Lists without a selection close up instead of leaving a zero: selections -1, 1, -1, 2, 3
        // give "123", and no selection at all gives an empty text.
        QString digits;
        for (const int selected : lists) {
            if (selected >= 0 && selected <= 9)
                digits += QChar(u'0' + selected);
        }
        return digits;
    };
    return set(join(routeLists), join(sectionLists));
}

qint16 RouteSelection::clampSection(const QString& sectionText)
{
    const qint32 section = DataIo::routeNumber(sectionText);
    // Section 0 becomes 1 and anything from 301 up becomes 300, so 450 gives 300. The upper check
    // must precede the cast, which could not hold a large 32-bit number.
    if (section == 0)
        return 1;
    if (section >= 301)
        return 300;
    return static_cast<qint16>(section);
}

bool RouteSelection::set(const QString& routeDigits, const QString& sectionText)
{
    const RouteSetOptions options = m_options();
    m_actions.SndPlay(options.txtSelectSound[SetSound], SetChannel, false, 0);

    const qint16 section = clampSection(sectionText);
    const QString routeNumber = QString::number(DataIo::routeNumber(routeDigits));

    // The broadcast file is named folder + route + "tp.csv": the folder takes its
    // separator here, as the fare folder does.
    m_actions.TapeLoad(DataIo::withSeparator(options.broadcastFolder), routeNumber);

    const LoadOutcome outcome = m_data.load(options.fareFolder, routeDigits, section);
    m_lastRefusal = outcome.ok() ? LoadRefusal{} : outcome.refusal();
    if (!outcome.ok()) {
        m_actions.refuseSet(outcome.refusal());
        return false;
    }

    m_actions.showRouteSelection(SelectionText);
    m_waits.wait(SelectionWaitMs);
    m_actions.ClearFares();

    m_actions.enableStepping();

    m_routeSetDate = options.dateChoice == 0 || options.dateChoice == 1
                         ? FarePanel::dateText(m_clock.now().date())
                         : options.fixedDate;

    m_actions.restoreTsugiwaMode();
    m_actions.DispData(static_cast<qint16>(m_data.CurIndex() + 1));
    return true;
}

bool RouteSelection::Command2_Click(int index)
{
    if (index != 0 && index != 1)
        return false;
    const qint16 next = static_cast<qint16>(m_data.CurIndex() + (index == 1 ? 1 : -1));
    // A refused index ends the step before any sound or display.
    if (!m_data.setCurIndex(next))
        return false;

    const RouteSetOptions options = m_options();
    const int row = m_data.CurIndex() + 1;
    // The fixed sound, or the sound that the new stop's chosen column asks for (1 to 3);
    // any other column value keeps the step silent.
    std::optional<QString> sound;
    if (!options.stepSoundByColumn) {
        sound = options.txtSelectSound[FixedStepSound];
    } else if (RouteRow::hasColumn(options.stepSoundColumn)) {
        // The hasColumn test above is needed because Value throws outside 1 to 150; column 0,
        // meaning no selection, therefore gives a silent step. A choice of 2 picks sound 8 + 2 - 1
        // = 9.
        const qint16 choice = m_data.row(row).Value(options.stepSoundColumn);
        if (choice >= 1 && choice <= 3)
            sound = options.txtSelectSound[std::size_t(FirstColumnStepSound + choice - 1)];
    }
    if (sound)
        m_actions.SndPlay(*sound, StepChannel, options.stepSoundWait, 0);

    // The display follows the sound request, so with stepSoundWait set the new stop appears once
    // the sound has ended.
    m_actions.DispData(static_cast<qint16>(row));
    return true;
}
