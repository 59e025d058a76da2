#pragma once

#include "base/Result.h"
#include "preview/TicketTemplate.h"

#include <QByteArrayView>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

// A ticket plug-in as read from its file (docs/ticket-plugin.md): the ticket's size, its
// remarks and company names, what its barcode can carry, and the drawing as a list of
// items painted in file order. Every item knows the line it was written on, so what goes
// wrong in it can be told by line. Plain data: reading it needs no screen.
struct TicketPlugin
{
    static constexpr int FormatVersion = 1;
    static constexpr int MaxSide = 2000;

    // Bounds of the work one drawing may ask for, so that the largest plug-in they allow
    // is drawn at every stop in well under 50 ms on a screen of twice the pixels, where
    // every area costs four times its pixels at 96 dpi (bench_preview_budgets).
    struct Limits
    {
        // The boxes of all drawing statements (a line: its length times its width, a
        // slanting one SlantWeight times that), in pixels at 96 dpi: twice the largest
        // ticket.
        static constexpr qint64 DrawnArea = 2LL * MaxSide * MaxSide;
        static constexpr int SlantWeight = 3;
        // Characters times the square of their size, each text filled in as long as any
        // stop can make it (names of TicketTemplate::MaxNameChars), every line of a text
        // as long as its longest: the glyphs of a new stop name are drawn anew.
        static constexpr qint64 GlyphArea = 1000LL * 1000;
        // The characters of all texts, counted as for GlyphArea: each costs about as much
        // however small it is, when it is drawn the first time.
        static constexpr qint64 TextChars = 500;
        // The fonts that write the stop name, whose glyphs are new at every stop.
        static constexpr int StopNameFonts = 2;
        static constexpr int Barcodes = 4;       // each coded anew when its data changes
        static constexpr int BarcodeBytes = 512; // the longest data, as coded
        static constexpr int Images = 4;
        static constexpr qint64 ImageBytes = 256 * 1024;
        static constexpr int ImageSide = 1000;
        // The boxes of all pictures together, which are scaled smoothly: an eighth of the
        // largest ticket.
        static constexpr qint64 ImageArea = 500LL * 1000;
        static constexpr int TextLines = 8; // lines of one text statement
        static constexpr int Dashes = 1000; // of all dashed lines together
    };

    enum class Face
    {
        Gothic,
        Mincho,
        PGothic
    };
    enum class Align
    {
        Left,
        Center,
        Right
    };
    enum class VAlign
    {
        Top,
        Middle,
        Bottom
    };
    enum class Symbology
    {
        Codabar,
        Itf,
        Code128,
        Qr
    };
    enum class RouteMode
    {
        Serial,   // the route is coded as a serial number
        RouteFlag // route number plus a round-trip flag
    };
    // The error correction of a QR code; Default leaves it to the encoder.
    enum class QrLevel
    {
        Default,
        L,
        M,
        Q,
        H
    };

    struct Font
    {
        QString name;
        Face face = Face::Gothic;
        int pixelSize = 12;
        bool bold = false;
    };
    struct Text
    {
        int line = 0; // where the statement stands in the file, from 1
        int font = 0; // index into fonts
        QRect box;
        Align align = Align::Left;
        VAlign valign = VAlign::Middle;
        bool vertical = false;             // 縦書き: columns from right to left
        std::vector<TicketTemplate> lines; // one line (a column when vertical) each
        QColor color = Qt::black;
    };
    struct Line
    {
        int line = 0;
        QPoint from;
        QPoint to;
        int width = 1;
        QColor color = Qt::black;
        int dashOn = 0; // pixels drawn and left out in turn from the first point; 0 solid
        int dashOff = 0;
    };
    struct Frame
    {
        int line = 0;
        QRect box;
        int width = 1;
        QColor color = Qt::black;
    };
    struct Fill
    {
        int line = 0;
        QRect box;
        QColor color = Qt::black;
    };
    struct Barcode
    {
        int line = 0;
        Symbology symbology = Symbology::Codabar;
        QRect box;
        TicketTemplate data;
        bool humanReadable = false; // the data written under a linear barcode
        bool checkDigit = false;    // codabar: modulo 16, itf: modulo 10
        QrLevel level = QrLevel::Default;
    };
    struct Image
    {
        int line = 0;
        QRect box;
        QString fileName; // beside the plug-in's file
        QImage picture;   // loaded by TicketPluginFile; null when read from bytes alone
    };
    using Item = std::variant<Text, Line, Frame, Fill, Barcode, Image>;

    struct Coding
    {
        qint32 routeMax = 0;
        RouteMode routeMode = RouteMode::Serial;
        qint32 stopFrom = 0;
        qint32 stopTo = 0;
    };

    QSize size;
    int sizeLine = 0;
    QStringList remarks;
    QStringList companies;
    std::optional<Coding> coding; // present exactly when the drawing has a barcode
    std::vector<Font> fonts;
    std::vector<Item> items;

    // Whether any text or barcode of the drawing uses one of these placeholders.
    bool uses(std::initializer_list<TicketTemplate::Field> fields) const;
    int barcodeCount() const;
    // The box an item draws in; a line's is the rectangle its width covers.
    static QRect boxOf(const Item& item);
};

// The outcome of reading a plug-in: the plug-in, or the reason it was rejected and where
// (the line, from 1; 0 for the file as a whole). lineMessage() tells it as
// "7 行目: 知らない文「txt」です".
using TicketPluginRead = Result<TicketPlugin, QString>;

// Reads a plug-in from its bytes (UTF-8, with or without a byte-order mark, or CP932).
// Never throws; every rejection names its line. Plain function over bytes so that it can
// be fed anything (fuzzing). Pictures of image statements are not loaded here.
TicketPluginRead parseTicketPlugin(QByteArrayView bytes);
