// Runs the built display-gallery tool: its exit code must tell whether every picture was
// written.
#include "display/DegitFormat.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run gallery(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(DISPLAY_GALLERY_EXECUTABLE), args);
    Run run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

class TestDisplayGallery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesEverySheet();
    void digitSheetsThatCannotBeWrittenFail();
    void usage();
    void oneName_data();
    void oneName();
};

void TestDisplayGallery::writesEverySheet()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = gallery({dir.path()});
    QCOMPARE(run.exitCode, 0);
    const QStringList written = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& path : written)
        QVERIFY2(QFile::exists(path), qPrintable(path));
    // The stop-name sheets and one sheet per digit face and size class, each reported.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("chimei-font0-tsugiwa1.png"))));
    QVERIFY(written.contains(dir.filePath(QStringLiteral("chimei-glyphs.png"))));
    for (int face = 0; face <= 2; ++face) {
        for (int size = 0; size <= 3; ++size) {
            const QString sheet =
                dir.filePath(QStringLiteral("degit_face%1_size%2.png").arg(face).arg(size));
            QVERIFY2(written.contains(sheet), qPrintable(sheet));
        }
    }
    // A digit sheet is a column of its four sample rows, the ten-cell row the widest.
    for (qint16 size = 0; size <= 3; ++size) {
        const QImage sheet(dir.filePath(QStringLiteral("degit_face1_size%1.png").arg(size)));
        const DegitFormat::SizeClass sc = DegitFormat::sizeClass(size);
        QCOMPARE(sheet.width(), 10 * sc.cellWidth + 8);
        QCOMPARE(sheet.height(), 4 * sc.height + 5 * 4);
    }
}

void TestDisplayGallery::digitSheetsThatCannotBeWrittenFail()
{
    // A folder in the place of the first digit sheet: the stop-name sheets are written, the
    // digit sheets are not, and the tool must not report success.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("degit_face0_size0.png")));
    const Run run = gallery({dir.path()});
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("chimei-window.png"))));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("digit")), qPrintable(run.err));
}

void TestDisplayGallery::usage()
{
    const Run run = gallery({});
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.contains(QStringLiteral("usage: display-gallery OUT_DIR")));
    // Face options without a name, or an unknown option, are usage errors too.
    QTemporaryDir dir;
    QCOMPARE(gallery({dir.path(), QStringLiteral("--bold")}).exitCode, 2);
    QCOMPARE(gallery({dir.filePath(QStringLiteral("a.png")), QStringLiteral("--name"),
                      QStringLiteral("港"), QStringLiteral("--size")})
                 .exitCode,
             2);
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestDisplayGallery::oneName_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("firstDotX"); // the leftmost dot column, -1 for any
    QTest::newRow("one cell, centred") << QStringList{} << QStringLiteral("港") << -1;
    QTest::newRow("Mincho") << QStringList{QStringLiteral("--font-mode"), QStringLiteral("1")}
                            << QStringLiteral("港") << -1;
    QTest::newRow("bold") << QStringList{QStringLiteral("--bold")} << QStringLiteral("港") << -1;
    // A name that scrolls is shown from its start.
    QTest::newRow("long") << QStringList{} << QStringLiteral("国立大学附属病院前経由　新港行") << 0;
}

void TestDisplayGallery::oneName()
{
    QFETCH(QStringList, options);
    QFETCH(QString, name);
    QFETCH(int, firstDotX);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("name.png"));
    const Run run = gallery(QStringList{path, QStringLiteral("--name"), name} + options);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.trimmed(), path);
    const QImage picture(path);
    QCOMPARE(picture.size(), QSize(432, 56));
    const QRgb back = picture.pixel(431, 55);
    int left = -1;
    int dots = 0;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (picture.pixel(x, y) != back) {
                ++dots;
                if (left < 0)
                    left = x;
            }
    QVERIFY(dots > 100);
    if (firstDotX >= 0)
        QVERIFY2(left <= firstDotX + 6, qPrintable(QString::number(left)));
    else
        QVERIFY2(left >= 188 && left < 200, qPrintable(QString::number(left))); // one cell at 188
    if (!options.isEmpty()) {
        // Each face option changes the picture.
        const QString plain = dir.filePath(QStringLiteral("plain.png"));
        QCOMPARE(gallery({plain, QStringLiteral("--name"), name}).exitCode, 0);
        QVERIFY(QImage(plain) != picture);
    }
}

QTEST_GUILESS_MAIN(TestDisplayGallery)
#include "tst_displaygallery.moc"
