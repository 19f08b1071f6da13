// The Qt host's window: Qt widgets built from the core's window plan. It hands each bound click
// and change to the form, and answers the form's calls on texts, the surface, errors and the end.
#pragma once

#include "host.h"

#include <QHash>
#include <QMainWindow>

#include <string_view>

class QAction;
class QApplication;

namespace rt {

class Form;
struct ProgramIdentity;
struct WindowPlan;

namespace qt {

class Announcer;
class Surface;

class Window : public QMainWindow, public Host {
    Q_OBJECT

public:
    // Builds every control and menu of the form's plan and attaches itself to the form.
    explicit Window(Form &form);
    ~Window() override;

    // Shows the window at its stored place, active, with the focus on the first control in
    // tab order that takes it.
    void ShowAtStart();

    Form &form() const { return form_; }
    // The widget of a control (null for a hidden one, which has none), the action of a menu
    // item; an unknown name raises.
    QWidget *control(std::string_view name) const;
    QAction *menuItem(std::string_view name) const;
    Surface *surface() const { return surface_; }

    // Host
    std::string Text(const ControlPlan &box) const override;
    void SetText(const ControlPlan &box, std::string_view text) override;
    void Announce(const ControlPlan &box, std::string_view text) override;
    void SurfaceChanged() override;
    void ShowError(const ErrorReport &report) override;
    void Quit() override;

signals:
    // After an error has been reported (tests and the soak watch it).
    void errorReported(int number, const QString &description);

private:
    void Build();
    void MakeMenus();
    // The widget of the plan's control `index`, placed, named and wired to the form.
    QWidget *MakeControl(int index, QObject *altFilter);
    // A bare letter typed while control `focused` has the focus: presses the button the plan's
    // rules say, if any; true when one was pressed.
    bool PressBareLetter(int focused, char32_t key);

    Form &form_;
    QHash<QString, QWidget *> controls_;
    QHash<QString, QAction *> menuItems_;
    Surface *surface_ = nullptr;
    Announcer *announcer_ = nullptr;
    QWidget *firstFocus_ = nullptr;
};

// Tells the user of a run-time error in a modal message box and waits until it is dismissed.
void ShowReport(const ErrorReport &report, QWidget *parent = nullptr);

// Sets up the application as the window expects it: the program's name, version and desktop
// id, the Spanish locale and Qt's Spanish texts and the style.
void PrepareApplication(QApplication &app, const ProgramIdentity &identity);

// Every control, menu and the surface that store no font take the plan's interface font. It
// must be the application's before the window is made: widgets made earlier keep parts of the
// old one (the menu bar its height). A font the desktop sets later gives way to it again.
void UseInterfaceFont(const WindowPlan &plan);

} // namespace qt
} // namespace rt
