#pragma once

#include <QImage>
#include <QWidget>

// A ticket's bitmap shown pixel for pixel, painted from the bitmap where the widget is
// exposed: a large ticket in a scrolled window costs what the window shows, not a copy of
// the whole bitmap into a pixmap at every stop.
class TicketImageView final : public QWidget
{
    Q_OBJECT
public:
    explicit TicketImageView(QWidget* parent);

    // Shows image (shared, not copied) at its device pixel ratio; the widget takes its
    // size in device-independent pixels.
    void setImage(const QImage& image);
    // Lets the bitmap go, so that its owner can draw the next one into it.
    void release();
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
