#include "settings/OptionBinding.h"

#include "settings/ColorButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace OptionBinding {

namespace {

struct ReadControls
{
    const frmOptionUi& ui;

    template <typename C>
    void text(C control, QString& field)
    {
        field = control(ui)->text();
    }
    template <typename C>
    void check(C control, qint16& field)
    {
        field = control(ui)->isChecked() ? 1 : 0;
    }
    template <typename C>
    void colour(C control, qint32& field)
    {
        field = control(ui)->Color();
    }
    template <typename C>
    void list(C control, int, qint16& field)
    {
        field = static_cast<qint16>(control(ui)->currentIndex());
    }
    template <typename M, std::size_t N>
    void choice(M frmOptionUi::*buttons, const int (&index)[N], const std::array<qint16*, N>& f)
    {
        for (std::size_t k = 0; k < N; ++k)
            *f[k] = (ui.*buttons)[std::size_t(index[k])]->isChecked() ? -1 : 0;
    }
    void panelsRestored() {}
    void digitsRestored() {}
};

// A text box keeps at most this many characters of a text it is given (Qt's default
// maximum length); a label keeps all of them.
constexpr int kTextBoxLength = 32767;

// Where a restored value goes: the control while the controls exist, else the value that
// stands for it, treated as the control would treat it.
struct Restore
{
    frmOptionUi* ui;
    const RestoreSteps& steps;
    bool refused = false;

    template <typename C>
    void text(C control, const QString& from, QString& value)
    {
        if (refused)
            return;
        if (ui) {
            control(*ui)->setText(from);
            return;
        }
        using Widget = std::remove_pointer_t<decltype(control(*ui))>;
        value = std::is_same_v<Widget, QLineEdit> ? from.left(kTextBoxLength) : from;
    }
    // A check box takes any stored value: 0 unchecks it, anything else checks it. (Refusing
    // a value here would end the load and lose every later field at the next save.)
    template <typename C>
    void check(C control, qint16 from, qint16& value)
    {
        if (refused)
            return;
        if (ui)
            control(*ui)->setChecked(from != 0);
        else
            value = from != 0 ? 1 : 0;
    }
    template <typename C>
    void colour(C control, qint32 from, qint32& value)
    {
        if (refused)
            return;
        if (ui)
            control(*ui)->setColor(from);
        else
            value = from;
    }
    template <typename C>
    void list(C control, int count, qint16 from, qint16& value)
    {
        if (refused)
            return;
        if (ui)
            count = control(*ui)->count();
        if (from < -1 || from >= count) {
            refused = true;
            return;
        }
        if (ui)
            control(*ui)->setCurrentIndex(from);
        else
            value = from;
    }
    // Setting an option button to "selected" selects it and clears the others of its
    // group; setting it to 0 changes nothing else.
    template <typename M, std::size_t N>
    void choice(M frmOptionUi::*buttons, const int (&index)[N],
                const std::array<const qint16*, N>& from, const std::array<qint16*, N>& value)
    {
        for (std::size_t k = 0; k < N && !refused; ++k) {
            if (*from[k] == 0)
                continue;
            if (ui) {
                ((*ui).*buttons)[std::size_t(index[k])]->setChecked(true);
                continue;
            }
            for (qint16* v : value)
                *v = 0;
            *value[k] = -1;
        }
    }
    void panelsRestored()
    {
        if (!refused && steps.panelsRestored)
            steps.panelsRestored();
    }
    void digitsRestored()
    {
        if (!refused && steps.digitsRestored)
            steps.digitsRestored();
    }
};

// Collects the texts of the sound controls.
struct SoundTexts
{
    std::array<QString, 11>& out;

    template <typename C>
    void text(C control, const QString& field)
    {
        if constexpr (std::is_same_v<decltype(control.member),
                                     decltype(&frmOptionUi::txtSelectSound)>) {
            if (control.member == &frmOptionUi::txtSelectSound)
                out[std::size_t(control.index)] = field;
        }
    }
    template <typename... Ignored>
    void check(Ignored&&...)
    {
    }
    template <typename... Ignored>
    void colour(Ignored&&...)
    {
    }
    template <typename... Ignored>
    void list(Ignored&&...)
    {
    }
    template <typename M, std::size_t N>
    void choice(M, const int (&)[N], const std::array<const qint16*, N>&)
    {
    }
    void panelsRestored() {}
    void digitsRestored() {}
};

} // namespace

OptionInfo read(const frmOptionUi& ui)
{
    OptionInfo info;
    ReadControls bind{ui};
    optionTable(bind, info);
    return info;
}

bool restore(frmOptionUi* ui, OptionInfo& values, const OptionInfo& info, const RestoreSteps& steps)
{
    Restore bind{ui, steps};
    optionTable(bind, info, values);
    return !bind.refused;
}

std::array<QString, 11> soundTexts(const OptionInfo& info)
{
    std::array<QString, 11> texts;
    SoundTexts bind{texts};
    optionTable(bind, info);
    return texts;
}

} // namespace OptionBinding
