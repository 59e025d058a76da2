#pragma once

#include "preview/TicketTemplate.h"

#include <QByteArrayView>
#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

// A ticket plug-in as read from its file (docs/ticket-plugin.md): the ticket's size, its
// remarks and company names, what its barcode can carry, and the drawing as a list of
// items painted in file order. Plain data: reading it needs no screen.
struct TicketPlugin
{
    static constexpr int FormatVersion = 1;
    static constexpr int MaxSide = 2000;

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

    struct Font
    {
        QString name;
        Face face = Face::Gothic;
        int pixelSize = 12;
        bool bold = false;
    };
    struct Text
    {
        int font = 0; // index into fonts
        QRect box;
        Align align = Align::Left;
        TicketTemplate text;
        QColor color = Qt::black;
    };
    struct Line
    {
        QPoint from;
        QPoint to;
        int width = 1;
        QColor color = Qt::black;
    };
    struct Frame
    {
        QRect box;
        int width = 1;
        QColor color = Qt::black;
    };
    struct Fill
    {
        QRect box;
        QColor color = Qt::black;
    };
    struct Barcode
    {
        Symbology symbology = Symbology::Codabar;
        QRect box;
        TicketTemplate data;
    };
    using Item = std::variant<Text, Line, Frame, Fill, Barcode>;

    struct Coding
    {
        qint32 routeMax = 0;
        RouteMode routeMode = RouteMode::Serial;
        qint32 stopFrom = 0;
        qint32 stopTo = 0;
    };

    QSize size;
    QStringList remarks;
    QStringList companies;
    std::optional<Coding> coding; // present exactly when the drawing has a barcode
    std::vector<Font> fonts;
    std::vector<Item> items;

    // Whether any text or barcode of the drawing uses one of these placeholders.
    bool uses(std::initializer_list<TicketTemplate::Field> fields) const;
    int barcodeCount() const;
};

// The outcome of reading a plug-in: the plug-in, or the line (from 1; 0 for the file as a
// whole) and the reason it was rejected.
struct TicketPluginRead
{
    std::optional<TicketPlugin> plugin;
    int line = 0;
    QString reason;

    bool ok() const { return plugin.has_value(); }
    // "line 7: unknown statement "txt"", or the reason alone for line 0.
    QString message() const;
};

// Reads a plug-in from its bytes (UTF-8, with or without a byte-order mark, or CP932).
// Never throws; every rejection names its line. Plain function over bytes so that it can
// be fed anything (fuzzing).
TicketPluginRead parseTicketPlugin(QByteArrayView bytes);
