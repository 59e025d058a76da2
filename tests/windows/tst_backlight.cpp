// The picture error box texts and the reading of user panel files, without windows.

#include "windows/Backlight.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Checks two functions of Backlight that meet in the error number: loadUserPanel returns 0 or a
// number, and errorText turns a number into the text for the message box. Both tests run from
// tables, one row at a time. The picture test makes its file afresh for each row in a temporary
// folder, so no row depends on another.
class tst_Backlight : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void errorText_data();
    void errorText();
    void loadUserPanel_data();
    void loadUserPanel();
};

void tst_Backlight::errorText_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("added");
    const QString internal = QStringLiteral(
        "　内部的なエラーです。ヌボラへ報告してください。エラー場所：frmCtl.Option4_Click()");
    const QString notFound =
        QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。");
    const QString device = QStringLiteral("　デバイスエラーもしくは準備が出来ていません。");
    for (int n : {7, 28, 51})
        QTest::addRow("%d", n) << n << internal;
    for (int n : {53, 75, 76})
        QTest::addRow("%d", n) << n << notFound;
    for (int n : {57, 68})
        QTest::addRow("%d", n) << n << device;
    QTest::addRow("481") << 481
                         << QStringLiteral(
                                "　指定した画像の内容が不正です。この部分では扱えません。");
    // Stands for the numbers without an explanation: the text ends right after the number.
    QTest::addRow("other") << 52 << QString();
}

void tst_Backlight::errorText()
{
    QFETCH(int, number);
    QFETCH(QString, added);
    QCOMPARE(Backlight::errorText(number), QStringLiteral("エラーです。\r\n\r\nエラーコード：") +
                                               QString::number(number) + added);
}

// The expected error is 0 for a picture that is read, 481 for a regular file whose content is not
// accepted, and 53 where there is no regular file at the path.
void tst_Backlight::loadUserPanel_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    QTest::addRow("gif") << "GIF" << 0;
    QTest::addRow("bitmap named gif") << "GIF-like bitmap" << 0;
    QTest::addRow("bmp") << "BMP" << 0;
    QTest::addRow("jpeg") << "JPG" << 0;
    QTest::addRow("text") << "text" << 481;
    QTest::addRow("empty file") << "empty" << 481;
    QTest::addRow("missing") << "missing" << 53;
    QTest::addRow("folder") << "folder" << 53;
    // Opening a pipe for reading normally blocks until a writer comes, and none does here. The
    // kind of file has to be checked first, or the test would hang.
    QTest::addRow("pipe") << "pipe" << 53;
    // A bitmap with more bytes after it than a panel picture may have is not read.
    QTest::addRow("larger than a panel picture") << "padded bitmap" << 481;
}

void tst_Backlight::loadUserPanel()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    QTemporaryDir dir;
    // Without a suffix, the name gives no hint of the format, and save() below must be told which
    // one to write.
    QString path = dir.filePath(QStringLiteral("panel"));
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    if (kind == QLatin1String("BMP") || kind == QLatin1String("JPG")) {
        QVERIFY(picture.save(path, kind.toLatin1().constData()));
    } else if (kind == QLatin1String("GIF")) {
        // A 30 x 20 GIF of that green; no writer for the format comes with the toolkit.
        static const unsigned char gif[] = {
            0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x1e, 0x00, 0x14, 0x00, 0xf0, 0x00, 0x00,
            0x0a, 0xc8, 0x1e, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x1e, 0x00, 0x14, 0x00, 0x00, 0x02, 0x17,
            0x84, 0x8f, 0xa9, 0xcb, 0xed, 0x0f, 0xa3, 0x9c, 0xb4, 0xda, 0x8b, 0xb3, 0xde,
            0xbc, 0xfb, 0x0f, 0x86, 0xe2, 0x48, 0x96, 0x66, 0x52, 0x00, 0x00, 0x3b};
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(gif), sizeof gif);
    } else if (kind == QLatin1String("GIF-like bitmap")) {
        // A file's kind comes from its bytes, not its name.
        path += QStringLiteral(".gif");
        QVERIFY(picture.save(path, "BMP"));
    } else if (kind == QLatin1String("padded bitmap")) {
        QVERIFY(picture.save(path, "BMP"));
        // Growing the file keeps the valid bitmap at its start, so only the size, one byte over
        // the limit, can cause the refusal. ReadWrite matters: WriteOnly alone would empty the
        // file on opening.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(Backlight::MaxPictureBytes + 1));
    } else if (kind == QLatin1String("pipe")) {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        path = dir.path();
    } else if (kind != QLatin1String("missing")) {
        // Reached for "text" and "empty". Opening for writing creates the file, and "empty" leaves
        // it at zero bytes; "missing" skips this branch, so nothing exists at the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("text"))
            file.write("not a picture at all\n");
    }
    QImage read;
    QCOMPARE(Backlight::loadUserPanel(path, read), error);
    if (error == 0) {
        QCOMPARE(read.size(), QSize(30, 20));
        // JPEG does not keep colours exactly, so a green of 193 to 207 passes for the 200 that was
        // painted.
        QVERIFY(qAbs(read.pixelColor(5, 5).green() - 200) < 8);
    } else {
        // A refused file must leave no partial picture behind for the caller to show.
        QVERIFY(read.isNull());
    }
}

QTEST_GUILESS_MAIN(tst_Backlight)
#include "tst_backlight.moc"
