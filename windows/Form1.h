#pragma once

#include "display/AlternationTimer.h"
#include "windows/ProgramEnd.h"
#include "windows/UnitFace.h"
#include "windows/WindowTargets.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class ChimeiCtl_DX;
class FaceLamp;
class Lum_Degit;
class QLabel;
class frmCtl;
class WindowPlacer;
class frmOption;

// The unit's face: a frameless, rounded window showing the panel picture of the current
// backlight mode behind 24 fare cells with their ticket-number labels and the stop-name
// display. It is the start-up window: Load() brings up the options window and the control
// panel and restores the saved settings. It owns both other windows; all three live until
// the program ends. Other windows reach the face through UnitFace only.
class Form1 final : public QWidget, public UnitFace, public ProgramEnd
{
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up, in order: fares cleared, start-up defaults, both windows placed and shown,
    // the shape cut, the settings loaded.
    void Load();

    // First touch of the options window: ticket numbers on, their colours, the built-in
    // picture for all three modes, then SetProp.
    void InitDefaults();

    // The window's left and top edge in 1/1440 inch, as the settings file keeps them.
    FormInfo GetFormInfo() const;
    // Moves the window there, inside the screens; a place on no screen falls back to the
    // start-up place.
    void SetFormInfo(const FormInfo& info);

    const QImage& panelPicture() const { return m_picture; }

    // Clock tick: hour and minute into TimeDegit[0] and [1].
    void Timer1_Timer();
    // Double-click on fare cell index: the digit settings dialog, its format for all cells.
    void Degit_DblClick(int index);

    // The control panel and the options window, created (and loaded) on their first touch.
    frmCtl& ctl();
    frmOption& option();

    // The settings file this run reads at start and writes at the end.
    QString settingsPath;

    // UnitFace
    QWidget& window() override { return *this; }
    void showFarePanel(const FarePanel::View& view) override;
    void showSelection(const QString& text) override;
    void clearFares() override;
    void erase(const FarePanel::DisplayErase& erase) override;
    bool clockShown() const override;
    Fares faresShown() const override;
    DigitFormats digitFormats() const override;
    void restoreDigitFormats(const DigitFormats& formats) override;
    void setDigitColours(const DigitColours& colours) override;
    void showStopName(const QString& name) override;
    qint16 tsugiwaMode() const override;
    void setTsugiwaMode(qint16 mode) override;
    void setScrolling(qint16 speed, qint32 startWait) override;
    void setStopNameStyle(const StopNameStyle& style) override;
    void setTicketLabelsVisible(bool visible) override;
    void SeirikenNumSet(qint16 nScheme, qint16 nZeroFill) override;
    void setTicketLabelColor(const QColor& color) override;
    void setPanelPicture(const QImage& picture) override;
    void showBuiltInPanel(int mode) override;
    void setRiderDisplay(const ExtraOptions& options) override;
    void setStopRequestLit(bool lit) override;
    bool stopRequestLit() const override;
    Fares childFaresShown() const override;
    void DeleteRgn() override;

    // ProgramEnd
    bool ending() const override { return m_ending; }
    SettingsError saveSettings(mdlIniIoEx::Report report) override;
    void endProgram(int exitCode) override;

    static constexpr int Width = 582;
    static constexpr int Height = 333;
    // Behind a panel picture smaller than the window.
    static constexpr QRgb BackgroundGrey = 0xFFC0C0C0;

    // The built-in picture of the unit's face.
    static QImage builtInPanel();

Q_SIGNALS:
    // A left button went down on the background: the window follows the mouse until the
    // button is let go (on Wayland the window system moves it).
    void systemMoveRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The fare cells' own test reaches the elements themselves.
    friend struct WindowsFixture;

    void buildControls();
    void applyShape();

    // One face of the stop name as the display alternates it: the text and its prefix mode.
    struct NamePhase
    {
        QString text;
        qint16 tsugiwaMode = 0;
    };
    std::vector<NamePhase> namePhases(const FarePanel::View& view) const;
    // The cells of a view, or their child fares; cells the view leaves alone stay.
    void showCells(const std::array<FarePanel::CellContent, RouteRow::FareCells + 1>& cells);
    void showFarePhase(int phase);
    void showNamePhase(int phase);
    // Both alternations from their first phase, as the options say, for the stop shown.
    void restartAlternations();
    // No stop is shown any more: the alternations stop, the child mark goes dark.
    void endAlternations();

    // Controls, indexed as the unit numbers them (Degit[1] .. Degit[24]; [0] is hidden).
    std::array<Lum_Degit*, RouteRow::FareCells + 1> Degit{};
    std::array<QLabel*, RouteRow::FareCells + 1> lblSeiriNum{};
    std::array<Lum_Degit*, 2> TimeDegit{};
    ChimeiCtl_DX* ChimeiCtl = nullptr;
    QTimer Timer1;
    // Built-in panel pictures of the three backlight modes.
    std::array<QImage, 3> imgRes;

    // What riders see beyond the unit's own features (ExtraOptions).
    FaceLamp* m_stopLamp = nullptr;  // "次とまります", in the strip below the cells
    FaceLamp* m_childMark = nullptr; // "小 児" over the picture's "運 賃"
    ExtraOptions m_riders;
    FarePanel::View m_view;   // the stop shown last
    bool m_viewShown = false; // the face shows it (no selection, erase or blank since)
    std::vector<NamePhase> m_namePhases;
    AlternationTimer m_fareAlternation{this};
    AlternationTimer m_nameAlternation{this};

    QImage m_picture;
    WindowTargets m_targets;
    WindowPlacer* m_placer;
    std::unique_ptr<frmOption> m_option;
    std::unique_ptr<frmCtl> m_ctl;
    bool m_ending = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
