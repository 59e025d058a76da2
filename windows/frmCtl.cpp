/*
 * Runs the control panel: it turns clicks, driver keys and outside calls into route sets, fare
 * steps, voice steps and stop requests, and pushes the results to the main window through m_face.
 * A route set goes through m_selection, which reaches back into the panel by the RouteSetActions
 * it is given; the row to show then comes through DispData(). Rows count from 1 there, while
 * m_data.CurIndex() counts from 0. The stop request's lamp, button and signal change together, and
 * showStopRequest() must follow whatever changes the conditions for a request. Unload() closes the
 * sounds and saves the settings before the program ends.
 */
#include "windows/frmCtl.h"

#include "base/BgrColor.h"
#include "base/Clock.h"
#include "base/Units.h"
#include "companion/Companion.h"
#include "companion/Host.h"
#include "route/FarePanel.h"
#include "route/StopNamesFile.h"
#include "settings/frmOption.h"
#include "sound/mdlSndAPI.h"
#include "windows/Backlight.h"
#include "windows/Credits.h"
#include "windows/DigitLists.h"
#include "windows/DriverKeyboard.h"
#include "windows/HScrollBar.h"
#include "windows/ProgramEnd.h"
#include "windows/RouteBox.h"
#include "windows/RouteListDialog.h"
#include "windows/UnitFace.h"
#include "windows/WindowPlacer.h"
#include "windows/WindowShape.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <cstdio>

namespace {

const QString crlf = QStringLiteral("\r\n");

} // namespace

frmCtl::frmCtl(UnitFace& face, ProgramEnd& program, frmOption& optionsWindow)
    : QWidget(nullptr, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_face(face)
    , m_program(program)
    , m_options(optionsWindow.options())
    , m_optionsWindow(optionsWindow)
    , m_placer(new WindowPlacer(*this))
{
    setupUi(this);
    m_preview = new TicketPreviewPane(picSeirikenPrev, MnuHide, MnuHideCopy, this);
    // The lambdas connected here read m_selection and m_voice when they run, not when they are
    // connected, so both may be filled in further down. No control may fire before that.
    connectControls();

    m_selection = std::make_unique<RouteSelection>(m_data, static_cast<RouteSetActions&>(*this),
                                                   [this] { return routeSetOptions(); });
    m_voice = std::make_unique<VoiceGroup>(
        VoiceGroup::Controls{grpLum_Tape, cmdTapeNext, cmdTapeBack, cmdTapeStop, cmdTapeSet},
        [this] { return tapeOptions(); }, this);
    m_voice->setEnglishSource([this](int direction) { return englishAnnouncement(direction); });

    m_routeBox = new RouteBox(
        {Label9, Label2[0], Label5, List2[0], List2[1], List2[2], List2[3], List2[4]},
        [this] { openRouteList(); }, this);
    showDriverKeys();
    new DriverKeyboard(
        *this, m_face.window(), [this](const DriverKeys::Press& key) { press(key); },
        [this](const DriverKeys::Press& key) { return takesKey(key); });
}

frmCtl::~frmCtl() = default;

void frmCtl::connectControls()
{
    for (QFrame* face : Frame1)
        face->installEventFilter(this);
    m_digitLists = new DigitLists(
        List2, List3,
        [this](DigitLists::Kind kind) {
            if (kind == DigitLists::Kind::Route)
                m_selection->List2_Click();
            else
                m_selection->List3_Click();
        },
        this);
    for (int i = 0; i < 2; ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    for (int i = 0; i < int(CommandButton1.size()); ++i)
        connect(CommandButton1[i], &QPushButton::clicked, this,
                [this, i] { CommandButton1_Click(i); });

    connect(Check1, &QPushButton::clicked, this, [this] { Check1_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    connect(cmdTapeNext, &QPushButton::clicked, this, [this] { cmdTapeNext_Click(); });
    connect(cmdTapeBack, &QPushButton::clicked, this, [this] { cmdTapeBack_Click(); });
    connect(cmdTapeStop, &QPushButton::clicked, this, [this] { cmdTapeStop_Click(); });
    connect(cmdTapeSet, &QPushButton::clicked, this, [this] { cmdTapeSet_Click(); });
    for (int i = 0; i < 3; ++i)
        connect(Option4[i], &QPushButton::clicked, this,
                [this, i] { Option4_Click(static_cast<qint16>(i)); });
    for (int i = 0; i < 2; ++i)
        connect(HScroll1[i], &HScrollBar::Change, this, [this, i] { HScroll1_Change(i); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Check4, &QPushButton::clicked, this, [this] { Check4_Click(); });
    connect(cmdStopRequest, &QPushButton::clicked, this, [this] { cmdStopRequest_Click(); });
}

void frmCtl::drawPreview(const RouteRow& row, qint16 nIndex)
{
    // Switched off, the preview is cleared rather than left alone, so the ticket of an earlier
    // stop does not stay on view. With no company in Combo1 the index passed on is -1.
    const TicketPreviewOptions options = m_options.ticketPreviewOptions();
    if (!options.enabled) {
        m_preview->clear();
        return;
    }
    m_preview->draw(options.pluginPath,
                    FarePanel::ticketPreview(row, nIndex, m_data.RouteText(), options.dateChoice,
                                             m_selection->RouteSetDate(), options.fixedDate,
                                             Clock::current().now(), Combo1->currentIndex()));
}

void frmCtl::SetPreviewSize(qint32 nWidth, qint32 nHeight)
{
    m_preview->setTicketSize(QSize(nWidth, nHeight));
}

void frmCtl::clearCompanies()
{
    Combo1->clear();
}

void frmCtl::addCompanies(const QStringList& names)
{
    Combo1->addItems(names);
}

void frmCtl::MnuHideCopy_Click()
{
    m_preview->copy();
}

QString frmCtl::modelName()
{
    // Only the last suffix is dropped: a program file named unit.v2.exe gives the model "unit.v2".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString frmCtl::mainCaption(const QString& model)
{
    return QStringLiteral("カリモアケーション - 型番:") + model;
}

// Both corner points given to the mask belong to the rectangle, so what remains of a key is 26 by
// 23 pixels. Qt delivers mouse events only to the part of a widget inside its mask, so the trimmed
// edge does not press the key.
void frmCtl::Load()
{
    m_face.window().setWindowTitle(mainCaption(modelName()));
    // Every key loses two pixels at its left and top; its corners are rounded.
    for (QPushButton* key : CommandButton1)
        key->setMask(WindowShape::roundedRect(QRect(QPoint(2, 2), QPoint(27, 24))));
    m_voice->TapeInit();
}

void frmCtl::placeAtStart()
{
    m_placer->placeAtCorner(Qt::BottomRightCorner);
}

RouteSetOptions frmCtl::routeSetOptions()
{
    RouteSetOptions options = m_options.routeSetOptions();
    // A folder given for this run wins over the one in the options until Command4_Click() sees the
    // option itself change.
    if (m_fareFolderForThisRun)
        options.fareFolder = *m_fareFolderForThisRun;
    return options;
}

void frmCtl::setFareFolderForThisRun(const QString& folder)
{
    m_fareFolderForThisRun = folder;
}

bool frmCtl::setRouteOnKeypad(const QString& routeDigits, const QString& sectionDigits)
{
    // While the keypad's reset is disabled, as during a display erase, no route may be set: the
    // call gives false and leaves the faces and the digits untouched.
    if (!Command1[1]->isEnabled())
        return false;
    // The keypad is brought to the front first, so the digits entered next appear on the face the
    // driver sees.
    if (frontFace() == 0)
        Frame1_DblClick(0);
    m_selection->enterOnKeypad(routeDigits, sectionDigits);
    return m_selection->setFromKeypad();
}

TapeActions::Options frmCtl::tapeOptions()
{
    return m_options.tapeOptions();
}

void frmCtl::prepareSounds()
{
    SndPrepare(m_options.soundFiles() << m_options.extra().stopRequestSound);
}

// --- the driver's keys -------------------------------------------------------------------

int frmCtl::frontFace() const
{
    // Raising a face moves it to the end of the panel's children.
    const QObjectList& stack = children();
    // Both faces must stay direct children of the panel for this comparison to work.
    // Frame1_DblClick() lowers a face, which moves it to the start of the list: with Frame1[0] at
    // 0 and Frame1[1] at 7, the answer is 1.
    return stack.indexOf(Frame1[1]) > stack.indexOf(Frame1[0]) ? 1 : 0;
}

QAbstractButton* frmCtl::button(const PanelAction& action) const
{
    using Target = PanelAction::Target;
    // An index outside the row of buttons gives no button, and press() then does nothing.
    const auto at = [&action](const auto& buttons) -> QAbstractButton* {
        const int i = action.index;
        return i >= 0 && i < int(buttons.size()) ? buttons[std::size_t(i)] : nullptr;
    };
    switch (action.target) {
    case Target::KeypadKey:
        return at(CommandButton1);
    case Target::Reset:
        return Command1[frontFace()];
    case Target::StepBack:
        return Command2[0];
    case Target::StepForward:
        return Command2[1];
    case Target::DisplayErase:
        return Check1;
    case Target::TapeNext:
        return cmdTapeNext;
    case Target::TapeBack:
        return cmdTapeBack;
    case Target::TapeStop:
        return cmdTapeStop;
    case Target::TapeAdjust:
        return cmdTapeSet;
    case Target::Backlight:
        return at(Option4);
    case Target::RouteList:
        // Open while a route can be set, as the reset of the face in front says.
        return Command1[frontFace()];
    case Target::StopRequest:
        return cmdStopRequest;
    }
    return nullptr;
}

bool frmCtl::takesKey(const PanelAction& action) const
{
    // Only the stop request's key depends on an option. The other keys are taken even while their
    // button is disabled, and press() then drops them.
    return action.target != PanelAction::Target::StopRequest || m_extra.stopRequest;
}

void frmCtl::press(const PanelAction& action)
{
    QAbstractButton* pressed = button(action);
    if (!pressed || !pressed->isEnabled())
        return;
    // For the route list, button() returned the reset only to lend its enabled state; clicking it
    // would set a route instead of opening the list.
    if (action.target == PanelAction::Target::RouteList) {
        openRouteList();
        return;
    }
    // A digit key typed while the lists are in front switches to the keypad first, so the digit
    // goes to a face that is in view.
    if (action.target == PanelAction::Target::KeypadKey && frontFace() == 0)
        Frame1_DblClick(0);
    // click() runs what a mouse click runs: a toggle changes its state, then clicked().
    pressed->click();
}

void frmCtl::showDriverKeys()
{
    for (const DriverKeys::Entry& entry : DriverKeys::map()) {
        // Enter presses the reset of either face; each reset shows it.
        QList<QAbstractButton*> buttons{button(entry.press)};
        if (entry.press.target == DriverKeys::Target::Reset)
            buttons = {Command1[0], Command1[1]};
        // The route box's own tip names the route list's key.
        if (entry.press.target == DriverKeys::Target::RouteList)
            continue;
        const QString keys = DriverKeys::toolTip(entry.press);
        for (QAbstractButton* button : buttons) {
            // Several entries may lead to the same button. A tip that already contains this key
            // text is left as it is, and a different text is added on a line of its own.
            if (!button || button->toolTip().contains(keys))
                continue;
            const QString own = button->toolTip();
            button->setToolTip(own.isEmpty() ? keys : own + QLatin1Char('\n') + keys);
        }
    }
}

// --- the route set and the steps -------------------------------------------------------

void frmCtl::Command1_Click(int Index)
{
    // Index is also the face the reset sits on: 1 takes the digits typed on the keypad, 0 those
    // picked in the lists.
    if (Index == 1) {
        m_selection->setFromKeypad();
        return;
    }
    m_selection->setFromLists(m_digitLists->routeDigits(), m_digitLists->sectionDigits());
}

void frmCtl::Command2_Click(int Index)
{
    m_selection->Command2_Click(Index);
}

void frmCtl::CommandButton1_Click(int Index)
{
    m_selection->CommandButton1_Click(Index);
}

void frmCtl::Frame1_DblClick(int Index)
{
    // Index names the face to leave, not the one wanted: lowering it uncovers the other. The
    // selection decides first, and when it refuses, the order of the faces stays as it was.
    if (m_selection->Frame1_DblClick(Index))
        Frame1[Index]->lower();
}

// --- the voice group ---------------------------------------------------------------------

void frmCtl::cmdTapeNext_Click()
{
    mdlLum_Tape& tape = m_voice->tape();
    tape.TapeNext();
    // The flag of the row current after the step, also when the step stayed at the end.
    if (tape.TapeDataFlag(tape.TapeIndex()) == 1)
        Command2_Click(1);
}

void frmCtl::cmdTapeBack_Click()
{
    mdlLum_Tape& tape = m_voice->tape();
    tape.TapeBack();
    // The flag read is that of the row stepped back to, not of the row just left; 1 takes the
    // fares back along with the voice.
    if (tape.TapeDataFlag(tape.TapeIndex()) == 1)
        Command2_Click(0);
}

void frmCtl::cmdTapeStop_Click()
{
    m_voice->tape().TapeStop();
}

void frmCtl::cmdTapeSet_Click()
{
    m_voice->tape().TapeAdjust();
}

// The call inside needs its leading :: to reach the free function. Without it the name would find
// this member again, whose parameters accept the same arguments, and it would call itself without
// end.
void frmCtl::SndPlay(const QString& file, const QString& channel, bool wait, int pause)
{
    ::SndPlay(file, channel, wait ? -1 : 0, static_cast<qint16>(pause));
}

void frmCtl::TapeLoad(const QString& folder, const QString& routeNumber)
{
    m_voice->TapeLoad(folder, routeNumber);
}

void frmCtl::refuseSet(const LoadRefusal& refusal)
{
    const QString text = DataIo::refusalText(refusal);
    Host::current().messageBox(nullptr, text, QString(), Host::Icon::None, Host::Buttons::Ok);
    // The box is gone once answered, so the reason and the place searched are also kept in the
    // route box. When there is no place to name, an empty text is passed, just as enableStepping()
    // does after a successful set.
    const QString where = DataIo::lookedForText(refusal);
    m_routeBox->showFailure(where.isEmpty() ? QString() : text + QLatin1Char('\n') + where);
}

void frmCtl::openRouteList()
{
    // Checked here as well as in press(), because a click on the route box comes straight to this
    // method.
    if (!Command1[frontFace()]->isEnabled())
        return;
    const QString folder = routeSetOptions().fareFolder;
    RouteListDialog dialog(folder, RouteList::read(folder), this);
    if (m_data.RowCount() > 0)
        dialog.setCurrentRoute(DataIo::routeNumber(m_data.RouteText()));
    m_face.window().setEnabled(false);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    m_face.window().setEnabled(true);
    // The chosen route takes the same way as one typed on the keypad, with section 1, so
    // setRouteOnKeypad() may still refuse it. An accepted dialog without a choice sets nothing.
    if (chosen && dialog.chosen())
        setRouteOnKeypad(QString::number(*dialog.chosen()), QStringLiteral("1"));
}

void frmCtl::showKeypadEntry(const QString& routeDigits, const QString& sectionDigits)
{
    Label2[0]->setText(routeDigits);
    Label2[2]->setText(sectionDigits);
}

void frmCtl::showRouteSelection(const QString& text)
{
    // The route has been read: a stop request belongs to the route before it.
    clearStopRequest();
    // Loaded before any row of the new route is shown, because DispData() looks each stop's name
    // up in m_names.
    loadStopNames();
    // Taken before the face shows the selection, so that restoreTsugiwaMode() can bring back the
    // mode that was in force until then.
    SavedTsugiwaMode = m_face.tsugiwaMode();
    m_face.showSelection(text);
}

void frmCtl::loadStopNames()
{
    const QString route = QString::number(DataIo::routeNumber(m_data.RouteText()));
    const StopNamesFile::Read read =
        StopNamesFile::readFile(StopNamesFile::filePath(routeSetOptions().fareFolder, route));
    // Replaced even when the read failed, so the names of the route before cannot turn up at stops
    // of this one.
    m_names = StopNames(read.rows);
    // An optional file the driver may have edited by hand: what it could not take is told
    // where the program's other such notes go; "hy3 check" says it too.
    QStringList notes = read.rejected;
    if (!read.error.isEmpty())
        notes.prepend(read.error);
    // At most 20 notes are printed for a file. The read error stands first, so it is not among
    // those cut off: an error and 30 rejected lines give the error and the first 19 lines.
    for (const QString& note : std::as_const(notes).mid(0, 20))
        std::fprintf(stderr, "karimoa: %snames.csv: %s\n", qPrintable(route), qPrintable(note));
}

void frmCtl::ClearFares()
{
    m_face.clearFares();
}

void frmCtl::enableStepping()
{
    m_routeBox->showFailure(QString());
    Command2[0]->setEnabled(true);
    Command2[1]->setEnabled(true);
    Check1->setEnabled(true);
    // Sent last, so whoever listens finds the step buttons already enabled.
    Q_EMIT routeSet();
}

void frmCtl::restoreTsugiwaMode()
{
    m_face.setTsugiwaMode(SavedTsugiwaMode);
}

void frmCtl::DispData(qint16 nIndex)
{
    // The options supply the base of the inputs, and the fields of the current row and route are
    // laid over it. nIndex counts from 1 and must be a row of the loaded route.
    FarePanel::Inputs in = m_options.farePanelInputs();
    in.nIndex = nIndex;
    in.StartSection = m_data.StartSection();
    in.RouteText = m_data.RouteText();
    in.lateNight = Check2->isChecked();

    const RouteRow& row = m_data.row(nIndex);
    FarePanel::View view = FarePanel::DispData(row, in);
    // A stop without an entry keeps the name forms that FarePanel::DispData() gave it.
    if (const StopNameForms* forms = m_names.find(row.StopName)) {
        view.stopKana = forms->kana;
        view.stopEnglish = forms->english;
    }
    // The doors open at the stop the bus steps on to: a stop request there is answered.
    // Every forward step ends here, whoever made it (the panel, the keys, an announcement,
    // the remote control, a timetable).
    if (nIndex > m_lastShownRow)
        clearStopRequest();
    // Noted on steps back too. With a request lit at row 5, showing 5 again or going back to 4
    // keeps it, and the next step to 5 counts as forward and clears it. A new route starting at
    // row 1 after row 10 would not count as forward, which is why showRouteSelection() clears the
    // request itself.
    m_lastShownRow = nIndex;

    // The ticket preview starts from a white picture at every stop shown; the face paints
    // its new fares at once, before the stop name is laid out.
    drawPreview(row, nIndex);
    // Showing the first row renews the mode that restoreTsugiwaMode() puts back; later rows leave
    // it alone.
    if (nIndex < 2)
        SavedTsugiwaMode = static_cast<qint16>(view.tsugiwaModeAfter);
    m_face.showFarePanel(view);
    showStopRequest();
    Q_EMIT stopShown(nIndex);
}

void frmCtl::Check1_Click()
{
    const FarePanel::DisplayErase erase = FarePanel::displayErase(
        Check1->isChecked(), m_face.clockShown(), m_voice->VoiceAvailable());
    m_face.erase(erase);
    for (QWidget* w : {static_cast<QWidget*>(Frame1[0]), static_cast<QWidget*>(Frame1[1]),
                       static_cast<QWidget*>(Command2[0]), static_cast<QWidget*>(Command2[1]),
                       static_cast<QWidget*>(Frame6)})
        w->setEnabled(erase.controlsEnabled);
    grpLum_Tape->setEnabled(erase.voiceGroupEnabled);
    if (Check1->isChecked())
        clearStopRequest();
    // The current row is drawn again without a step: CurIndex() counts from 0 and DispData() from
    // 1, so index 4 is passed as row 5.
    if (erase.redisplay)
        DispData(static_cast<qint16>(m_data.CurIndex() + 1));
    // Needed although clearStopRequest() refreshes the button too: that method returns early when
    // nothing is lit, and the button would then keep its state from before the erase.
    showStopRequest();
}

// --- the riders' stop request ------------------------------------------------------------

StopRequest::Situation frmCtl::stopRequestSituation() const
{
    StopRequest::Situation s;
    s.featureOn = m_extra.stopRequest;
    // A route set that failed leaves nothing loaded: rows mean a route was set.
    s.routeSet = m_data.RowCount() > 0;
    s.erased = Check1->isChecked();
    // With 10 rows the terminal is index 9, since 9 + 1 reaches 10. Without the test for a set
    // route, an empty table would count as standing at the terminal.
    s.atTerminal = s.routeSet && m_data.CurIndex() + 1 >= m_data.RowCount();
    return s;
}

std::optional<QString> frmCtl::stopRequestRefusal() const
{
    // No value means that a press would be accepted now; otherwise the caller gets the reason as
    // text. The situation is worked out anew at each call, so no stored answer can go stale.
    const StopRequest::Refusal refusal = StopRequest::refusal(stopRequestSituation());
    if (refusal == StopRequest::Refusal::None)
        return std::nullopt;
    return StopRequest::text(refusal);
}

void frmCtl::cmdStopRequest_Click()
{
    if (!m_stopRequest.press(stopRequestSituation()))
        return;
    // The lamp first, at once: the rider sees it before anything else happens.
    m_face.setStopRequestLit(true);
    ::SndPlay(m_extra.stopRequestSound, QStringLiteral("S4"), 0, 0);
    showStopRequest();
    Q_EMIT stopRequestChanged(true);
}

void frmCtl::clearStopRequest()
{
    // Callers need not know whether a request is lit: with none to clear, the lamp is left alone
    // and no signal is sent.
    if (!m_stopRequest.clear())
        return;
    m_face.setStopRequestLit(false);
    showStopRequest();
    Q_EMIT stopRequestChanged(false);
}

void frmCtl::showStopRequest()
{
    // Lit, the button stays usable: a further press is taken and does nothing.
    cmdStopRequest->setEnabled(StopRequest::refusal(stopRequestSituation()) ==
                               StopRequest::Refusal::None);
    const bool lit = m_stopRequest.lit();
    // This runs at every row shown, so the costly restyling is done only when the look really
    // changes. Before the first request the property is unset, which reads as false and matches an
    // unlit lamp.
    if (cmdStopRequest->property("lit").toBool() != lit) {
        cmdStopRequest->setProperty("lit", lit);
        // The sheet matches on the property: the button takes its other look.
        cmdStopRequest->style()->unpolish(cmdStopRequest);
        cmdStopRequest->style()->polish(cmdStopRequest);
        cmdStopRequest->update();
    }
}

QString frmCtl::englishAnnouncement(int direction) const
{
    if (!m_extra.englishAnnouncement || m_data.RowCount() == 0)
        return {};
    // The row the fares step on to with the announcement, counted from 1.
    const int row = m_data.CurIndex() + 1 + direction;
    if (row < 1 || row > m_data.RowCount())
        return {};
    const StopNameForms* forms = m_names.find(m_data.row(row).StopName);
    if (!forms || forms->english.isEmpty())
        return {};
    return QStringLiteral("The next stop is %1.").arg(forms->english);
}

int frmCtl::clientHeight() const
{
    return ClientHeight + (m_extra.stopRequest ? StripHeight : 0);
}

void frmCtl::applyExtraOptions(const ExtraOptions& options)
{
    // Kept from before the new options are taken over, because the height changes only when the
    // strip appears or disappears; other changes leave the panel's size and place alone.
    const bool wasShown = m_extra.stopRequest;
    m_extra = options.bounded();
    // With the feature off its button is hidden, so a request still lit is cleared here, before
    // the face takes the new options.
    if (!m_extra.stopRequest)
        clearStopRequest();
    m_face.setRiderDisplay(m_extra);
    cmdStopRequest->setVisible(m_extra.stopRequest);
    if (m_extra.stopRequest != wasShown) {
        setFixedSize(width(), clientHeight());
        // Grown at the bottom of the screen, the panel moves up just far enough to show the
        // strip.
        if (const QScreen* shown = screen(); shown && isVisible()) {
            // Both bottoms are the last pixel row inside, so their difference is the exact move: a
            // frame ending at 1060 on an area ending at 1039 goes up 21 pixels. pos() and move()
            // both count the frame.
            const int overflow = frameGeometry().bottom() - shown->availableGeometry().bottom();
            if (overflow > 0)
                move(pos().x(), pos().y() - overflow);
        }
    }
    showStopRequest();
}

// --- backlight --------------------------------------------------------------------------

qint16 frmCtl::selectedBacklight() const
{
    if (Option4[0]->isChecked())
        return 0;
    // 2 is also the answer when none of the switches is checked.
    return Option4[1]->isChecked() ? 1 : 2;
}

void frmCtl::Option4_Click(qint16 Index)
{
    // The index may come from outside the panel through WindowTargets, so it is brought into
    // range: -1 becomes 0 and 5 becomes 2.
    const int mode = qBound(0, int(Index), 2);
    const BacklightChoice choice = m_options.backlightChoice(mode);
    const qint32 colour = choice.labelColor;

    if (choice.userPanel) {
        const QString& path = *choice.userPanel;
        // A user panel that has gone missing is passed over: the face stays as it is.
        if (QFileInfo(path).isFile()) {
            QImage picture;
            const int error = Backlight::loadUserPanel(path, picture);
            if (error == 0)
                m_face.setPanelPicture(picture);
            else
                Host::current().messageBox(this, Backlight::errorText(error),
                                           QStringLiteral("エラー"), Host::Icon::Critical,
                                           Host::Buttons::Ok);
        }
    } else {
        m_face.showBuiltInPanel(mode);
    }
    // The label colour belongs to the chosen mode and is set in every case, also when a user panel
    // was missing or could not be loaded and the old picture stays.
    m_face.setTicketLabelColor(BgrColor::toColor(colour));
}

// --- scroll tuning, options, version, preview ------------------------------------------

void frmCtl::HScroll1_Change(int Index)
{
    Label1[Index]->setText(QString::number(HScroll1[Index]->Value()));
    // The face takes speed and wait together, so both bars are read whichever of them moved.
    m_face.setScrolling(static_cast<qint16>(HScroll1[0]->Value()), HScroll1[1]->Value());
}

void frmCtl::Command4_Click()
{
    m_face.window().setEnabled(false);
    setEnabled(false);
    // The option itself is compared, not the panel's routeSetOptions(), which may answer with the
    // folder for this run. That folder is dropped only if the driver chose another one in the
    // window; closing it without such a change keeps the run's folder.
    const QString fareFolder = m_options.routeSetOptions().fareFolder;
    m_optionsWindow.exec();
    if (m_options.routeSetOptions().fareFolder != fareFolder)
        m_fareFolderForThisRun.reset();
    m_face.window().setEnabled(true);
    setEnabled(true);
    // The options window may have named other sound files, so they are prepared again before the
    // next one is played.
    prepareSounds();

    m_face.showStopName(QString());
    m_face.showStopName(m_data.row(m_data.CurIndex() + 1).StopName);
}

QString frmCtl::versionText(const QString& model, int year)
{
    return QStringLiteral("機種：") + model + crlf + QStringLiteral("バージョン：") +
           QStringLiteral("%1.%2.%3")
               .arg(KARIMOA_VERSION_MAJOR)
               .arg(KARIMOA_VERSION_MINOR)
               .arg(KARIMOA_VERSION_PATCH) +
           QStringLiteral("  ServiceRelease 1") + crlf + crlf +
           QStringLiteral("配布：カリモア配布窓口") + crlf +
           QStringLiteral("開発：カリモア開発チーム -") + QString::number(year) + crlf;
}

void frmCtl::Command8_Click()
{
    // The version text, then the data of others the unit uses and their licences.
    const QString text =
        versionText(modelName(), Clock::current().now().date().year()) + crlf + Credits::text();
    m_face.window().setEnabled(false);
    Call_dlg110(this, 1, text);
    m_face.window().setEnabled(true);
}

void frmCtl::Check4_Click()
{
    if (Check4->isChecked()) {
        setFixedSize(OpenWidth, clientHeight());
        // At its start corner the wider panel would put the preview beyond the screen's
        // right edge: it moves left just far enough to show it.
        if (const QScreen* shown = screen()) {
            // Measured after the resize, so it includes the preview: a frame ending at 1990 on a
            // screen ending at 1919 moves 71 pixels left.
            const int overflow = frameGeometry().right() - shown->geometry().right();
            if (overflow > 0)
                move(pos().x() - overflow, pos().y());
        }
        Check4->setText(QStringLiteral("<<"));
        Check4->setToolTip(QStringLiteral("整理券プレビューを隠します"));
    } else {
        // Closing leaves the panel's left edge where it is; a move made on opening is not undone.
        setFixedSize(ClosedWidth, clientHeight());
        Check4->setText(QStringLiteral(">>"));
        Check4->setToolTip(QStringLiteral("整理券プレビューを開きます"));
    }
}

// --- settings ---------------------------------------------------------------------------

CtrlDataInfo frmCtl::GetCtrlDataInfo() const
{
    CtrlDataInfo info;
    info.EntryMode = m_selection->EntryMode();
    info.ScrollSpeed = HScroll1[0]->Value();
    info.ScrollWait = HScroll1[1]->Value();
    info.NightFare = Check2->isChecked() ? 1 : 0;
    info.PreviewOpen = Check4->isChecked() ? 1 : 0;
    // The inside's top-left, which SetCtrlDataInfo() hands back to the placer in the same unit, so
    // saving and restoring speak of the same point.
    const QPoint place = m_placer->place();
    info.CtlLeft = Units::pixelsToTwips(place.x());
    info.CtlTop = Units::pixelsToTwips(place.y());
    return info;
}

SettingsError frmCtl::SetCtrlDataInfo(const CtrlDataInfo& info)
{
    // The place comes first, so that a preview opened further down is shifted from the restored
    // place. A refused scroll value ends the method at once: place and any earlier scroll value
    // stay applied, while entry mode, preview and night fare are not touched.
    m_placer->placeAt({Units::twipsToPixels(info.CtlLeft), Units::twipsToPixels(info.CtlTop)},
                      Qt::BottomRightCorner);

    const qint32 values[2] = {info.ScrollSpeed, info.ScrollWait};
    for (int i = 0; i < 2; ++i) {
        // The 16-bit range is tested before the bar sees the value: 40000 is reported as an
        // overflow, while a value within the range that the bar refuses is an invalid property.
        if (values[i] < -32768 || values[i] > 32767)
            return SettingsError::overflow();
        if (!HScroll1[i]->SetValue(values[i]))
            return SettingsError::invalidProperty();
    }
    m_selection->setEntryMode(info.EntryMode);
    // A check box refuses no stored value: anything but 0 is checked.
    const bool previewOpen = info.PreviewOpen != 0;
    // setChecked() does not send clicked(), the signal connected to Check4_Click(), so the method
    // is called by hand to resize the panel. When the state already matches, the size is right and
    // nothing is done.
    if (Check4->isChecked() != previewOpen) {
        Check4->setChecked(previewOpen);
        Check4_Click();
    }
    Check2->setChecked(info.NightFare != 0);
    Frame1_DblClick(info.EntryMode);
    return {};
}

// --- the end ------------------------------------------------------------------------------

bool frmCtl::queryUnload()
{
    return Host::current().messageBox(this, QStringLiteral("カリモアを終了しますか？"),
                                      QStringLiteral("カリモアの終了確認"), Host::Icon::Question,
                                      Host::Buttons::YesNo) == Host::Answer::Yes;
}

void frmCtl::closeEvent(QCloseEvent* event)
{
    // Once the program is ending, the window closes without asking again.
    if (m_program.ending()) {
        event->accept();
        return;
    }
    // Refused in advance, so the panel stays open on every way out of this method but a confirmed
    // end.
    event->ignore();
    // The program may have been told to end while the question was open.
    if (!queryUnload() || m_program.ending())
        return;
    event->accept();
    Unload();
}

void frmCtl::Unload(EndRequest request)
{
    const bool unattended = request == EndRequest::Unattended;
    if (m_program.ending())
        return;
    if (m_unloading) {
        // The save has been tried and its failure is in the box; a shutdown does not wait
        // for someone to close it.
        if (unattended)
            m_program.endProgram(1);
        return;
    }
    // Set before the settings are saved: while a failure box is open, another request to end can
    // arrive here, and it must not release the sounds and save a second time.
    m_unloading = true;
    m_face.showStopName(QString());
    m_face.DeleteRgn();
    SndCloseAll();
    m_voice->TapeRelease();
    const SettingsError saved = m_program.saveSettings(
        unattended ? mdlIniIoEx::Report::StandardError : mdlIniIoEx::Report::Box);
    // An unattended request that came while the box was open may have ended the program already.
    // The exit code is 1 only for a failed save without anyone present; otherwise the box has told
    // the user and the code is 0.
    if (!m_program.ending())
        m_program.endProgram(unattended && saved.failed() ? 1 : 0);
}

bool frmCtl::eventFilter(QObject* watched, QEvent* event)
{
    // The entry face switches on a double-click on its own background. Captions and
    // pictures pass their mouse events up to the face; a double-click that lands on one
    // of them, or on any other control of the face, switches nothing.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < 2; ++i) {
            if (watched == Frame1[i]) {
                const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
                if (Frame1[i]->isEnabled() && !Frame1[i]->childAt(at))
                    Frame1_DblClick(i);
                // A double-click that reaches a face is used up here, also when the face is
                // disabled or the click hit a control on it, so it goes no further up to the
                // panel.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
