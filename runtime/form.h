// The form run time's window: builds a Qt window from a decoded window description, binds
// each (control, event) of a table to a handler, and offers the handlers text access by
// control name, the window surface and the end of the program. Errors are caught here, once.
#pragma once

#include "description.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class QAction;
class QApplication;

namespace rt {

class Surface;

enum class Event { Click, Change };

template <class W>
struct Binding {
    std::string_view control;
    Event event;
    void (W::*handler)();
};

// What assistive technology says for a control whose name would tell a listener nothing.
// Without one, a text box or picture box is spoken by its control name; buttons and labels
// by their captions.
struct AccessibleText {
    std::string_view control;
    std::string_view name;
    std::string_view description;
};

// One item for PrintItems: a text, or a value that holds nothing (drawn as nothing).
using PrintItem = std::variant<std::monostate, std::string_view>;
inline constexpr std::monostate Nothing{};

class Form : public QMainWindow {
    Q_OBJECT

public:
    Form();
    ~Form() override;

    // Text of a text box, UTF-8. An unknown name, or a control that is no text box, raises.
    std::string GetText(std::string_view control) const;
    void SetText(std::string_view control, std::string_view text);

    // Draws the items one after another on the window surface, then moves a line lower.
    void PrintItems(std::initializer_list<PrintItem> items);
    // Erases everything drawn and sends the print position back to the top-left.
    void ClearSurface();
    // Ends the program: nothing of the running handler runs after it.
    [[noreturn]] void EndProgram();

    QWidget *control(std::string_view name) const;
    QAction *menuItem(std::string_view name) const;
    Surface *surface() const { return surface_; }

    // Builds every control and menu from the description, binds the table and gives the
    // controls their spoken texts.
    template <class W>
    void Build(const Description &description, std::span<const Binding<W>> bindings,
               std::span<const AccessibleText> spoken = {})
    {
        BuildWidgets(description);
        for (const Binding<W> &b : bindings) {
            auto handler = b.handler;
            Connect(b.control, b.event, [this, handler] { (static_cast<W *>(this)->*handler)(); });
        }
        Describe(spoken);
    }

    // Sets what assistive technology says for the named controls; an unknown name raises.
    void Describe(std::span<const AccessibleText> spoken);

    // Shows the window at its stored place, active, with the focus on the first control in
    // tab order that takes it.
    void ShowAtStart();

    // The event boundary: runs a handler and reports any error it raises.
    void RunHandler(const std::function<void()> &handler);

signals:
    // After an error has been reported (tests and the soak watch it).
    void errorReported(int number, const QString &description);

private:
    void BuildWidgets(const Description &description);
    void Connect(std::string_view control, Event event, std::function<void()> handler);
    void Report(int number, const QString &description);

    QHash<QString, QWidget *> controls_;
    QHash<QString, QAction *> menuItems_;
    Surface *surface_ = nullptr;
    QWidget *firstFocus_ = nullptr;
    QRect clientPlace_;
};

// Sets up the application as the window expects it: Spanish locale and Qt's Spanish texts,
// the default interface font, the style, the name and version.
void PrepareApplication(QApplication &app);

// Decodes the block, builds the window and binds its table; raises RuntimeError on a bad block.
template <class W>
void BuildForm(W &window, std::span<const std::uint8_t> block, std::span<const AccessibleText> spoken = {})
{
    window.Build(DecodeDescription(block), std::span<const Binding<W>>(W::kBindings), spoken);
}

// The start-up routine: builds and shows the window from its description and runs the event
// loop until the program ends. The program's main returns what it returns.
// `icon` is the resource path of the program's icon; `spoken` goes to Form::Describe.
int StartProgram(int &argc, char **argv, const std::function<Form *()> &makeWindow,
                 std::span<const std::uint8_t> block, const QString &icon,
                 const std::function<void(Form &, const Description &)> &build);

template <class W>
int Start(int &argc, char **argv, std::span<const std::uint8_t> block, const QString &icon,
          std::span<const AccessibleText> spoken = {})
{
    return StartProgram(
        argc, argv, [] { return new W; }, block, icon,
        [spoken](Form &form, const Description &d) {
            static_cast<W &>(form).Build(d, std::span<const Binding<W>>(W::kBindings), spoken);
        });
}

} // namespace rt
