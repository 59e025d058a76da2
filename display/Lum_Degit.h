#pragma once

#include "display/PersistedProperties.h"

#include <QImage>
#include <QVariant>
#include <QWidget>

#include <memory>

class PropertyBag;

// One row of seven-segment digit cells, as on the fare unit's face. Every cell shows a dim
// "8" in BaseForeColor; the formatted value is drawn over it right-aligned in
// DegitForeColor. The element paints into a backing image only when its state changes,
// and only once that image is next wanted (a paint, or backingImage()): the start sets each
// cell's size, colours and value one after another before the first frame, and only the
// last of those pictures is ever seen. paintEvent only shows that image.
//
// Colours are 0x00BBGGRR values. Setters correct out-of-range settings themselves and
// report no errors. FillZero, ZeroMode, Shift and UserSet do not redraw: callers set them
// and assign Value afterwards.
class Lum_Degit : public QWidget
{
    Q_OBJECT
public:
    // Defaults of a new element (also the defaults of the stored properties).
    static constexpr qint32 DefaultBaseForeColor = 9868950;  // 0x969696
    static constexpr qint32 DefaultDegitForeColor = 7525112; // 0x72D2F8
    static constexpr qint32 DefaultBackColor = 8421504;      // 0x808080
    static constexpr qint16 DefaultKeta = 4;

    explicit Lum_Degit(QWidget* parent = nullptr);
    ~Lum_Degit() override;

    qint32 BaseForeColor() const { return m_baseForeColor; }
    void setBaseForeColor(qint32 color); // redraws

    qint32 DegitForeColor() const { return m_degitForeColor; }
    void setDegitForeColor(qint32 color); // redraws

    qint16 FillZero() const { return m_fillZero; }
    void setFillZero(qint16 New_FillZero); // at most Keta; no redraw

    qint16 ZeroMode() const { return m_zeroMode; }
    void setZeroMode(qint16 New_ZeroMode); // 4 or more becomes 0; no redraw

    qint16 Shift() const { return m_shift; }
    void setShift(qint16 New_Shift); // held within 0 to Keta - 1; no redraw

    qint16 Keta() const { return m_keta; }
    void setKeta(qint16 New_Keta); // outside 1..15 becomes 4; resizes; redraws

    qint16 DegitSize() const { return m_degitSize; }
    void setDegitSize(qint16 New_DegitSize); // outside 1..3 becomes 0; resizes; redraws

    qint16 DegitStyle() const { return m_degitStyle; }
    void setDegitStyle(qint16 New_DegitStyle); // face 0..2 (others draw face 0); redraws

    // A number (int/double), a text (QString) or the empty text.
    QVariant Value() const { return m_value; }
    void setValue(const QVariant& New_Value); // redraws

    bool UserSet() const { return m_userSet; }
    void setUserSet(bool New_UserSet);

    // The element's own window: the owner of the settings dialog.
    QWidget* hwnd() { return this; }

    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 New_BackColor); // redraws

    // Platform choice made at creation: no extra spacing, bold faces.
    qint32 CharExtra() const { return m_charExtra; }
    bool DegitBold() const { return m_degitBold; }

    // All segments lit (true) or a blank row (false), keeping Shift, ZeroMode, FillZero.
    void ResetDegit(bool nMode);

    // Opens the digit settings dialog (Call_dlg100) and takes its three numbers back as
    // they come, whatever the result, then redraws. Returns the dialog's result (1 = OK).
    qint32 ShowSetDlg();

    // Stored properties: reading takes every value as it is (no limits, no resize, no
    // redraw); writing stores only values that differ from their defaults.
    void readProperties(const PropertyBag& bag);
    void writeProperties(PropertyBag& bag) const;

    // The backing image of the current state (device pixels; its devicePixelRatio is set).
    const QImage& backingImage() const;
    // How often the backing image has been drawn.
    int backingRenders() const { return m_backingRenders; }

    QSize sizeHint() const override;

Q_SIGNALS:
    // The user double-clicked the element.
    void DblClick();
    // A setter marked the persisted property name as changed.
    void propertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct Drawn; // what the last DrawDegit showed, so a resize can paint it again
    class Renderer;

    void resizeToCells();
    void DrawDegit();
    // The state changed: the backing image is drawn again when next wanted.
    void invalidateBacking() { m_backingStale = true; }
    void renderBacking() const;
    bool backingIsCurrent() const;

    bool m_userSet = true;
    qint32 m_baseForeColor = DefaultBaseForeColor;
    qint32 m_degitForeColor = DefaultDegitForeColor;
    qint16 m_fillZero = 0;
    qint16 m_zeroMode = 0;
    qint16 m_shift = 0;
    qint16 m_keta = DefaultKeta;
    qint16 m_degitSize = 0;
    qint16 m_degitStyle = 0;
    QVariant m_value = QVariant::fromValue<qint16>(0);
    qint32 m_charExtra = 0;
    bool m_degitBold = true;
    qint32 m_backColor = DefaultBackColor;
    PersistedProperties<Lum_Degit> m_persisted{this};

    std::unique_ptr<Drawn> m_drawn;
    std::unique_ptr<Renderer> m_renderer;
    mutable QImage m_backing;
    mutable bool m_backingStale = true;
    mutable int m_backingRenders = 0;
};
