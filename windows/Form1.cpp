#include "windows/Form1.h"

#include "base/Clock.h"
#include "base/Units.h"
#include "companion/Host.h"
#include "display/ChimeiCtl_DX.h"
#include "display/JapaneseFaces.h"
#include "display/Lum_Degit.h"
#include "route/ChildFares.h"
#include "route/SeirikenNumSet.h"
#include "settings/ColorButton.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIoEx.h"
#include "windows/BuiltInPanel.h"
#include "windows/FaceLamp.h"
#include "windows/WindowPlacer.h"
#include "windows/WindowShape.h"
#include "windows/frmCtl.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <exception>

// Stands outside the unnamed namespace because Q_INIT_RESOURCE cannot be used inside a namespace.
static void initWindowsResources()
{
    Q_INIT_RESOURCE(windows);
}

namespace {

// Places on the face, in 1/1440 inch.
constexpr std::array<int, 6> kDegitLeft = {885, 2145, 3420, 4680, 5940, 7185};
constexpr std::array<int, 4> kDegitTop = {1740, 2550, 3345, 4140};
constexpr std::array<int, 6> kLabelLeft = {1065, 2325, 3600, 4860, 6120, 7395};
// Each row of labels lies 300 units above its row of cells, for example 1440 over 1740; move both
// tables together.
constexpr std::array<int, 4> kLabelTop = {1440, 2250, 3045, 3840};

using Units::pointsToPixels;
using Units::twipsToPixels;

// The strip below the last row of cells, inside the face's frame: the stop request's lamp
// stands there, its right edge under the last cell's.
const QRect kStopLampPlace(445, 308, 110, 15);
// Over the picture's "運 賃", written downwards left of the lower rows: the mark takes its
// place with the same lettering.
const QRect kChildMarkPlace(18, 212, 29, 94);

// An English name after "次は" is announced the same way in English.
const QString kEnglishNext = QStringLiteral("Next ");

} // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , settingsPath(mdlIniIoEx::SettingsPath())
    , m_targets(*this)
    , m_placer(new WindowPlacer(*this))
{
    initWindowsResources();
    JapaneseFaces::install();
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(Width, Height);
    buildControls();

    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);

    imgRes[0] = builtInPanel();
}

Form1::~Form1()
{
    // The control panel refers to this window; it goes first.
    m_ctl.reset();
    m_option.reset();
}

QImage Form1::builtInPanel()
{
    return BuiltInPanel::image();
}

void Form1::buildControls()
{
    QFont labelFont(JapaneseFaces::pGothic());
    labelFont.setPixelSize(pointsToPixels(14.25));
    labelFont.setBold(true);

    const auto makeLabel = [&](QPoint at) {
        auto* label = new QLabel(this);
        label->setGeometry(at.x(), at.y(), twipsToPixels(780), twipsToPixels(240));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setFont(labelFont);
        label->setAttribute(Qt::WA_TranslucentBackground);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
        label->installEventFilter(this);
        return label;
    };

    for (int i = 1; i <= RouteRow::FareCells; ++i) {
        const int row = (i - 1) / 6;
        const int col = (i - 1) % 6;
        auto* cell = new Lum_Degit(this);
        cell->setDegitSize(2);
        cell->setDegitStyle(1);
        cell->move(twipsToPixels(kDegitLeft[col]), twipsToPixels(kDegitTop[row]));
        cell->installEventFilter(this);
        connect(cell, &Lum_Degit::DblClick, this, [this, i] { Degit_DblClick(i); });
        Degit[i] = cell;
        lblSeiriNum[i] = makeLabel({twipsToPixels(kLabelLeft[col]), twipsToPixels(kLabelTop[row])});
    }

    Degit[0] = new Lum_Degit(this);
    Degit[0]->move(twipsToPixels(2100), twipsToPixels(30));
    Degit[0]->hide();
    lblSeiriNum[0] = makeLabel({twipsToPixels(1185), twipsToPixels(45)});
    lblSeiriNum[0]->hide();

    for (int j = 0; j < 2; ++j) {
        TimeDegit[j] = new Lum_Degit(this);
        TimeDegit[j]->setKeta(2);
        TimeDegit[j]->move(twipsToPixels(j == 0 ? 5445 : 5850), twipsToPixels(30));
        TimeDegit[j]->hide();
    }

    ChimeiCtl = new ChimeiCtl_DX(this);
    ChimeiCtl->readProperties(ChimeiCtl_DX::mainWindowProperties());
    ChimeiCtl->move(twipsToPixels(1635), twipsToPixels(270));
    ChimeiCtl->installEventFilter(this);

    // The lamps of what riders see, hidden until their options show them. Lit, the stop
    // request is a red panel lettered in white; dark, a deep red one whose letters barely
    // show, as an unlit lamp.
    m_stopLamp = new FaceLamp({QStringLiteral("次とまります"), 12},
                              {QColor(40, 6, 6), QColor(70, 18, 18), QColor(78, 22, 22)},
                              {QColor(228, 24, 24), QColor(255, 140, 140), Qt::white}, this);
    m_stopLamp->setGeometry(kStopLampPlace);
    m_stopLamp->hide();
    // The picture's legends: 21-pixel bold Gothic, light grey on the black face, a line
    // every 28 pixels from y 222.
    const FaceLamp::Look legend{Qt::black, Qt::transparent, QColor(235, 235, 235)};
    m_childMark = new FaceLamp({QStringLiteral("小 児"), 21, true, 28, 222 - kChildMarkPlace.top()},
                               legend, legend, this);
    m_childMark->setGeometry(kChildMarkPlace);
    m_childMark->hide();

    connect(&m_fareAlternation, &AlternationTimer::phaseChanged, this,
            [this](int phase) { showFarePhase(phase); });
    connect(&m_nameAlternation, &AlternationTimer::phaseChanged, this,
            [this](int phase) { showNamePhase(phase); });
    connect(ChimeiCtl, &ChimeiCtl_DX::passEnded, &m_nameAlternation, &AlternationTimer::passEnded);
}

frmOption& Form1::option()
{
    if (!m_option)
        m_option = std::make_unique<frmOption>(&m_targets);
    return *m_option;
}

frmCtl& Form1::ctl()
{
    if (!m_ctl) {
        m_ctl = std::make_unique<frmCtl>(*this, *this, option());
        m_ctl->Load();
    }
    return *m_ctl;
}

void Form1::Load()
{
    clearFares();
    InitDefaults();
    option();

    // Both windows are placed before they are first shown: the window manager then takes
    // the places as the program's own and does not place the windows by its own rules.
    m_placer->placeAtCorner(Qt::TopLeftCorner);
    ctl().placeAtStart();
    show();
    ctl().show();
    ctl().raise();

    applyShape();
    repaint();

    mdlIniIoEx::LoadSettings(option(), m_targets, settingsPath);
    ctl().prepareSounds();
}

void Form1::clearFares()
{
    endAlternations();
    for (int i = 1; i <= RouteRow::FareCells; ++i)
        Degit[i]->setValue(QVariant::fromValue<qint16>(0));
}

void Form1::showCells(const std::array<FarePanel::CellContent, RouteRow::FareCells + 1>& cells)
{
    for (int i = 1; i <= RouteRow::FareCells; ++i) {
        const FarePanel::CellContent& content = cells[std::size_t(i)];
        if (const auto* number = std::get_if<qint32>(&content))
            Degit[i]->setValue(QVariant::fromValue(*number));
        else if (const auto* text = std::get_if<QString>(&content))
            Degit[i]->setValue(*text);
    }
}

void Form1::showFarePanel(const FarePanel::View& view)
{
    endAlternations();
    m_view = view;
    m_viewShown = true;
    // The cells already hold the information digits over the fares.
    showCells(view.cells);
    // Show the new fares before the stop name is laid out.
    repaint();
    m_namePhases = namePhases(view);
    ChimeiCtl->setTsugiwaMode(static_cast<qint16>(view.tsugiwaModeForName));
    ChimeiCtl->SetChimei(view.stopName);
    ChimeiCtl->setTsugiwaMode(static_cast<qint16>(view.tsugiwaModeAfter));
    restartAlternations();
}

std::vector<Form1::NamePhase> Form1::namePhases(const FarePanel::View& view) const
{
    const auto forName = static_cast<qint16>(view.tsugiwaModeForName);
    std::vector<NamePhase> phases{{view.stopName, forName}};
    if (m_riders.showsKana() && !view.stopKana.isEmpty())
        phases.push_back({view.stopKana, forName});
    // "次は" is Japanese: an English name goes without it, after "Next " where the written
    // name has the prefix.
    if (m_riders.showsEnglish() && !view.stopEnglish.isEmpty())
        phases.push_back({forName != 0 ? kEnglishNext + view.stopEnglish : view.stopEnglish, 0});
    return phases;
}

void Form1::showFarePhase(int phase)
{
    showCells(phase == 1 ? ChildFares::childCells(m_view) : m_view.cells);
    m_childMark->setVisible(phase == 1);
}

void Form1::showNamePhase(int phase)
{
    if (phase < 0 || phase >= int(m_namePhases.size()))
        return;
    const NamePhase& shown = m_namePhases[std::size_t(phase)];
    ChimeiCtl->setTsugiwaMode(shown.tsugiwaMode);
    ChimeiCtl->SetChimei(shown.text);
    ChimeiCtl->setTsugiwaMode(static_cast<qint16>(m_view.tsugiwaModeAfter));
    // A long form scrolls as every long name does, and stays until it has gone through.
    if (ChimeiCtl->isScrolling())
        m_nameAlternation.holdForPass();
}

void Form1::restartAlternations()
{
    if (!m_viewShown)
        return;
    // Only lit fares alternate: over dark cells "小児" would stand for nothing.
    const auto fareCells = ChildFares::fareCells(m_view);
    bool anyFare = false;
    for (int i = 1; i <= RouteRow::FareCells; ++i)
        anyFare = anyFare ||
                  (fareCells[std::size_t(i)] && std::get<qint32>(m_view.cells[std::size_t(i)]) > 0);
    const int fares = m_riders.childFares && anyFare ? 2 : 1;
    m_fareAlternation.start(fares, m_riders.childFareSeconds * 1000LL);
    m_nameAlternation.start(int(m_namePhases.size()), m_riders.nameSeconds * 1000LL);
    if (m_nameAlternation.running() && ChimeiCtl->isScrolling())
        m_nameAlternation.holdForPass();
}

void Form1::endAlternations()
{
    m_fareAlternation.stop();
    m_nameAlternation.stop();
    m_childMark->hide();
    m_viewShown = false;
}

void Form1::setRiderDisplay(const ExtraOptions& options)
{
    const bool wasChild = m_fareAlternation.phase() == 1;
    const bool wasOtherName = m_nameAlternation.phase() != 0;
    m_riders = options.bounded();
    m_stopLamp->setVisible(m_riders.stopRequest);
    if (!m_viewShown)
        return;
    // The stop shown starts again from its adult fares and its written name.
    m_fareAlternation.stop();
    m_nameAlternation.stop();
    if (wasChild)
        showFarePhase(0);
    m_namePhases = namePhases(m_view);
    if (wasOtherName)
        showNamePhase(0);
    restartAlternations();
}

void Form1::setStopRequestLit(bool lit)
{
    m_stopLamp->setLit(lit);
}

bool Form1::stopRequestLit() const
{
    return m_stopLamp->isLit();
}

UnitFace::Fares Form1::childFaresShown() const
{
    Fares fares = faresShown();
    if (!m_viewShown)
        return fares;
    const auto fareCells = ChildFares::fareCells(m_view);
    for (int i = 1; i <= RouteRow::FareCells; ++i) {
        if (fareCells[std::size_t(i)])
            fares[std::size_t(i - 1)] = ChildFares::of(fares[std::size_t(i - 1)]);
    }
    return fares;
}

void Form1::showSelection(const QString& text)
{
    endAlternations();
    const qint16 mode = ChimeiCtl->TsugiwaMode();
    ChimeiCtl->setTsugiwaMode(0);
    ChimeiCtl->SetChimei(text);
    ChimeiCtl->setTsugiwaMode(mode);
    for (int i = 1; i <= RouteRow::FareCells; ++i)
        Degit[i]->ResetDegit(true);
    // Paint the lit cells and the text now: the wait that follows lets no input in.
    repaint();
}

void Form1::erase(const FarePanel::DisplayErase& erase)
{
    if (erase.clearStopName || erase.unlightFares)
        endAlternations();
    if (erase.clearStopName)
        ChimeiCtl->SetChimei(QString());
    if (erase.unlightFares) {
        for (int i = 1; i <= RouteRow::FareCells; ++i)
            Degit[i]->ResetDegit(false);
    }
    if (erase.stopClock) {
        Timer1.stop();
        TimeDegit[0]->setValue(QString());
        TimeDegit[1]->setValue(QString());
    }
    if (erase.startClock)
        Timer1.start();
}

UnitFace::Fares Form1::faresShown() const
{
    Fares fares{};
    for (int i = 1; i <= RouteRow::FareCells; ++i) {
        // A dark cell (the empty text) is 0, a text of digits (the lit selection, the
        // route number as an information digit) its value.
        bool ok = false;
        const int number = Degit[i]->Value().toInt(&ok);
        fares[std::size_t(i - 1)] = ok ? number : 0;
    }
    // While the child fares are shown, a fare cell's own fare is the adult one.
    if (m_viewShown && m_fareAlternation.phase() == 1) {
        const auto fareCells = ChildFares::fareCells(m_view);
        for (int i = 1; i <= RouteRow::FareCells; ++i) {
            if (fareCells[std::size_t(i)])
                fares[std::size_t(i - 1)] = std::get<qint32>(m_view.cells[std::size_t(i)]);
        }
    }
    return fares;
}

bool Form1::clockShown() const
{
    return TimeDegit[0]->isVisible();
}

UnitFace::DigitFormats Form1::digitFormats() const
{
    DigitFormats formats{};
    for (int i = 1; i <= RouteRow::FareCells; ++i) {
        DegitSetInfo& d = formats[std::size_t(i - 1)];
        d.ZeroMode = Degit[i]->ZeroMode();
        d.Shift = Degit[i]->Shift();
        d.FillZero = Degit[i]->FillZero();
    }
    return formats;
}

void Form1::restoreDigitFormats(const DigitFormats& formats)
{
    endAlternations();
    for (int i = 1; i <= RouteRow::FareCells; ++i) {
        const DegitSetInfo& d = formats[std::size_t(i - 1)];
        Degit[i]->setZeroMode(d.ZeroMode);
        Degit[i]->setShift(d.Shift);
        Degit[i]->setFillZero(d.FillZero);
        Degit[i]->setValue(QStringLiteral(" "));
    }
}

void Form1::setDigitColours(const DigitColours& colours)
{
    for (int i = 1; i <= RouteRow::FareCells; ++i)
        applyTo(*Degit[i], colours);
    for (Lum_Degit* clock : TimeDegit)
        applyTo(*clock, colours);
}

void Form1::showStopName(const QString& name)
{
    m_nameAlternation.stop();
    ChimeiCtl->SetChimei(name);
    // The stop shown drawn again (after the options window): its forms alternate again.
    if (m_viewShown && !name.isEmpty() && name == m_view.stopName) {
        m_nameAlternation.start(int(m_namePhases.size()), m_riders.nameSeconds * 1000LL);
        if (m_nameAlternation.running() && ChimeiCtl->isScrolling())
            m_nameAlternation.holdForPass();
    }
}

qint16 Form1::tsugiwaMode() const
{
    return ChimeiCtl->TsugiwaMode();
}

void Form1::setTsugiwaMode(qint16 mode)
{
    ChimeiCtl->setTsugiwaMode(mode);
}

void Form1::setScrolling(qint16 speed, qint32 startWait)
{
    ChimeiCtl->setSpeed(speed);
    ChimeiCtl->setScrollStartWait(startWait);
}

void Form1::setStopNameStyle(const StopNameStyle& style)
{
    applyTo(*ChimeiCtl, style);
}

void Form1::setTicketLabelsVisible(bool visible)
{
    for (int i = 1; i <= RouteRow::FareCells; ++i)
        lblSeiriNum[i]->setVisible(visible);
}

void Form1::setTicketLabelColor(const QColor& color)
{
    for (int i = 1; i <= RouteRow::FareCells; ++i) {
        QPalette palette = lblSeiriNum[i]->palette();
        palette.setColor(QPalette::WindowText, color);
        lblSeiriNum[i]->setPalette(palette);
    }
}

void Form1::showBuiltInPanel(int mode)
{
    setPanelPicture(imgRes[std::size_t(qBound(0, mode, 2))]);
}

void Form1::InitDefaults()
{
    frmOption& options = option();
    // Starts from the present options and changes only the panel fields named here, so the others
    // go back as they were.
    OptionInfo defaults = options.GetOptionInfo();
    defaults.panel.SeiriNumAuto = 1;
    defaults.panel.SeiriColor = {0xFFFFFF, 0xC0FFC0, 0xC0FFC0};
    options.setOptions(defaults);
    setPanelPicture(imgRes[0]);
    imgRes[1] = imgRes[0];
    imgRes[2] = imgRes[0];
    options.SetProp();
}

void Form1::applyShape()
{
    setMask(WindowShape::roundedRect(rect()));
    repaint();
}

void Form1::DeleteRgn()
{
    // The region was handed to the window with setMask and lives as long as the window.
}

FormInfo Form1::GetFormInfo() const
{
    const QPoint place = m_placer->place();
    return {Units::pixelsToTwips(place.x()), Units::pixelsToTwips(place.y())};
}

void Form1::SetFormInfo(const FormInfo& info)
{
    m_placer->placeAt({Units::twipsToPixels(info.FormLeft), Units::twipsToPixels(info.FormTop)},
                      Qt::TopLeftCorner);
}

void Form1::SeirikenNumSet(qint16 nScheme, qint16 nZeroFill)
{
    try {
        const SeirikenLabels labels = ::SeirikenNumSet(nScheme, nZeroFill);
        QFont first = lblSeiriNum[1]->font();
        first.setFamily(labels.label1Face);
        lblSeiriNum[1]->setFont(first);
        for (int i = 1; i <= RouteRow::FareCells; ++i) {
            if (labels.texts[i])
                lblSeiriNum[i]->setText(*labels.texts[i]);
        }
        first.setPixelSize(pointsToPixels(labels.label1PointSize));
        lblSeiriNum[1]->setFont(first);
    } catch (const std::exception& e) {
        const QString crlf = QStringLiteral("\r\n");
        Host::current().messageBox(
            this,
            QStringLiteral("エラーです！") + crlf + crlf + QStringLiteral("コード：") +
                QString::number(5) + crlf + crlf + QStringLiteral("内容：") +
                QString::fromLocal8Bit(e.what()) + crlf + crlf +
                QStringLiteral("モジュール：IniIO-SeirikenNumSet( )"),
            QStringLiteral("エラー！"), Host::Icon::Critical, Host::Buttons::Ok);
    }
}

void Form1::setPanelPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void Form1::Timer1_Timer()
{
    const QTime now = Clock::current().now().time();
    TimeDegit[0]->setValue(now.hour());
    TimeDegit[1]->setValue(now.minute());
}

void Form1::Degit_DblClick(int index)
{
    Lum_Degit* cell = Degit[index];
    if (!cell->UserSet())
        return;
    ctl().setEnabled(false);
    if (cell->ShowSetDlg() == 1) {
        const qint16 zeroMode = cell->ZeroMode();
        const qint16 shift = cell->Shift();
        const qint16 fillZero = cell->FillZero();
        for (int i = 1; i <= RouteRow::FareCells; ++i) {
            const QVariant kept = Degit[i]->Value();
            Degit[i]->setShift(shift);
            Degit[i]->setFillZero(fillZero);
            Degit[i]->setZeroMode(zeroMode);
            Degit[i]->setValue(kept);
        }
    }
    ctl().setEnabled(true);
}

SettingsError Form1::saveSettings(mdlIniIoEx::Report report)
{
    return mdlIniIoEx::SaveSettings(option().options(), m_targets, settingsPath, report);
}

void Form1::endProgram(int exitCode)
{
    m_ending = true;
    if (m_option)
        m_option->hide();
    if (m_ctl)
        m_ctl->hide();
    hide();
    // exit(), not quit(): quit() first asks every window to close and gives up when one
    // refuses (the options window only hides), and exit() also leaves the local loop of a
    // wait that may be running.
    QCoreApplication::exit(exitCode);
}

void Form1::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(BackgroundGrey));
    painter.drawImage(0, 0, m_picture);
}

void Form1::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragOffset = event->globalPosition().toPoint() - pos();
    m_dragging = true;
    // Where windows cannot place themselves (Wayland), only the window system can move
    // the face. Elsewhere the face follows the mouse itself: a move handed to an X11
    // window manager at the press is still waiting when a plain click has already let go
    // of the button, and the manager then keeps the pointer and the keyboard until the
    // next click, so no driver's key reaches either window.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        QWindow* window = windowHandle();
        m_dragging = !(window && window->startSystemMove());
    }
    Q_EMIT systemMoveRequested();
}

void Form1::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && event->buttons().testFlag(Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void Form1::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    // Cells, labels and the stop-name display take their own mouse input: a press on them
    // never starts a drag of the window.
    if (event->type() == QEvent::MouseButtonPress && watched != this) {
        // Both steps are needed: true keeps the event from the control, and accepting it keeps Qt
        // from offering it to the parent, this window, where it would start a drag. A double click
        // is an event of another type and still reaches the cell.
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::closeEvent(QCloseEvent* event)
{
    // The face has no close box of its own; a close request from the desktop is the
    // control panel's question.
    if (m_ending) {
        event->accept();
        return;
    }
    // Ignoring the event keeps the face open while the control panel deals with the request.
    event->ignore();
    ctl().close();
}
