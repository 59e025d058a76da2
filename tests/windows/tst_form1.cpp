// The unit's face: start-up state and places, shape, drag, the digit format copy, the
// window place exchanged with the settings file, backlight modes and user panels.

#include "WindowsFixture.h"

#include "base/RuntimeLibrary.h"
#include "preview/BarcodeLibrary.h"
#include "settings/ColorButton.h"
#include "sound/AudioLibraries.h"
#include "speech/SpeechLibraries.h"
#include "windows/Backlight.h"

#include "windows/HScrollBar.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(FormInfo)

class tst_Form1 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startUpPlacesAndState();
    void captionCarriesTheExecutableName();
    void shapeIsRoundedAndStays();
    void leftButtonOnBackgroundDrags();
    void formatCopiedToAllCells_data();
    void formatCopiedToAllCells();
    void placeFromSettings_data();
    void placeFromSettings();
    void backlightColoursOnTheSameFace();
    void applyingOptionsReappliesTheSelectedMode_data();
    void applyingOptionsReappliesTheSelectedMode();
    void userPanels_data();
    void userPanels();
    void missingUserPanelKeepsFaceButColours();
    void ticketNumberScheme();
};

void tst_Form1::startUpPlacesAndState()
{
    WindowsFixture f;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    frmCtl& ctl = f.ctl();
    frmCtlUi& ui = WindowsFixture::panel(ctl);

    QCOMPARE(f.form->pos(), screen.topLeft());
    QCOMPARE(f.form->size(), QSize(582, 333));
    QVERIFY(f.form->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(ctl.isVisible());
    QCOMPARE(ctl.frameGeometry().bottomRight(), screen.bottomRight());
    QCOMPARE(ctl.size(), QSize(353, 173));

    // The face shows the built-in picture; the cells hold 0 under the numbers 1 to 24.
    QCOMPARE(f.form->panelPicture(), Form1::builtInPanel());
    QCOMPARE(Form1::builtInPanel().size(), QSize(582, 332));
    // Compiled in as pixels, it is the stored picture exactly.
    QCOMPARE(Form1::builtInPanel(),
             QImage(qEnvironmentVariable("KARIMOA_SOURCE_DIR") + "/assets/panel.png")
                 .convertToFormat(QImage::Format_RGB32));
    for (int i = 1; i <= 24; ++i) {
        QCOMPARE(f.cell(i).Value().toInt(), 0);
        QCOMPARE(f.cell(i).DegitSize(), qint16(2));
        QCOMPARE(f.cell(i).size(), QSize(76, 29));
        QVERIFY(f.label(i).isVisible());
        QCOMPARE(f.label(i).palette().color(QPalette::WindowText), QColor(Qt::white));
    }
    QCOMPARE(f.label(1).text(), QStringLiteral("１"));
    QCOMPARE(f.label(24).text(), QStringLiteral("２４"));
    QCOMPARE(f.label(1).font().pixelSize(), 19);
    // Cells and labels sit on the grid: cell 8 is row 2, column 2.
    QCOMPARE(f.cell(8).pos(), QPoint(2145 / 15, 2550 / 15));
    QCOMPARE(f.label(8).geometry(), QRect(2325 / 15, 2250 / 15, 52, 16));
    QCOMPARE(f.chimei().geometry(), QRect(109, 18, 432, 56));
    QVERIFY(!f.cell(0).isVisible());
    QVERIFY(!f.clockDigit(0).isVisible());
    QVERIFY(!f.clockTimer().isActive());

    // Nothing can be stepped before a route is set; speech is usable, but its buttons wait
    // for a broadcast file.
    QVERIFY(!ui.Command2[0]->isEnabled());
    QVERIFY(!ui.Command2[1]->isEnabled());
    QVERIFY(!ui.Check1->isEnabled());
    QCOMPARE(ui.grpLum_Tape->title(), QStringLiteral("音合使用可"));
    QVERIFY(ui.grpLum_Tape->isEnabled());
    QVERIFY(!ui.cmdTapeNext->isEnabled());
    // The start knows that speech can be used without loading it: none of the libraries
    // behind sound, speech and barcodes is in the process yet (libsndfile is, for the
    // fixtures' own files).
    for (const QString& library :
         {AudioLibraries::sdl().soname(), AudioLibraries::fluidsynth().soname(),
          SpeechLibraries::espeak().soname(), SpeechLibraries::mecab().soname(),
          BarcodeLibrary::zint().soname()})
        QVERIFY2(!RuntimeLibrary::isLoaded(library), qPrintable(library));
    QVERIFY(ui.Option4[0]->isChecked());
    QCOMPARE(ui.HScroll1[0]->Value(), 1);
    QCOMPARE(ui.HScroll1[1]->Value(), 0);
    QCOMPARE(ctl.EntryMode(), qint16(0));
    // The list face is in front as laid out.
    QVERIFY(f.form->ctl().childAt(QPoint(10, 120)) != nullptr);
    QVERIFY(ui.Frame1[0]->isAncestorOf(ctl.childAt(QPoint(60, 70))) ||
            ctl.childAt(QPoint(60, 70)) == ui.Frame1[0]);

    // Keypad keys lose a two-pixel margin at the left and top.
    const QRegion key = ui.CommandButton1[5]->mask();
    QVERIFY(!key.contains(QPoint(1, 10)));
    QVERIFY(!key.contains(QPoint(10, 1)));
    QVERIFY(key.contains(QPoint(3, 3)));
    QVERIFY(key.contains(QPoint(26, 24)));
    QVERIFY(key.contains(QPoint(27, 23)));
    QVERIFY(!key.contains(QPoint(27, 24))); // a rounded corner
    QVERIFY(!key.contains(QPoint(28, 20)));
    QVERIFY(!key.contains(QPoint(20, 25)));

    // No message at a first start without settings.
    QVERIFY(f.host.messages.isEmpty());

    // The options window is loaded and hidden; its pages wait for their first showing.
    QVERIFY(f.option().isHidden());
    QVERIFY(!f.option().hasControls());
}

void tst_Form1::captionCarriesTheExecutableName()
{
    WindowsFixture f;
    const QString model = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    QCOMPARE(f.form->windowTitle(), QStringLiteral("カリモアケーション - 型番:") + model);
    QCOMPARE(frmCtl::mainCaption(QStringLiteral("ABC")),
             QStringLiteral("カリモアケーション - 型番:ABC"));
    QCOMPARE(f.ctl().windowTitle(), QStringLiteral("集中操作盤"));
}

void tst_Form1::shapeIsRoundedAndStays()
{
    WindowsFixture f;
    const QRegion shape = f.form->mask();
    QVERIFY(!shape.contains(QPoint(0, 0)));
    QVERIFY(!shape.contains(QPoint(581, 0)));
    QVERIFY(!shape.contains(QPoint(0, 332)));
    QVERIFY(!shape.contains(QPoint(581, 332)));
    QVERIFY(shape.contains(QPoint(1, 0)));
    QVERIFY(shape.contains(QPoint(1, 1)));
    QVERIFY(shape.contains(QPoint(580, 331)));
    // Only the four corner pixels are cut away.
    int pixels = 0;
    for (const QRect& r : shape)
        pixels += r.width() * r.height();
    QCOMPARE(pixels, 582 * 333 - 4);

    // The shape stays through what changes the window: a restored place, each backlight
    // mode's picture, hiding and showing again.
    f.form->SetFormInfo(FormInfo{1500, 2250});
    QCOMPARE(f.form->mask(), shape);
    for (qint16 mode = 0; mode <= 2; ++mode) {
        f.ctl().Option4_Click(mode);
        QCOMPARE(f.form->mask(), shape);
    }
    f.form->hide();
    f.form->show();
    QCOMPARE(f.form->mask(), shape);
}

void tst_Form1::leftButtonOnBackgroundDrags()
{
    WindowsFixture f;
    QSignalSpy moves(f.form.get(), &Form1::systemMoveRequested);
    QTest::mousePress(f.form.get(), Qt::RightButton, {}, QPoint(20, 300));
    QTest::mouseRelease(f.form.get(), Qt::RightButton, {}, QPoint(20, 300));
    QCOMPARE(moves.count(), 0);
    // Cells, labels and the stop-name display keep their own mouse input.
    QTest::mousePress(&f.cell(3), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mousePress(&f.label(3), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mousePress(&f.chimei(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(moves.count(), 0);
    QTest::mousePress(f.form.get(), Qt::LeftButton, {}, QPoint(20, 300));
    QCOMPARE(moves.count(), 1);
    // The window follows the mouse itself while the button is held.
    QTest::mouseMove(f.form.get(), QPoint(70, 330));
    QCOMPARE(f.form->pos(), QPoint(50, 30));
    QTest::mouseRelease(f.form.get(), Qt::LeftButton, {}, QPoint(70, 330));
    QTest::mouseMove(f.form.get(), QPoint(10, 10));
    QCOMPARE(f.form->pos(), QPoint(50, 30));
}

void tst_Form1::formatCopiedToAllCells_data()
{
    QTest::addColumn<int>("result");
    QTest::addRow("confirmed") << 1;
    QTest::addRow("cancelled") << 0;
}

void tst_Form1::formatCopiedToAllCells()
{
    QFETCH(int, result);
    WindowsFixture f;
    for (int i = 1; i <= 24; ++i)
        f.cell(i).setValue(i * 10);
    f.cell(2).setShift(1);
    f.host.digitAnswers.enqueue({result, 1, 0, 3});
    EnabledTrace panel(&f.ctl());

    QTest::mouseDClick(&f.cell(7), Qt::LeftButton);

    QCOMPARE(f.host.digitCalls.size(), 1);
    QCOMPARE(f.host.digitCalls.at(0).keta, qint16(4));
    // The control panel is disabled while the dialog stands open, then enabled again.
    QCOMPARE(panel.changes, (QList<bool>{false, true}));
    QVERIFY(f.ctl().isEnabled());
    // The cell edited always takes the dialog's numbers.
    QCOMPARE(f.cell(7).FillZero(), qint16(3));
    for (int i = 1; i <= 24; ++i) {
        QCOMPARE(f.cell(i).Value().toInt(), i * 10);
        if (i == 7)
            continue;
        if (result == 1) {
            QCOMPARE(f.cell(i).FillZero(), qint16(3));
            QCOMPARE(f.cell(i).ZeroMode(), qint16(1));
            QCOMPARE(f.cell(i).Shift(), qint16(0));
        } else {
            QCOMPARE(f.cell(i).FillZero(), qint16(0));
            QCOMPARE(f.cell(i).Shift(), qint16(i == 2 ? 1 : 0));
        }
    }
    // The hidden and clock digits never change.
    QCOMPARE(f.cell(0).FillZero(), qint16(0));
    QCOMPARE(f.clockDigit(0).FillZero(), qint16(0));

    // A cell whose dialog is not offered ignores the double-click.
    f.cell(9).setUserSet(false);
    QTest::mouseDClick(&f.cell(9), Qt::LeftButton);
    QCOMPARE(f.host.digitCalls.size(), 1);
    QCOMPARE(panel.changes.size(), 2);
}

void tst_Form1::placeFromSettings_data()
{
    QTest::addColumn<FormInfo>("stored");
    QTest::addColumn<QPoint>("expected");
    QTest::addRow("on screen") << FormInfo{1500, 2250} << QPoint(100, 150);
    QTest::addRow("rounded") << FormInfo{1507, 22} << QPoint(100, 1);
    QTest::addRow("far right") << FormInfo{15 * 20000, 0} << QPoint(0, 0);
    QTest::addRow("far above") << FormInfo{0, -15 * 5000} << QPoint(0, 0);
}

void tst_Form1::placeFromSettings()
{
    QFETCH(FormInfo, stored);
    QFETCH(QPoint, expected);
    WindowsFixture f;
    f.form->SetFormInfo(stored);
    QCOMPARE(f.form->pos(), expected);
    const FormInfo back = f.form->GetFormInfo();
    QCOMPARE(back.FormLeft, expected.x() * 15);
    QCOMPARE(back.FormTop, expected.y() * 15);
}

void tst_Form1::backlightColoursOnTheSameFace()
{
    WindowsFixture f;
    const QImage face = f.form->panelPicture();
    const QColor paleGreen(0xC0, 0xFF, 0xC0);
    const QColor expected[3] = {QColor(Qt::white), paleGreen, paleGreen};
    for (int mode : {1, 2, 0}) {
        f.panel().Option4[mode]->click();
        QVERIFY(f.panel().Option4[mode]->isChecked());
        QCOMPARE(f.ctl().selectedBacklight(), qint16(mode));
        QCOMPARE(f.form->panelPicture(), face);
        for (int i = 1; i <= 24; ++i)
            QCOMPARE(f.label(i).palette().color(QPalette::WindowText), expected[mode]);
    }
    // Exclusive: one mode at a time.
    f.panel().Option4[2]->click();
    QVERIFY(!f.panel().Option4[0]->isChecked());
    QVERIFY(!f.panel().Option4[1]->isChecked());
    QVERIFY(f.host.messages.isEmpty());
}

void tst_Form1::applyingOptionsReappliesTheSelectedMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addRow("OFF") << 0;
    QTest::addRow("ON1") << 1;
    QTest::addRow("ON2") << 2;
}

void tst_Form1::applyingOptionsReappliesTheSelectedMode()
{
    QFETCH(int, mode);
    WindowsFixture f;
    f.panel().Option4[mode]->click();
    // A new colour for every mode; the options' OK applies the one of the selected mode.
    const qint32 colours[3] = {0x0000FF, 0x00FF00, 0xFF0000}; // red, green, blue as 0x00BBGGRR
    const QColor shown[3] = {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)};
    for (int m = 0; m < 3; ++m)
        f.optionUi().Command5[m]->setColor(colours[m]);
    QVERIFY(f.label(9).palette().color(QPalette::WindowText) != shown[mode]);

    f.confirmOptions();

    QVERIFY(f.panel().Option4[mode]->isChecked());
    for (int i = 1; i <= 24; ++i)
        QCOMPARE(f.label(i).palette().color(QPalette::WindowText), shown[mode]);
}

namespace {

// Chooses a user panel file for a mode in the options window.
void chooseUserPanel(WindowsFixture& f, int mode, const QString& path)
{
    f.optionUi().Option3[1]->setChecked(true);
    f.optionUi().Option3[frmOption::userPanelOption(mode)]->setChecked(true);
    f.optionUi().txtSelectPanel[mode]->setText(path);
    f.confirmOptions();
}

} // namespace

void tst_Form1::userPanels_data()
{
    QTest::addColumn<QByteArray>("format"); // empty: a text file named as a picture
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    QTest::addRow("text file as bitmap") << QByteArray() << "panel.bmp" << 481;
    QTest::addRow("png is not offered") << QByteArray("PNG") << "panel.gif" << 481;
    QTest::addRow("bitmap") << QByteArray("BMP") << "panel.bmp" << 0;
    QTest::addRow("jpeg") << QByteArray("JPG") << "panel.jpg" << 0;
}

void tst_Form1::userPanels()
{
    QFETCH(QByteArray, format);
    QFETCH(QString, name);
    QFETCH(int, error);
    WindowsFixture f;
    const QString path = f.dir.filePath(name);
    if (format.isEmpty()) {
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("this is not a picture\r\n");
    } else {
        QImage small(200, 100, QImage::Format_RGB32);
        small.fill(QColor(200, 30, 30));
        QVERIFY(small.save(path, format.constData()));
    }
    const QImage before = f.form->panelPicture();
    chooseUserPanel(f, 2, path);

    f.panel().Option4[2]->click();

    const QColor paleGreen(0xC0, 0xFF, 0xC0);
    QCOMPARE(f.label(5).palette().color(QPalette::WindowText), paleGreen);
    if (error != 0) {
        QCOMPARE(f.host.messages.size(), 1);
        QCOMPARE(f.host.messages.at(0).text,
                 QStringLiteral("エラーです。\r\n\r\nエラーコード：481"
                                "　指定した画像の内容が不正です。この部分では扱えません。"));
        QCOMPARE(f.host.messages.at(0).title, QStringLiteral("エラー"));
        QCOMPARE(f.host.messages.at(0).icon, Host::Icon::Critical);
        QCOMPARE(f.form->panelPicture(), before);
        return;
    }
    QVERIFY(f.host.messages.isEmpty());
    QCOMPARE(f.form->panelPicture().size(), QSize(200, 100));
    // Shown at the top left at its own size; the rest of the window is grey.
    const QImage shown = f.form->grab().toImage();
    QVERIFY(qAbs(QColor(shown.pixel(50, 50)).red() - 200) < 12);
    QCOMPARE(shown.pixel(570, 200) | 0xFF000000, Form1::BackgroundGrey);
    // The built-in face comes back with the built-in choice.
    f.optionUi().Option3[0]->setChecked(true);
    f.confirmOptions();
    f.ctl().Option4_Click(2);
    QCOMPARE(f.form->panelPicture(), Form1::builtInPanel());
}

void tst_Form1::missingUserPanelKeepsFaceButColours()
{
    WindowsFixture f;
    QImage on1(100, 50, QImage::Format_RGB32);
    on1.fill(Qt::blue);
    const QString on1Path = f.dir.filePath(QStringLiteral("on1.bmp"));
    QVERIFY(on1.save(on1Path, "BMP"));
    chooseUserPanel(f, 1, on1Path);
    chooseUserPanel(f, 2, f.dir.filePath(QStringLiteral("gone.bmp")));
    f.optionUi().Command5[2]->setColor(0x0000FF); // red in 0x00BBGGRR
    f.confirmOptions();

    f.panel().Option4[1]->click();
    const QImage on1Face = f.form->panelPicture();
    QCOMPARE(on1Face.size(), QSize(100, 50));
    f.panel().Option4[2]->click();

    QVERIFY(f.host.messages.isEmpty());
    QCOMPARE(f.form->panelPicture(), on1Face);
    QCOMPARE(f.label(1).palette().color(QPalette::WindowText), QColor(Qt::red));
    // The hidden label is never coloured.
    QCOMPARE(f.label(0).palette().color(QPalette::WindowText), QColor(Qt::white));
}

void tst_Form1::ticketNumberScheme()
{
    WindowsFixture f;
    f.optionUi().Combo2->setCurrentIndex(3);
    f.confirmOptions();
    QCOMPARE(f.label(1).text(), QStringLiteral("な し"));
    QCOMPARE(f.label(1).font().pixelSize(), 16);
    QCOMPARE(f.label(2).text(), QStringLiteral("２"));
    f.optionUi().Combo2->setCurrentIndex(0);
    f.confirmOptions();
    QCOMPARE(f.label(1).text(), QStringLiteral("１"));
    QCOMPARE(f.label(1).font().pixelSize(), 19);
    f.optionUi().Check1->setChecked(false);
    f.confirmOptions();
    QVERIFY(!f.label(12).isVisible());
}

QTEST_MAIN(tst_Form1)
#include "tst_form1.moc"
