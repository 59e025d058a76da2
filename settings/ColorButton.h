#pragma once

#include <QPushButton>

// A push button whose face shows a colour: the colour is the option it holds. Colours
// are 0x00BBGGRR values, as everywhere in the settings.
class ColorButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ColorButton(QWidget* parent = nullptr);

    qint32 Color() const { return m_color; }
    void setColor(qint32 color); // repaints the face

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint32 m_color = 0;
};
