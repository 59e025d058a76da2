// Writes pictures of the stop-name display and of the digit faces to a folder, so that
// their look can be checked by eye.
#include "DegitGallery.h"

#include "display/ChimeiCtl_DX.h"
#include "display/JapaneseFaces.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTextStream>

#include <cstdio>
#include <optional>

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

// Strips one below the other on black, four pixels apart.
QImage stacked(const QList<QImage>& strips, int width)
{
    QImage sheet(width, int(strips.size()) * (ChimeiCtl_DX::kStripHeight + 4),
                 QImage::Format_RGB32);
    sheet.fill(Qt::black);
    QPainter painter(&sheet);
    for (int i = 0; i < strips.size(); ++i)
        painter.drawImage(0, i * (ChimeiCtl_DX::kStripHeight + 4), strips[i]);
    return sheet;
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

// The characters where a cut or a filled-in glyph shows at once: descenders, the
// underscore, rings and handakuten, dense kanji and a rule that spans the whole cell.
const QString& mustLookRight()
{
    static const QString text = QStringLiteral("ｇｊｐｙ＿①プぴぽ湖崎書館─");
    return text;
}

struct Options
{
    QString out;
    bool single = false; // --name: one picture of one name
    QString name;
    qint16 fontMode = 0;
    bool bold = false;
};

// display-gallery OUT_DIR, or display-gallery OUT.png --name TEXT [--font-mode N] [--bold].
std::optional<Options> parse(const QStringList& args)
{
    Options o;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--name") && i + 1 < args.size()) {
            o.single = true;
            o.name = args[++i];
        } else if (a == QLatin1String("--font-mode") && i + 1 < args.size()) {
            bool ok = false;
            const int mode = args[++i].toInt(&ok);
            if (!ok || mode < -32768 || mode > 32767)
                return std::nullopt;
            o.fontMode = qint16(mode);
        } else if (a == QLatin1String("--bold")) {
            o.bold = true;
        } else if (!a.startsWith(QLatin1String("--")) && o.out.isEmpty()) {
            o.out = a;
        } else {
            return std::nullopt;
        }
    }
    // The face options belong to a single name.
    if (o.out.isEmpty() || (!o.single && (o.fontMode != 0 || o.bold)))
        return std::nullopt;
    return o;
}

// One picture of the display showing name as SetChimei lays it out: a new element's
// colours, no prefix. A name that scrolls is shown as it stands when its start reaches the
// window's left edge.
int writeName(const Options& o)
{
    ChimeiCtl_DX chimei;
    chimei.setFontMode(o.fontMode);
    chimei.setFontBold(o.bold);
    chimei.SetChimei(o.name);
    QImage picture = chimei.windowImage();
    if (chimei.isScrolling()) {
        picture.fill(chimei.stripImage().pixel(0, 0));
        QPainter painter(&picture);
        painter.drawImage(QPoint(0, ChimeiCtl_DX::kStripTop), chimei.stripImage());
    }
    return save(picture, o.out) ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    JapaneseFaces::install();
    QApplication app(argc, argv);
    const std::optional<Options> options = parse(app.arguments());
    if (!options) {
        QTextStream(stderr) << "usage: display-gallery OUT_DIR\n"
                               "       display-gallery OUT.png --name TEXT [--font-mode N] "
                               "[--bold]\n";
        return 2;
    }
    if (options->single)
        return writeName(*options);
    const QDir out(options->out);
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
            ok &=
                save(enlarged(stacked(strips, width), 2),
                     out.filePath(
                         QStringLiteral("chimei-font%1-tsugiwa%2.png").arg(fontMode).arg(tsugiwa)));
        }
    }
    chimei.SetChimei(QString());

    // The characters that must look right, in both faces, regular and bold: one strip each.
    {
        chimei.setTsugiwaMode(0);
        QList<QImage> strips;
        for (qint16 fontMode : {qint16(0), qint16(1)}) {
            chimei.setFontMode(fontMode);
            for (bool bold : {false, true}) {
                chimei.setFontBold(bold);
                chimei.SetChimei(mustLookRight());
                strips.append(chimei.stripImage());
            }
        }
        chimei.setFontBold(false);
        chimei.SetChimei(QString());
        ok &= save(enlarged(stacked(strips, strips.first().width()), 2),
                   out.filePath(QStringLiteral("chimei-glyphs.png")));
    }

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

    const QStringList digitSheets = renderDegitGallery(out.path());
    for (const QString& path : digitSheets)
        QTextStream(stdout) << path << '\n';
    if (digitSheets.isEmpty()) {
        QTextStream(stderr) << "cannot write the digit faces to " << out.path() << '\n';
        ok = false;
    }
    return ok ? 0 : 1;
}
