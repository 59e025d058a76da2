// The windows' part of the settings file, through a real file: what one run saves at its
// confirmed end comes back at the next start, and what does not belong to the file does not.

#include "WindowsFixture.h"
#include "support/OptionControls.h"

#include "settings/ColorButton.h"
#include "settings/SettingsCodec.h"
#include "windows/HScrollBar.h"
#include "windows/WindowPlacer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

class tst_WindowSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip();
    void looksReachEveryElement();
    void onlyConfirmedOptionsAreKept();
    void refusedScrollValueStopsTheRestore();
    void placesComeBackOverRestarts_data();
    void placesComeBackOverRestarts();
    void fixedWindowPlacedByItsGivenSize();
};

namespace {

// Runs a second start with the settings file of a finished fixture.
std::unique_ptr<Form1> restart(const QString& settingsPath)
{
    auto form = std::make_unique<Form1>();
    form->settingsPath = settingsPath;
    form->Load();
    return form;
}

void endWithYes(WindowsFixture& f)
{
    f.host.answers.enqueue(Host::Answer::Yes);
    QVERIFY(f.ctl().close());
    QVERIFY(QFile::exists(f.form->settingsPath));
}

SettingsData readSettings(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return SettingsCodec::Deserialize(file.readAll());
}

void writeSettings(const QString& path, const SettingsData& data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(SettingsCodec::Serialize(data));
}

} // namespace

void tst_WindowSettings::roundTrip()
{
    WindowsFixture f;
    f.form->move(40, 50);
    f.ctl().move(100, 320);
    QVERIFY(f.panel().HScroll1[0]->SetValue(60));
    QVERIFY(f.panel().HScroll1[1]->SetValue(900));
    f.panel().Check2->setChecked(true);
    f.panel().Check4->click();
    f.panel().Option4[1]->click(); // not kept: every start is OFF
    f.optionUi().Command5[0]->setColor(0x00FF00);
    f.confirmOptions();
    f.host.digitAnswers.enqueue({1, 1, 1, 2});
    f.form->Degit_DblClick(4);
    // The list face was never sent behind: EntryMode 0 brings the keypad to the front.
    endWithYes(f);
    const QString path = f.form->settingsPath;

    std::unique_ptr<Form1> next = restart(path);
    frmCtl& ctl = next->ctl();
    frmCtlUi& ui = WindowsFixture::panel(ctl);
    QVERIFY(f.host.messages.size() == 1); // only the close question of the first run
    QCOMPARE(next->pos(), QPoint(40, 50));
    QCOMPARE(ctl.pos(), QPoint(100, 320));
    QCOMPARE(ui.HScroll1[0]->Value(), 60);
    QCOMPARE(ui.HScroll1[1]->Value(), 900);
    QCOMPARE(WindowsFixture::chimei(*next).Speed(), qint16(60));
    QCOMPARE(WindowsFixture::chimei(*next).ScrollStartWait(), 900);
    QVERIFY(ui.Check2->isChecked());
    QVERIFY(ui.Check4->isChecked());
    QCOMPARE(ctl.width(), 594);
    QVERIFY(ui.Option4[0]->isChecked());
    QCOMPARE(WindowsFixture::label(*next, 3).palette().color(QPalette::WindowText),
             QColor(Qt::green));
    QCOMPARE(ctl.EntryMode(), qint16(0));
    QVERIFY(ui.Frame1[1]->isAncestorOf(ctl.childAt(QPoint(60, 150))));
    for (const DegitSetInfo& format : next->digitFormats()) {
        QCOMPARE(format.Shift, qint16(1));
        QCOMPARE(format.FillZero, qint16(2));
        QCOMPARE(format.ZeroMode, qint16(1));
    }
}

void tst_WindowSettings::looksReachEveryElement()
{
    // The settings hand the windows plain colours and styles; the windows put them on
    // every fare digit, both clock digits and the stop-name display.
    WindowsFixture f;
    frmOption& o = f.option();
    optionControls(o).Command8[0]->setColor(0x010101);
    optionControls(o).Command8[1]->setColor(0x020202);
    optionControls(o).Command8[2]->setColor(0x0000FF);
    optionControls(o).Command9[0]->setColor(0x112233);
    optionControls(o).Command9[1]->setColor(0x445566);
    optionControls(o).Command9[2]->setColor(0x778899);
    optionControls(o).Combo3->setCurrentIndex(2);
    optionControls(o).Check4->setChecked(true);
    optionControls(o).Combo6->setCurrentIndex(1);
    optionControls(o).Combo5->setCurrentIndex(1);
    optionControls(o).Check5->setChecked(true);
    f.confirmOptions();
    endWithYes(f);

    std::unique_ptr<Form1> next = restart(f.form->settingsPath);
    std::vector<const Lum_Degit*> digits;
    for (int i = 1; i <= RouteRow::FareCells; ++i)
        digits.push_back(&WindowsFixture::cell(*next, i));
    digits.push_back(&WindowsFixture::clockDigit(*next, 0));
    digits.push_back(&WindowsFixture::clockDigit(*next, 1));
    for (const Lum_Degit* d : digits) {
        QCOMPARE(d->BackColor(), 0x010101);
        QCOMPARE(d->BaseForeColor(), 0x020202);
        QCOMPARE(d->DegitForeColor(), 0x0000FF);
    }
    const ChimeiCtl_DX& c = WindowsFixture::chimei(*next);
    QCOMPARE(c.BackColor(), 0x112233);
    QCOMPARE(c.ForeColor(), 0x445566);
    QCOMPARE(c.FontMode(), qint16(2));
    QVERIFY(c.FontBold());
    QCOMPARE(c.TsugiwaMode(), qint16(1));
    QCOMPARE(c.TsugiwaColor(), 0x778899);
    QCOMPARE(c.TsugiwaFontMode(), qint16(1));
    QVERIFY(c.TsugiwaBold());
}

void tst_WindowSettings::onlyConfirmedOptionsAreKept()
{
    // The options window edits the options; they change at its "OK" only. A save made while
    // it is open (the program told to end by a signal) keeps the options last confirmed.
    WindowsFixture f;
    frmOption& o = f.option();
    optionControls(o).Text2[0]->setText(QStringLiteral("/confirmed"));
    f.confirmOptions();
    optionControls(o).Text2[0]->setText(QStringLiteral("/left-behind"));
    QCOMPARE(o.options().routeSetOptions().fareFolder, QStringLiteral("/confirmed"));

    // Shown again, the window shows the options, not what was left in it.
    o.show();
    QCOMPARE(optionControls(o).Text2[0]->text(), QStringLiteral("/confirmed"));
    optionControls(o).Text2[0]->setText(QStringLiteral("/open-at-the-end"));
    optionControls(o).Command5[0]->setColor(0x00FF00);
    f.ctl().Unload(frmCtl::EndRequest::Unattended);

    QFile file(f.form->settingsPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const SettingsData saved = SettingsCodec::Deserialize(file.readAll());
    QCOMPARE(saved.option.dataDir.FareDataDir, QStringLiteral("/confirmed"));
    QCOMPARE(saved.option.panel.SeiriColor[0], 0xFFFFFF);
}

void tst_WindowSettings::refusedScrollValueStopsTheRestore()
{
    WindowsFixture f;
    f.form->move(40, 50);
    endWithYes(f);
    // The same file with a scroll speed of 0, outside the bar's ends.
    QFile file(f.form->settingsPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    SettingsData data = SettingsCodec::Deserialize(file.readAll());
    file.close();
    QCOMPARE(data.ctrl.ScrollSpeed, 1);
    QCOMPARE(data.form.FormLeft, 600);
    data.ctrl.ScrollSpeed = 0;
    data.ctrl.NightFare = 1;
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(SettingsCodec::Serialize(data));
    file.close();

    ScriptedHost second;
    std::unique_ptr<Form1> next = restart(f.form->settingsPath);
    QCOMPARE(second.messages.size(), 1);
    QCOMPARE(second.messages.at(0).text,
             QStringLiteral("エラー Code:380\r\n内容:プロパティの値が不正です。"));
    // The main window's place comes after the panel's record and is not applied.
    QCOMPARE(next->pos(), QPoint(0, 0));
    frmCtlUi& ui = WindowsFixture::panel(next->ctl());
    QVERIFY(!ui.Check2->isChecked());
    QCOMPARE(ui.HScroll1[0]->Value(), 1);
}

void tst_WindowSettings::placesComeBackOverRestarts_data()
{
    // Places of the face and of the panel's inside, in pixels, as the file gives them and
    // as they come back on the offscreen screen of 800 x 800, whose frames are 2 pixels wide.
    QTest::addColumn<QPoint>("face");
    QTest::addColumn<QPoint>("panel");
    QTest::addColumn<QPoint>("faceShown");
    QTest::addColumn<QPoint>("panelShown");
    QTest::newRow("inside the screen")
        << QPoint(40, 50) << QPoint(100, 320) << QPoint(40, 50) << QPoint(100, 320);
    QTest::newRow("in the start corners")
        << QPoint(0, 0) << QPoint(445, 625) << QPoint(0, 0) << QPoint(445, 625);
    QTest::newRow("partly beyond the screen moved inside")
        << QPoint(500, 600) << QPoint(700, 40) << QPoint(218, 467) << QPoint(445, 40);
    QTest::newRow("title bar above the screen moved down")
        << QPoint(40, -20) << QPoint(100, 1) << QPoint(40, 0) << QPoint(100, 2);
    QTest::newRow("off every screen at the start corners")
        << QPoint(-5000, 0) << QPoint(5000, 40) << QPoint(0, 0) << QPoint(445, 625);
}

void tst_WindowSettings::placesComeBackOverRestarts()
{
    QFETCH(QPoint, face);
    QFETCH(QPoint, panel);
    QFETCH(QPoint, faceShown);
    QFETCH(QPoint, panelShown);
    WindowsFixture f;
    endWithYes(f);
    const QString path = f.form->settingsPath;
    SettingsData data = readSettings(path);
    data.form = {15 * face.x(), 15 * face.y()};
    data.ctrl.CtlLeft = 15 * panel.x();
    data.ctrl.CtlTop = 15 * panel.y();
    writeSettings(path, data);

    // Each start shows the places the last quit saved, and saves them again unchanged.
    for (int run = 1; run <= 3; ++run) {
        std::unique_ptr<Form1> next = restart(path);
        frmCtl& ctl = next->ctl();
        QVERIFY(ctl.frameGeometry() != ctl.geometry());
        QCOMPARE(next->pos(), faceShown);
        QCOMPARE(ctl.geometry().topLeft(), panelShown);
        QVERIFY(ctl.screen()->availableGeometry().contains(ctl.frameGeometry()));
        f.host.answers.enqueue(Host::Answer::Yes);
        QVERIFY(ctl.close());
        const SettingsData saved = readSettings(path);
        QCOMPARE(saved.form.FormLeft, 15 * faceShown.x());
        QCOMPARE(saved.form.FormTop, 15 * faceShown.y());
        QCOMPARE(saved.ctrl.CtlLeft, 15 * panelShown.x());
        QCOMPARE(saved.ctrl.CtlTop, 15 * panelShown.y());
    }
}

void tst_WindowSettings::fixedWindowPlacedByItsGivenSize()
{
    // The panel opening its preview is resized just before it is placed; the window
    // system's answer to an earlier request may still tell the narrower size at that
    // moment. Placed by that size, the wider window would reach past the screen's edge.
    QWidget window;
    window.setFixedSize(353, 173);
    WindowPlacer placer(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect area = window.screen()->availableGeometry();
    window.setFixedSize(594, 173);
    QWindowSystemInterface::flushWindowSystemEvents();
    // The late answer: the window system still tells the size it had.
    QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
        window.windowHandle(), QRect(window.geometry().topLeft(), QSize(353, 173)));
    QCOMPARE(window.width(), 353);

    placer.placeAt(QPoint(area.right() - 500, 40), Qt::BottomRightCorner);
    QCOMPARE(window.size(), QSize(594, 173));
    QCOMPARE(window.frameGeometry().right(), area.right());
}

QTEST_MAIN(tst_WindowSettings)
#include "tst_windowsettings.moc"
