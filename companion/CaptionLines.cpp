/*
 * Fills lines greedily with words that end at full-width blanks, and keeps the last result so that
 * a repeated call with the same caption, font and width skips the measuring.
 */
#include "companion/CaptionLines.h"

#include <QFontMetrics>
#include <QStringList>

QString CaptionLines::wrapped(const QString& caption, const QFontMetrics& metrics, int width)
{
    const QChar blank(0x3000);
    QStringList words;
    QString word;
    for (const QChar ch : caption) {
        // Trailing blanks stay with their word: with _ for the blank, "AB__CD" splits into "AB__"
        // and "CD".
        if (ch != blank && !word.isEmpty() && word.back() == blank) {
            words << word;
            word.clear();
        }
        word += ch;
    }
    words << word;

    const auto visibleWidth = [&](const QString& s) {
        QString trimmed = s;
        while (!trimmed.isEmpty() && trimmed.back() == blank)
            trimmed.chop(1);
        return metrics.horizontalAdvance(trimmed);
    };
    QStringList lines;
    QString line;
    for (const QString& w : words) {
        if (visibleWidth(line + w) <= width) {
            line += w;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line.clear();
        for (const QChar ch : w) {
            // A line takes at least one character, even one wider than width. The last piece stays
            // open, so the next word may still join it.
            if (!line.isEmpty() && visibleWidth(line + ch) > width) {
                lines << line;
                line.clear();
            }
            line += ch;
        }
    }
    lines << line;
    return lines.join(QLatin1Char('\n'));
}

const QString& CaptionLines::lines(const QString& caption, const QFont& font, int width)
{
    if (caption != m_caption || width != m_width || font != m_font) {
        m_lines = wrapped(caption, QFontMetrics(font), width);
        m_caption = caption;
        m_font = font;
        m_width = width;
    }
    return m_lines;
}
