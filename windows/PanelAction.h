#pragma once

// A button of the control panel by what it does. The driver's keys and the remote control
// name an action; the panel turns it into its button (frmCtl::button), so both press the
// very button a click presses, and are refused where that button is disabled.
struct PanelAction
{
    enum class Target
    {
        KeypadKey,    // CommandButton1(index): digits 0..9, 10 "系統", 11 "区間"
        Reset,        // "リセット" of the entry face in front
        StepBack,     // Command2(0) "データ戻し"
        StepForward,  // Command2(1) "データ送り"
        DisplayErase, // Check1 "表示消去"
        TapeNext,     // cmdTapeNext "送り" of the voice group
        TapeBack,     // cmdTapeBack "戻し"
        TapeStop,     // cmdTapeStop "■"
        TapeAdjust,   // cmdTapeSet "調整"
        Backlight,    // Option4(index): 0 "OFF", 1 "ON1", 2 "ON2"
        // The route list, which has no button of its own: it opens while the reset of
        // the face in front could be pressed.
        RouteList,
        StopRequest, // cmdStopRequest "降車ボタン", a rider's stop request
    };

    Target target;
    int index = 0; // the keypad key, or the backlight mode

    friend bool operator==(const PanelAction&, const PanelAction&) = default;
};
