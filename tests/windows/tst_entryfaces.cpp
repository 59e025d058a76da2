// The control panel's two entry faces, the digit lists and the keypad, each compared pixel
// for pixel with a picture of it as laid out. A control moved, resized, recaptioned or
// restyled shows as differing pixels, which restating the builders' numbers never would.
//
// The pictures are tests/data/windows/entry-face-*.png. After a deliberate change of a
// face, look at the new picture the failing test writes next to itself, then regenerate:
//     KARIMOA_UPDATE_GOLDEN=1 ctest --preset default -R tst_entryfaces
// and commit the pictures it writes, after looking at them.
//
// The faces are drawn offscreen at device pixel ratio 1 and 96 dpi, with the unit's faces
// mapped to the IPA fonts (JapaneseFaces); without those fonts the comparison would only
// measure the system's fallback, so it is skipped.

#include "WindowsFixture.h"
#include "display/JapaneseFaces.h"
#include "windows/PanelLooks.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QPushButton>

namespace {

QString goldenPath(const QString& name)
{
    return qEnvironmentVariable("KARIMOA_SOURCE_DIR") + QStringLiteral("/tests/data/windows/") +
           name + QStringLiteral(".png");
}

// The picture of one face, in a format that does not depend on the backing store's.
QImage picture(QWidget* face)
{
    return face->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            count += ra[x] != rb[x] ? 1 : 0;
    }
    return count;
}

} // namespace

class tst_EntryFaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void faceAsLaidOut_data();
    void faceAsLaidOut();
    void keypadBroughtToTheFront();
};

void tst_EntryFaces::initTestCase()
{
    QVERIFY(qEnvironmentVariableIsSet("KARIMOA_SOURCE_DIR"));
    for (const char* family : {"IPAGothic", "IPAPGothic"}) {
        if (!QFontDatabase::hasFamily(QString::fromLatin1(family)))
            QSKIP(qPrintable(QStringLiteral("the pictures are drawn with %1, which this system "
                                            "lacks")
                                 .arg(QString::fromLatin1(family))));
    }
}

void tst_EntryFaces::faceAsLaidOut_data()
{
    QTest::addColumn<int>("face");
    QTest::addColumn<QString>("name");
    QTest::addRow("digit lists") << 0 << QStringLiteral("entry-face-list");
    QTest::addRow("keypad") << 1 << QStringLiteral("entry-face-keypad");
}

void tst_EntryFaces::faceAsLaidOut()
{
    QFETCH(int, face);
    QFETCH(QString, name);
    WindowsFixture f;
    QWidget* shown = f.panel().Frame1[face];
    QCOMPARE(shown->devicePixelRatioF(), 1.0);
    const QImage actual = picture(shown);
    const QString golden = goldenPath(name);

    if (qEnvironmentVariableIntValue("KARIMOA_UPDATE_GOLDEN") == 1) {
        QVERIFY(QDir().mkpath(QFileInfo(golden).path()));
        QVERIFY2(actual.save(golden), qPrintable(golden));
        qInfo("wrote %s", qPrintable(golden));
        return;
    }

    QImage expected(golden);
    QVERIFY2(!expected.isNull(), qPrintable(QStringLiteral("no picture at ") + golden));
    expected = expected.convertToFormat(QImage::Format_RGB32);
    const int differing = differingPixels(actual, expected);
    const QString written =
        QDir(QCoreApplication::applicationDirPath()).filePath(name + QStringLiteral(".actual.png"));
    if (differing == 0) {
        // A picture left by an earlier failure would mislead whoever looks next.
        QFile::remove(written);
        return;
    }
    actual.save(written);
    QFAIL(qPrintable(QStringLiteral("%1 of %2 pixels differ from %3 (%4×%5 drawn, %6×%7 "
                                    "expected); the face as drawn is in %8")
                         .arg(differing)
                         .arg(actual.width() * actual.height())
                         .arg(golden)
                         .arg(actual.width())
                         .arg(actual.height())
                         .arg(expected.width())
                         .arg(expected.height())
                         .arg(written)));
}

void tst_EntryFaces::keypadBroughtToTheFront()
{
    // The keypad starts behind the digit lists, and its controls get their sheets only when
    // it is first drawn: drawing the panel at start leaves them waiting, and the panel drawn
    // after a double-click has brought the keypad to the front shows it as laid out.
    WindowsFixture f;
    frmCtl& ctl = f.ctl();
    frmCtlUi& ui = WindowsFixture::panel(ctl);
    QFrame* keypad = ui.Frame1[1];
    const QImage atStart = picture(&ctl);
    QVERIFY(PanelLooks::pending(keypad));
    QVERIFY(ui.CommandButton1[5]->styleSheet().isEmpty());
    QCOMPARE(ui.CommandButton1[5]->property("look").toString(), QStringLiteral("key"));

    ctl.Frame1_DblClick(0);
    const QImage panel = picture(&ctl);
    QVERIFY(!PanelLooks::pending(keypad));
    QCOMPARE(ui.CommandButton1[5]->styleSheet(), PanelLooks::sheetFor(QStringLiteral("key")));
    QVERIFY(differingPixels(panel, atStart) > 0);

    // What the panel shows of the keypad is the keypad's picture as laid out.
    QImage expected(goldenPath(QStringLiteral("entry-face-keypad")));
    QVERIFY(!expected.isNull());
    expected = expected.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(expected.size(), keypad->size());
    const QRect shown = keypad->geometry() & ctl.rect();
    QCOMPARE(differingPixels(panel.copy(shown), expected.copy(shown.translated(-keypad->pos()))),
             0);
}

int main(int argc, char** argv)
{
    // One pixel per layout pixel and the layout's 96 dpi, whatever the environment asks.
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_FONT_DPI", "96");
    QApplication app(argc, argv);
    JapaneseFaces::install();
    tst_EntryFaces test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_entryfaces.moc"
