#pragma once

#include <QFont>
#include <QString>

class QFontMetrics;

// The lines a button's caption is drawn in when the button is too narrow to hold it on
// one. The caption itself stays the one text the button carries; only its drawing breaks
// (WrappingPushButton, WrappingRadioButton).
class CaptionLines
{
public:
    // Breaks a caption into lines that fit width pixels, joined by "\n" (the style draws one
    // line per "\n"). Lines are filled greedily. A full-width blank ends a word: lines break
    // after it where they can, and blanks at the end of a line may stand out beyond the
    // width since they show nothing. A word wider than a line is cut between characters.
    static QString wrapped(const QString& caption, const QFontMetrics& metrics, int width);

    // wrapped() for this caption, font and width, kept until one of them changes: breaking
    // shapes the text many times over, which a paint must not repeat.
    const QString& lines(const QString& caption, const QFont& font, int width);

private:
    QString m_caption;
    QFont m_font;
    int m_width = -1;
    QString m_lines;
};
