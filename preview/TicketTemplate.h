#pragma once

#include "route/FarePanel.h"

#include <QString>

#include <optional>
#include <vector>

// A text or barcode data template of a ticket plug-in: literal text with placeholders
// such as {ticket} or {route:3}, filled in with the data of the stop being shown.
class TicketTemplate
{
public:
    enum class Field
    {
        Ticket,  // the stop's ticket number
        Order,   // the stop's number along the route, from 1
        Route,   // the route number
        Stop,    // the stop name
        Company, // the chosen company name; empty when none is chosen
        Date,    // the date text as the options give it
        Year,
        Month,
        Day,
        Time, // hh:mm:ss
        Hour,
        Minute,
        Second,
        Weekday, // 月 to 日, of the date
        Era,     // the Japanese era of the date: 令和, 平成, ...
        EraYear  // the year within that era, from 1
    };

    struct Piece
    {
        QString literal;            // used when field is empty
        std::optional<Field> field; //
        int width = 0;              // zero-padded digit count of a numeric field; 0 none
    };

    // Parses a template. On a fault returns std::nullopt and sets *error to a reason
    // without a line number (the caller adds it).
    static std::optional<TicketTemplate> parse(const QString& text, QString* error);

    // The longest a filled-in stop or company name gets: a ticket has no room for more,
    // and it bounds what one stop can ask of the drawing.
    static constexpr int MaxNameChars = 64;

    // The filled-in text. company is the company name, empty when none is chosen.
    QString expand(const FarePanel::TicketPreviewData& data, const QString& company) const;
    // The most characters the filled-in text can have with any data of a stop, names of
    // up to nameChars characters.
    int longestExpansion(int nameChars = MaxNameChars) const;

    bool uses(Field field) const;
    const std::vector<Piece>& pieces() const { return m_pieces; }

    // The placeholder names, in the order of Field.
    static QString fieldName(Field field);
    // Numeric fields take a width ({ticket:3}); text fields do not.
    static bool isNumeric(Field field);

private:
    std::vector<Piece> m_pieces;
};
