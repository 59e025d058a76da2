#include "remote/PanelUnit.h"

#include "drive/AutoDriver.h"
#include "remote/BoxCapture.h"
#include "route/RouteSelection.h"
#include "windows/Form1.h"
#include "windows/frmCtl.h"

#include <QAbstractButton>

const QString PanelUnit::RouteDigitsText =
    QStringLiteral("系統は5桁までの数字(0～9)で指定してください。");
const QString PanelUnit::SectionDigitsText =
    QStringLiteral("区間は3桁までの数字(0～9)で指定してください。");
const QString PanelUnit::DirectionText = QStringLiteral("方向は 1 (送り) か -1 (戻し) です。");
const QString PanelUnit::BacklightText =
    QStringLiteral("バックライトは 0 (OFF)、1 (ON1)、2 (ON2) のどれかです。");
const QString PanelUnit::NoAutoText = QStringLiteral("このカリモアには自動運行がありません。");

namespace {

using Target = PanelAction::Target;

// Only what the panel's lists and keypad can enter: ASCII digits, at most limit of them.
// The set reads more leniently (blanks, a stop at the first other character), which a
// remote caller must not be able to lean on.
bool enterable(const QString& digits, int limit)
{
    if (digits.size() > limit)
        return false;
    return std::all_of(digits.begin(), digits.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

RemoteAnswer answerOf(const BoxCapture& capture)
{
    if (capture.texts().isEmpty())
        return {};
    return RemoteAnswer::refused(capture.texts().join(QLatin1Char('\n')));
}

} // namespace

PanelUnit::PanelUnit(Form1& form, AutoDriver* autoDriver, QObject* parent)
    : RemoteUnit(parent)
    , m_face(form)
    , m_program(form)
    , m_ctl(form.ctl())
    , m_auto(autoDriver)
{
    if (m_auto) {
        connect(m_auto, &AutoDriver::autoStep, this, &RemoteUnit::autoStep);
        connect(m_auto, &AutoDriver::changed, this, &RemoteUnit::stateChanged);
    }
    connect(&m_ctl, &frmCtl::stopShown, this,
            [this](qint16 nIndex) { Q_EMIT stopShown(nIndex, m_ctl.data().row(nIndex).StopName); });
    // Connected after the panel's own handler, so the erase has run when this reports it.
    connect(m_ctl.button({Target::DisplayErase}), &QAbstractButton::clicked, this,
            &RemoteUnit::stateChanged);
    connect(&m_ctl, &frmCtl::stopRequestChanged, this, &RemoteUnit::stateChanged);
}

QString PanelUnit::unusableText(const QString& caption)
{
    return QStringLiteral("「%1」は今は使えません。").arg(caption);
}

bool PanelUnit::ending() const
{
    return m_program.ending();
}

RemoteAnswer PanelUnit::press(const PanelAction& action, const QString& caption)
{
    if (ending())
        return RemoteAnswer::refused(EndingText);
    QAbstractButton* button = m_ctl.button(action);
    // Disabled also while its group or its window is (the display erase, the options window).
    if (!button->isEnabled())
        return RemoteAnswer::refused(unusableText(caption));
    const BoxCapture capture;
    button->click();
    return answerOf(capture);
}

RemoteAnswer PanelUnit::checkRoute(const QString& routeDigits, const QString& sectionText) const
{
    if (!enterable(routeDigits, RouteSelection::RouteDigitLimit))
        return RemoteAnswer::refused(RouteDigitsText);
    if (!enterable(sectionText, RouteSelection::SectionDigitLimit))
        return RemoteAnswer::refused(SectionDigitsText);
    return {};
}

RemoteAnswer PanelUnit::setRoute(const QString& routeDigits, const QString& sectionText)
{
    if (const RemoteAnswer refused = checkRoute(routeDigits, sectionText); !refused.ok)
        return refused;
    if (ending())
        return RemoteAnswer::refused(EndingText);
    if (!m_ctl.button({Target::Reset})->isEnabled())
        return RemoteAnswer::refused(unusableText(QStringLiteral("リセット")));
    const BoxCapture capture;
    const bool set = m_ctl.selection().set(routeDigits, sectionText);
    // The program began to end during the selection's wait: whatever the set did after
    // it, the route is not the driver's to use any more.
    if (ending())
        return RemoteAnswer::refused(EndingText);
    RemoteAnswer answer = answerOf(capture);
    // The box's text stays as it is; where the fare file was looked for follows it.
    const QString where = set ? QString() : DataIo::lookedForText(m_ctl.selection().lastRefusal());
    if (!answer.ok && !where.isEmpty())
        answer.message += QLatin1Char('\n') + where;
    return answer;
}

RemoteAnswer PanelUnit::step(int direction)
{
    if (direction == 1)
        return press({Target::StepForward}, QStringLiteral("データ送り"));
    if (direction == -1)
        return press({Target::StepBack}, QStringLiteral("データ戻し"));
    return RemoteAnswer::refused(DirectionText);
}

RemoteAnswer PanelUnit::announce(int direction)
{
    if (direction == 1)
        return press({Target::TapeNext}, QStringLiteral("送り"));
    if (direction == -1)
        return press({Target::TapeBack}, QStringLiteral("戻し"));
    return RemoteAnswer::refused(DirectionText);
}

RemoteAnswer PanelUnit::stopSpeech()
{
    return press({Target::TapeStop}, QStringLiteral("■"));
}

RemoteAnswer PanelUnit::setErase(bool on)
{
    if (ending())
        return RemoteAnswer::refused(EndingText);
    const QAbstractButton* erase = m_ctl.button({Target::DisplayErase});
    if (!erase->isEnabled())
        return RemoteAnswer::refused(unusableText(QStringLiteral("表示消去")));
    if (erase->isChecked() == on)
        return {};
    return press({Target::DisplayErase}, QStringLiteral("表示消去"));
}

RemoteAnswer PanelUnit::setBacklight(int mode)
{
    if (mode < 0 || mode > 2)
        return RemoteAnswer::refused(BacklightText);
    static const char* const captions[3] = {"OFF", "ON1", "ON2"};
    return press({Target::Backlight, mode}, QString::fromLatin1(captions[mode]));
}

RemoteAnswer PanelUnit::requestStop()
{
    if (ending())
        return RemoteAnswer::refused(EndingText);
    // The button is disabled for each of these; the caller is told which.
    if (const std::optional<QString> why = m_ctl.stopRequestRefusal())
        return RemoteAnswer::refused(*why);
    return press({Target::StopRequest}, QStringLiteral("降車ボタン"));
}

RemoteAnswer PanelUnit::setAutoMode(int mode, int speed)
{
    if (ending())
        return RemoteAnswer::refused(EndingText);
    if (!m_auto)
        return RemoteAnswer::refused(NoAutoText);
    if (mode < 0 || mode > 2)
        return RemoteAnswer::refused(AutoDriver::BadModeText);
    const AutoDriver::Answer answer = m_auto->setMode(AutoDriver::Mode(mode), speed);
    return answer.ok ? RemoteAnswer{} : RemoteAnswer::refused(answer.why);
}

UnitState PanelUnit::state() const
{
    const DataIo& data = m_ctl.data();
    UnitState s;
    // A failed load changes nothing, so a row count means a route has been set.
    if (data.RowCount() > 0) {
        s.route = data.RouteText();
        s.section = QString::number(data.StartSection());
        s.stopIndex = data.CurIndex() + 1;
        s.rowCount = data.RowCount();
        s.stopName = data.row(s.stopIndex).StopName;
    }
    for (const qint32 fare : m_face.faresShown())
        s.fares.append(fare);
    s.erased = m_ctl.button({Target::DisplayErase})->isChecked();
    s.voiceAvailable = m_ctl.voice().VoiceAvailable();
    s.stopRequested = m_ctl.stopRequested();
    for (const qint32 fare : m_face.childFaresShown())
        s.childFares.append(fare);
    if (m_auto) {
        s.autoMode = int(m_auto->mode());
        s.replaySpeed = m_auto->speed();
    }
    return s;
}
