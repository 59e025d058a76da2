// Runs the built display-gallery tool: its exit code must tell whether every picture was
// written.
#include <QDir>
#include <QFile>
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
    for (int face = 0; face <= 2; ++face) {
        for (int size = 0; size <= 3; ++size) {
            const QString sheet =
                dir.filePath(QStringLiteral("degit_face%1_size%2.png").arg(face).arg(size));
            QVERIFY2(written.contains(sheet), qPrintable(sheet));
        }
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
}

QTEST_GUILESS_MAIN(TestDisplayGallery)
#include "tst_displaygallery.moc"
