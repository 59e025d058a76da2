// Writes pictures of the stop-name display (and of the digit faces when the digit
// gallery is built) to a folder, so that their look can be checked by eye.
#include "display/ChimeiCtl_DX.h"
#include "display/JapaneseFaces.h"
#ifdef KARIMOA_HAVE_DEGIT_GALLERY
#include "display/DegitGallery.h"
#endif

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTextStream>

#include <cstdio>

namespace {

struct Sample
{
    const char* tag;
    QString name;
};

// The window picture of one name, enlarged by a whole factor without smoothing.
QImage enlarged(const QImage& image, int factor)
{
    return image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

bool save(const QImage& image, const QString& path)
{
    if (!image.save(path)) {
        QTextStream(stderr) << "cannot write " << path << '\n';
        return false;
    }
    QTextStream(stdout) << path << '\n';
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    JapaneseFaces::install();
    QApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: display-gallery OUT_DIR\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        QTextStream(stderr) << "cannot create " << out.path() << '\n';
        return 1;
    }

    const QList<Sample> samples{
        {"short", QStringLiteral("駅前")},
        {"one", QStringLiteral("港")},
        {"three", QStringLiteral("市役所")},
        {"five", QStringLiteral("中央図書館")},
        {"eight", QStringLiteral("県立総合運動公園")},
        {"long", QStringLiteral("国立大学附属病院前（東口）経由　新港ターミナル")},
        {"halfwidth", QStringLiteral("JR Station ABC-123")},
        {"mixed", QStringLiteral("ＪＲ駅前１２３番のりば↑丨")},
    };

    ChimeiCtl_DX chimei;
    chimei.readProperties(ChimeiCtl_DX::mainWindowProperties());
    bool ok = true;
    for (qint16 fontMode = 0; fontMode <= 4; ++fontMode) {
        chimei.setFontMode(fontMode);
        // One sheet per font mode: every sample without and with the prefix, the whole
        // strip (the window shows only its first 432 pixels of a long name).
        for (qint16 tsugiwa : {qint16(0), qint16(1), qint16(2)}) {
            chimei.setTsugiwaMode(tsugiwa);
            int width = 0;
            QList<QImage> strips;
            for (const Sample& s : samples) {
                chimei.SetChimei(s.name);
                strips.append(chimei.stripImage());
                width = std::max(width, chimei.stripWidth());
            }
            QImage sheet(width, int(strips.size()) * (ChimeiCtl_DX::kStripHeight + 4),
                         QImage::Format_RGB32);
            sheet.fill(Qt::black);
            QPainter painter(&sheet);
            for (int i = 0; i < strips.size(); ++i)
                painter.drawImage(0, i * (ChimeiCtl_DX::kStripHeight + 4), strips[i]);
            painter.end();
            ok &=
                save(enlarged(sheet, 2),
                     out.filePath(
                         QStringLiteral("chimei-font%1-tsugiwa%2.png").arg(fontMode).arg(tsugiwa)));
        }
    }
    chimei.SetChimei(QString());

    // The element as the main window shows it, one bold and one scrolled frame.
    chimei.setFontMode(0);
    chimei.setTsugiwaMode(1);
    chimei.setFontBold(true);
    chimei.SetChimei(QStringLiteral("中央図書館"));
    ok &= save(enlarged(chimei.windowImage(), 3),
               out.filePath(QStringLiteral("chimei-window-bold.png")));
    chimei.setFontBold(false);
    chimei.SetChimei(QStringLiteral("駅前"));
    ok &=
        save(enlarged(chimei.windowImage(), 3), out.filePath(QStringLiteral("chimei-window.png")));

    // The element as painted on this screen (run with QT_SCALE_FACTOR=2 for a dense one).
    ok &= save(chimei.grab().toImage(), out.filePath(QStringLiteral("chimei-screen.png")));

#ifdef KARIMOA_HAVE_DEGIT_GALLERY
    const QStringList digitSheets = renderDegitGallery(out.path());
    for (const QString& path : digitSheets)
        QTextStream(stdout) << path << '\n';
    if (digitSheets.isEmpty()) {
        QTextStream(stderr) << "cannot write the digit faces to " << out.path() << '\n';
        ok = false;
    }
#endif
    return ok ? 0 : 1;
}
